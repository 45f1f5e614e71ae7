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
    decltype(&::GetConsoleMode) GetConsoleMode = ::GetConsoleMode;
    decltype(&::SetConsoleMode) SetConsoleMode = ::SetConsoleMode;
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

} // namespace sys
