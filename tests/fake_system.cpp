/*
 * Serves the sys:: calls from one global FakeSystem, so the console layer and the whole program
 * run inside the test process. A test calls ResetFake, sets the script on the fake it returns,
 * calls RunWithFake, then reads back what was recorded. Reads and writes share one offset when the
 * script says both streams are one open file.
 */
#include "fake_system.hpp"

#include "app/run.hpp"
#include "console/console.hpp"

#include <algorithm>
#include <csetjmp>

namespace {

FakeSystem fake;
std::jmp_buf exitJump;

std::string Join(const std::vector<std::string>& parts) {
    std::string all;
    for (const auto& part : parts)
        all += part;
    return all;
}

} // namespace

std::string FakeSystem::Output() const {
    return Join(writes);
}
std::string FakeSystem::ErrorOutput() const {
    return Join(errorWrites);
}

FakeSystem& Fake() {
    return fake;
}

FakeSystem& ResetFake() {
    // Wipes any script set earlier, so tests set theirs after this call.
    fake = FakeSystem{};
    console::StartUp();
    return fake;
}

int RunWithFake() {
    // sys::Exit comes back here; the program holds nothing that needs unwinding.
    if (setjmp(exitJump) == 0) RunProgram("/usr/local/bin/prumer");
    return fake.status;
}

namespace sys {

void StartUp(const char*) {}

Opened OpenInput() {
    return {fake.inputKind, fake.inputOpenError};
}

Transfer Read(std::span<char> block) {
    // Counted before the lookup, so the first read is number 1 and a failed read uses up its
    // number.
    const int number = ++fake.reads;
    fake.readSizes.push_back(block.size());
    if (const auto failure = fake.readFailures.find(number); failure != fake.readFailures.end())
        return {0, failure->second};
    // A shared file's offset can stand past the input, after the run's own writes.
    const auto at =
        static_cast<std::size_t>(std::min<std::uint64_t>(fake.offset, fake.input.size()));
    // With 10 bytes of input, offset 8 and a block of 4, n is 2; at offset 10 or beyond it is 0.
    const std::size_t n = std::min({block.size(), fake.readLimit, fake.input.size() - at});
    std::copy_n(fake.input.data() + at, n, block.data());
    fake.offset += n;
    return {n, 0};
}

Offset InputOffset() {
    if (fake.offsetError != 0) return {std::nullopt, fake.offsetError};
    if (!fake.seekable) return {};
    return {fake.offset, 0};
}

std::int32_t SeekInput(std::uint64_t offset) {
    // Recorded even when the seek then fails.
    fake.seeks.push_back(offset);
    if (fake.seekError != 0) return fake.seekError;
    if (fake.seekable) fake.offset = offset;
    return 0;
}

Opened OpenOutput() {
    ++fake.outputOpened;
    return {fake.outputKind, fake.outputOpenError};
}

Transfer Write(std::span<const char> bytes) {
    const int number = ++fake.writeCalls;
    if (const auto failure = fake.writeFailures.find(number); failure != fake.writeFailures.end())
        return {0, failure->second};
    const std::size_t n = std::min(bytes.size(), fake.writeLimit);
    fake.writes.emplace_back(bytes.data(), n);
    if (fake.sharedWithOutput) fake.offset += n;
    return {n, 0};
}

void WriteError(std::string_view text) {
    fake.errorWrites.emplace_back(text);
}

std::string_view ModuleName() {
    return fake.moduleName;
}

std::uintptr_t ImageBase() {
    return 0;
}

void Exit(int status) {
    fake.status = status;
    // Valid only while RunWithFake is still on the stack, since the jump returns into its frame.
    std::longjmp(exitJump, 1);
}

} // namespace sys
