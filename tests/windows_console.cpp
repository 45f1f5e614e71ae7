// Runs a program in a console of its own (under Wine with an X display, a window that a
// test can type into), waits for it to end, then prints what its console shows, a line each
// without its trailing spaces, and last the program's exit status as eight hexadecimal
// digits. This program attaches itself to that console, so that the console stays after the
// program has ended and its screen can still be read, and ignores the console's interrupts.
//
// Usage: windows_console PROGRAM

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The console's screen, up to the cursor's line.
void PrintScreen() {
    HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) return;
    std::string row(static_cast<std::size_t>(info.dwSize.X), ' ');
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD got = 0;
        ReadConsoleOutputCharacterA(screen, row.data(), static_cast<DWORD>(row.size()), {0, y},
                                    &got);
        const auto end = row.find_last_not_of(' ', got == 0 ? 0 : got - 1);
        std::printf("%s\n",
                    got == 0 || end == std::string::npos ? "" : row.substr(0, end + 1).c_str());
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    std::wstring line = L"\"" + std::wstring(argv[1]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(argv[1], line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                        nullptr, &startup, &child))
        return 3;
    FreeConsole();
    bool attached = false;
    for (int tries = 0; tries < 200 && !attached; ++tries) {
        attached = AttachConsole(child.dwProcessId) != 0;
        if (!attached) Sleep(50);
    }
    if (!attached) return 4;
    SetConsoleCtrlHandler(nullptr, TRUE);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    PrintScreen();
    std::printf("%08lX\n", static_cast<unsigned long>(status));
    return 0;
}
