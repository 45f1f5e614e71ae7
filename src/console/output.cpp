/*
 * Gathers the text of write statements in one shared buffer and passes it to standard output.
 * BeginStatement comes before any Put, since it finds out whether the stream is usable. On a file
 * or pipe, text stays held until the buffer fills or WriteOutHeld is called.
 */
#include "console/console.hpp"
#include "console/startup.hpp"
#include "console/system.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace console {
namespace {

// Small enough that a long run fills it, so a refused write shows during the run.
constexpr std::size_t BufferSize = 1024;

struct Output {
    bool opened = false;
    sys::Opened stream;
    std::size_t fill = 0;
    std::array<char, BufferSize> buffer{};
};

Output output;

} // namespace

void StartOutput() {
    output.opened = false;
    output.fill = 0;
}

void BeginStatement() {
    if (output.opened) return;
    output.opened = true;
    output.stream = sys::OpenOutput();
}

void Put(std::string_view text) {
    if (output.stream.error != 0) return;
    while (!text.empty()) {
        const auto n = std::min(text.size(), BufferSize - output.fill);
        std::memcpy(output.buffer.data() + output.fill, text.data(), n);
        output.fill += n;
        text.remove_prefix(n);
        // Emptied at once, or the next pass would copy 0 bytes for ever. With 100 bytes held, a
        // text of 1500 copies 924, writes 1024 and leaves 576 held.
        if (output.fill == BufferSize) WriteOutHeld();
    }
}

void Put(std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters.
    char digits[12];
    const auto* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    Put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void Put(const Fixed& field) {
    std::array<char, FixedTextMax> text{};
    Put(std::string_view(text.data(), FormatFixed(field, text)));
}

void EndStatement() {
    // An unusable stream is reported here, at each statement's end, because Put drops its text
    // silently.
    if (output.stream.error != 0) return SetPending(output.stream.error);
    if (output.stream.kind == sys::StreamKind::Device) WriteOutHeld();
}

void WriteOutHeld() {
    std::string_view held(output.buffer.data(), output.fill);
    output.fill = 0; // written or, if refused, dropped
    while (!held.empty()) {
        const auto done = sys::Write(held);
        if (done.error != 0) return SetPending(done.error);
        // One write may take only part of the text.
        held.remove_prefix(done.count);
    }
}

} // namespace console
