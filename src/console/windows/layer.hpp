#pragma once
// What the rooms of the Windows layer give each other. The layer answers the calls of
// system.hpp, one concern to a file: the standard streams, what each is and how it is read
// and written (streams.cpp); the console, its reads, its mode and the interrupt's handler
// (console.cpp); pipes, files and NUL, and the waits of a pipe in nonblocking mode
// (pipes.cpp); the names of a terminal's pipes (terminal.cpp); code pages and the failure
// report (report.cpp); the process's start, name, image and exit (process.cpp). Every
// Windows call goes through the table of calls.hpp.

#include "console/system.hpp"
#include "console/windows/calls.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sys {

// How long, in milliseconds, a console read that came back with nothing waits before it
// goes on: time for the interrupt's handler to end the process.
inline constexpr DWORD InterruptWait = 1000;

// How long, in milliseconds, a pipe in nonblocking mode is left before it is tried again,
// when it had nothing to read or no room to write: short enough not to slow a stream that
// flows, long enough that a wait costs no processor time to speak of.
inline constexpr DWORD PipeRetryWait = 10;

// The input modes that reading a console by lines needs: the console edits and echoes the
// line and ends it with CR LF, and Ctrl+C is an interrupt, not a byte.
inline constexpr DWORD LineInputModes =
    ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;
// Virtual-terminal input (ENABLE_VIRTUAL_TERMINAL_INPUT, Windows 10 and later), which editors
// and shells' line editors can leave on: a line read in it hands the arrow keys over as
// escape sequences, so that 12, Left, 5 would read as 12.
inline constexpr DWORD VirtualTerminalInput = 0x200;

// The classic console host takes no more of a line than the read asks for, less its CR LF:
// the rest of a longer line, typed or pasted, is not taken. A read that a line filled so fails
// with this code (ERROR_INSUFFICIENT_BUFFER), since what the console kept may not be what was
// typed.
inline constexpr DWORD LineTooLong = ERROR_INSUFFICIENT_BUFFER;

inline bool Usable(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// A count of bytes or units as one call takes it.
inline DWORD Clamp(std::size_t size) {
    return size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
}

// The standard streams (streams.cpp): as the run's start finds them.
void StartStreams();

// The console (console.cpp).
void StartConsole();
// The console's input mode, where the handle is a console's.
std::optional<DWORD> ConsoleMode(HANDLE handle);
// Sets the console to be read by lines, where another program left it otherwise.
void ReadByLines(HANDLE input, DWORD mode);
// One read of the console: what it gave, or nothing where it is to be read again.
std::optional<Transfer> FromConsole(HANDLE input, std::span<char> block);
// The console's input mode as the program found it, where the program changed it.
void PutModeBack();

// A file, a pipe (`pipe`), or a character device that is no console (pipes.cpp): one read,
// or nothing where it is to be read again.
std::optional<Transfer> FromStream(HANDLE input, std::span<char> block, bool pipe);
// One write that moves at least one byte, or fails; a nonblocking `pipe` is waited out.
Transfer WriteSome(HANDLE handle, std::span<const char> bytes, bool pipe);

// A terminal's pipe (terminal.cpp), by its name: none, or one whose bytes the terminal's
// runtime passes on as they are, or one whose bytes it converts from the output code page of
// the program's console to the terminal's charset.
enum class TerminalPipe { None, PassedOn, Converted };
TerminalPipe TerminalPipeOf(HANDLE pipe);

// Text as UTF-8 (report.cpp).
std::string Utf8(std::wstring_view text);

} // namespace sys
