#pragma once
// The Windows calls that win32.cpp makes, in one table. The program calls Windows' own; the
// tests put scripted ones in their place, which answer as each Windows version does by its
// documentation, since Wine answers some of these calls otherwise (a console read that
// Ctrl+C interrupts, a pipe's empty message).

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace sys {

struct WindowsCalls {
    decltype(&::GetStdHandle) GetStdHandle = ::GetStdHandle;
    decltype(&::GetFileType) GetFileType = ::GetFileType;
    decltype(&::GetConsoleMode) GetConsoleMode = ::GetConsoleMode;
    decltype(&::GetLastError) GetLastError = ::GetLastError;
    decltype(&::ReadFile) ReadFile = ::ReadFile;
    decltype(&::ReadConsoleA) ReadConsoleA = ::ReadConsoleA;
    decltype(&::PeekNamedPipe) PeekNamedPipe = ::PeekNamedPipe;
    decltype(&::Sleep) Sleep = ::Sleep;
    decltype(&::SetFilePointerEx) SetFilePointerEx = ::SetFilePointerEx;
    decltype(&::WriteFile) WriteFile = ::WriteFile;
    decltype(&::GetOEMCP) GetOEMCP = ::GetOEMCP;
    decltype(&::GetConsoleOutputCP) GetConsoleOutputCP = ::GetConsoleOutputCP;
    decltype(&::GetModuleFileNameW) GetModuleFileNameW = ::GetModuleFileNameW;
    decltype(&::ExitProcess) ExitProcess = ::ExitProcess;
};

// The calls the Windows layer makes; Windows' own unless a test has put others in.
extern WindowsCalls windows;

// How long, in milliseconds, a console read that came back with nothing waits before it
// goes on: time for the interrupt's handler to end the process.
inline constexpr DWORD InterruptWait = 1000;

} // namespace sys
