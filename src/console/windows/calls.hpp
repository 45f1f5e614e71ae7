#pragma once
// The Windows calls that the Windows layer makes, in one table. The program calls Windows'
// own; the tests put scripted ones in their place, which answer as each Windows version does
// by its documentation, since Wine answers some of these calls otherwise (a console read that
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

} // namespace sys
