#pragma once
// The operating system as the console layer sees it. Each platform implements these calls
// behind this one interface: posix.cpp, and the Windows layer (windows/, a file for each
// concern); tests link a scripted stand-in instead.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace sys {

// Codes the program gives a meaning of its own; any other failure shows the system's code.
inline constexpr std::int32_t AccessDenied = 5;
inline constexpr std::int32_t InputUnusable = 104;
inline constexpr std::int32_t OutputUnusable = 105;

// What one call moved: a count of bytes, or the code of its failure.
struct Transfer {
    std::size_t count = 0;
    std::int32_t error = 0;
};

// What a standard stream is: a character device (a terminal, a console), or anything else
// that can be read or written (a file, a pipe).
enum class StreamKind { Device, Stream };

// A standard stream as its first use finds it: its kind, or the code that makes it unusable.
struct Opened {
    StreamKind kind = StreamKind::Stream;
    std::int32_t error = 0;
};

// Before anything else; reads and writes neither standard stream.
void StartUp(const char* programPath);

// Standard input, asked once, at the first read: InputUnusable when it is not open, the
// system's code when it is open but cannot be asked what it is.
Opened OpenInput();
// One read of at most block.size() bytes. No bytes and no error: the end of input.
Transfer Read(std::span<char> block);
// Where in its file the next read of standard input starts: only a file on disk has such a
// place; anything else (a pipe, a terminal) has none, which is no failure. Any other failure
// to ask leaves its code.
struct Offset {
    std::optional<std::uint64_t> at;
    std::int32_t error = 0;
};
Offset InputOffset();
// Sets where the next read of standard input starts, so that the next reader of the same
// open file starts there. 0, or the code of the failure, which changes nothing.
std::int32_t SeekInput(std::uint64_t offset);

// Standard output, asked once, at the first write statement: OutputUnusable when it is not
// open or its kind cannot be told.
Opened OpenOutput();
// One write; it moves at least one byte or fails.
Transfer Write(std::span<const char> bytes);

// The failure report, on standard error; a failure to write it is ignored.
void WriteError(std::string_view text);

// File name of the running executable as it was when the program started, without its
// directory, as the system gives it: UTF-8 on Windows, any bytes on Linux, any length where
// it comes from argv[0]. Empty when it cannot be told.
std::string_view ModuleName();
// Address at which the executable's image starts.
std::uintptr_t ImageBase();

[[noreturn]] void Exit(int status);

} // namespace sys
