#pragma once
// The operating system as the console layer sees it. Each platform has one file that
// implements these calls (posix.cpp, win32.cpp); tests link a scripted stand-in instead.

#include <cstddef>
#include <cstdint>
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

enum class OutputKind { Device, Stream, Unusable };

// Before anything else; reads nothing and writes nothing.
void StartUp(const char* programPath);

// Standard input: 0 when it can be read, else the code to report.
std::int32_t OpenInput();
// One read of at most block.size() bytes. No bytes and no error: the end of input.
Transfer Read(std::span<char> block);

// Standard output: what kind of file it is, asked once.
OutputKind OpenOutput();
// One write; it moves at least one byte or fails.
Transfer Write(std::span<const char> bytes);

// The failure report, on standard error; a failure to write it is ignored.
void WriteError(std::string_view text);

// File name of the running executable, without its directory.
std::string_view ModuleName();
// Address at which the executable's image starts.
std::uintptr_t ImageBase();

[[noreturn]] void Exit(int status);

} // namespace sys
