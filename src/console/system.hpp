#pragma once
// The operating system as the console layer sees it. Each platform has one file that
// implements these calls (posix.cpp, win32.cpp); tests link a scripted stand-in instead.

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

// What a standard stream is: a character device (a terminal, a console), anything else that
// can be read or written (a file, a pipe), or not usable at all.
enum class StreamKind { Device, Stream, Unusable };

// Before anything else; reads nothing and writes nothing.
void StartUp(const char* programPath);

// Standard input: what kind of file it is, asked once, at the first read.
StreamKind OpenInput();
// One read of at most block.size() bytes. No bytes and no error: the end of input.
Transfer Read(std::span<char> block);
// Where in its file the next read of standard input starts: only a file on disk has such a
// place; anything else (a pipe, a terminal) has none.
std::optional<std::uint64_t> InputOffset();
// Sets where the next read of standard input starts, so that the next reader of the same
// open file starts there. On any failure nothing changes.
void SeekInput(std::uint64_t offset);

// Standard output: what kind of file it is, asked once, at the first write statement.
StreamKind OpenOutput();
// One write; it moves at least one byte or fails.
Transfer Write(std::span<const char> bytes);

// The failure report, on standard error; a failure to write it is ignored.
void WriteError(std::string_view text);

// File name of the running executable, without its directory, at most ModuleNameMax bytes.
std::string_view ModuleName();
// The longest file name either system allows is 255 bytes (Linux) or 255 UTF-16 units
// (Windows), and a unit takes at most three bytes of UTF-8.
inline constexpr std::size_t ModuleNameMax = std::size_t{255} * 3;
// Address at which the executable's image starts.
std::uintptr_t ImageBase();

[[noreturn]] void Exit(int status);

} // namespace sys
