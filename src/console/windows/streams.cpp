// The standard streams: what each is, as its first use finds it, and which room reads and
// writes it.

#include "console/windows/layer.hpp"

#include <optional>

namespace sys {
namespace {

// What standard input is, as its first read found it: each is read in its own way, and only
// a file on disk has an offset.
enum class Source { Console, Pipe, Disk, Other };
Source source = Source::Other;
// Standard output is a pipe, which may be in nonblocking mode.
bool outputPipe = false;

// No handle, or a type that cannot be told, makes a stream unusable.
std::optional<DWORD> TypeOf(HANDLE handle) {
    if (!Usable(handle)) return std::nullopt;
    const DWORD type = windows.GetFileType(handle);
    if (type == FILE_TYPE_UNKNOWN && windows.GetLastError() != NO_ERROR) return std::nullopt;
    return type;
}

Opened KindOf(std::optional<DWORD> type, std::int32_t unusable) {
    if (!type) return {StreamKind::Stream, unusable};
    return {*type == FILE_TYPE_CHAR ? StreamKind::Device : StreamKind::Stream, 0};
}

} // namespace

void StartStreams() {
    source = Source::Other;
    outputPipe = false;
}

Opened OpenInput() {
    auto* const input = windows.GetStdHandle(STD_INPUT_HANDLE);
    const auto type = TypeOf(input);
    const auto mode = type ? ConsoleMode(input) : std::nullopt;
    if (mode) {
        source = Source::Console;
        ReadByLines(input, *mode);
    } else if (type && *type == FILE_TYPE_PIPE) {
        source = Source::Pipe;
    } else if (type && *type == FILE_TYPE_DISK) {
        source = Source::Disk;
    }
    return KindOf(type, InputUnusable);
}

// Each read blocks as the first did: a pipe's empty message and an ignored interrupt are
// each an answer of the system's, and the console's comes after a wait.
Transfer Read(std::span<char> block) {
    auto* const input = windows.GetStdHandle(STD_INPUT_HANDLE);
    for (;;) {
        const auto got = source == Source::Console
                             ? FromConsole(input, block)
                             : FromStream(input, block, source == Source::Pipe);
        if (got) return *got;
    }
}

// A pipe or a console has no file pointer; a file on disk that cannot tell its own is a
// failure.
Offset InputOffset() {
    if (source != Source::Disk) return {};
    auto* const input = windows.GetStdHandle(STD_INPUT_HANDLE);
    LARGE_INTEGER offset;
    if (!windows.SetFilePointerEx(input, LARGE_INTEGER{}, &offset, FILE_CURRENT))
        return {std::nullopt, static_cast<std::int32_t>(windows.GetLastError())};
    return {static_cast<std::uint64_t>(offset.QuadPart), 0};
}

std::int32_t SeekInput(std::uint64_t offset) {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (!windows.SetFilePointerEx(windows.GetStdHandle(STD_INPUT_HANDLE), to, nullptr, FILE_BEGIN))
        return static_cast<std::int32_t>(windows.GetLastError());
    return 0;
}

// A terminal's pipe is a terminal: what is written there goes out statement by statement,
// as at a console, so that each prompt is shown before the read that waits for its answer.
Opened OpenOutput() {
    auto* const output = windows.GetStdHandle(STD_OUTPUT_HANDLE);
    const auto type = TypeOf(output);
    outputPipe = type == FILE_TYPE_PIPE;
    if (outputPipe && TerminalPipeOf(output) != TerminalPipe::None) return {StreamKind::Device, 0};
    return KindOf(type, OutputUnusable);
}

Transfer Write(std::span<const char> bytes) {
    return WriteSome(windows.GetStdHandle(STD_OUTPUT_HANDLE), bytes, outputPipe);
}

} // namespace sys
