#pragma once
// The Windows calls that win32.cpp makes, in one table. The program calls Windows' own; the
// tests put scripted ones in their place, which answer as each Windows version does by its
// documentation, since Wine answers some of these calls otherwise (a console read that
// Ctrl+C interrupts, a pipe's empty message, a console at code page 65001, a code page's
// conversion flags).

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace sys {

struct WindowsCalls {
    decltype(&::GetStdHandle) GetStdHandle = ::GetStdHandle;
    decltype(&::GetFileType) GetFileType = ::GetFileType;
    decltype(&::GetFileInformationByHandleEx) GetFileInformationByHandleEx =
        ::GetFileInformationByHandleEx;
    decltype(&::GetConsoleMode) GetConsoleMode = ::GetConsoleMode;
    decltype(&::SetConsoleMode) SetConsoleMode = ::SetConsoleMode;
    decltype(&::SetConsoleCtrlHandler) SetConsoleCtrlHandler = ::SetConsoleCtrlHandler;
    decltype(&::GetLastError) GetLastError = ::GetLastError;
    decltype(&::ReadFile) ReadFile = ::ReadFile;
    decltype(&::ReadConsoleW) ReadConsoleW = ::ReadConsoleW;
    decltype(&::PeekNamedPipe) PeekNamedPipe = ::PeekNamedPipe;
    decltype(&::Sleep) Sleep = ::Sleep;
    decltype(&::SetFilePointerEx) SetFilePointerEx = ::SetFilePointerEx;
    decltype(&::WriteFile) WriteFile = ::WriteFile;
    decltype(&::GetOEMCP) GetOEMCP = ::GetOEMCP;
    decltype(&::GetConsoleOutputCP) GetConsoleOutputCP = ::GetConsoleOutputCP;
    decltype(&::MultiByteToWideChar) MultiByteToWideChar = ::MultiByteToWideChar;
    decltype(&::WideCharToMultiByte) WideCharToMultiByte = ::WideCharToMultiByte;
    decltype(&::GetModuleFileNameW) GetModuleFileNameW = ::GetModuleFileNameW;
    decltype(&::ExitProcess) ExitProcess = ::ExitProcess;
};

// The calls the Windows layer makes; Windows' own unless a test has put others in.
extern WindowsCalls windows;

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

// A console takes no more of a line than the read asks for, less its CR LF: the rest of a
// longer line, typed or pasted, is not taken. A read that the line filled so fails with this
// code (ERROR_INSUFFICIENT_BUFFER), since what the console kept is not what was typed.
inline constexpr DWORD LineTooLong = ERROR_INSUFFICIENT_BUFFER;

} // namespace sys
