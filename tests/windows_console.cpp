// Runs a program in a console of its own (under Wine with an X display, a window that a
// test can type into). While the program runs, each time the cursor moves or its line
// changes it prints the cursor's row and that line up to the cursor, as "shows ROW TEXT", so
// that a test types an answer only once its prompt is shown, as a person would. Once the
// program has ended it prints "ended", then what its console shows, a line each without its
// trailing spaces, and last the program's exit status as eight hexadecimal digits. The
// console is this program's, made before the program starts and shared with it, so that it
// stays after the program has ended and its screen can still be read; this program ignores
// the console's interrupts, the program does not.
//
// Usage: windows_console [--input-mode HEX] PROGRAM
// With --input-mode the console's input mode is set to HEX before the program starts, as
// another program may have left it, and the mode it has once the program has ended is
// printed before the exit status, as "input mode HEX".

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <string_view>

namespace {

HANDLE Open(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// The first `width` characters of the screen's row y, as many as the console gives.
std::string Row(HANDLE screen, SHORT y, SHORT width) {
    std::string row(static_cast<std::size_t>(width), ' ');
    DWORD got = 0;
    if (!row.empty() && !ReadConsoleOutputCharacterA(screen, row.data(),
                                                     static_cast<DWORD>(row.size()), {0, y}, &got))
        got = 0;
    row.resize(got);
    return row;
}

// The cursor's row and its line up to the cursor, as "shows ROW TEXT", if they differ from
// the last printed (shown); printed at once, for a reader that waits for them.
void PrintCursorLine(HANDLE screen, std::string& shown) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info)) return;
    const COORD cursor = info.dwCursorPosition;
    const std::string line = std::to_string(cursor.Y) + " " + Row(screen, cursor.Y, cursor.X);
    if (line == shown) return;
    shown = line;
    std::printf("shows %s\n", line.c_str());
    // A report that does not reach the test leaves it waiting for it, which fails the test
    // at its timeout; there is no one else to tell.
    static_cast<void>(std::fflush(stdout));
}

// The console's screen, up to the cursor's line.
void PrintScreen(HANDLE screen) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info)) return;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        std::string row = Row(screen, y, info.dwSize.X);
        row.erase(row.find_last_not_of(' ') + 1);
        std::printf("%s\n", row.c_str());
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const bool setMode = argc == 4 && std::wstring_view(argv[1]) == L"--input-mode";
    if (argc != 2 && !setMode) return 2;
    const wchar_t* program = argv[argc - 1];
    // The output goes to the caller, not to the console made below.
    HANDLE caller = GetStdHandle(STD_OUTPUT_HANDLE);
    FreeConsole();
    if (!AllocConsole()) return 3;
    SetStdHandle(STD_OUTPUT_HANDLE, caller);
    // The window's title is the program's, which the tests look for.
    SetConsoleTitleW(program);
    HANDLE input = Open(L"CONIN$");
    if (input == INVALID_HANDLE_VALUE) return 4;
    if (setMode && !SetConsoleMode(input, static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 16))))
        return 5;
    // The program's standard streams are the console's, as for a program started there.
    HANDLE screen = Open(L"CONOUT$");
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE streams[3] = {};
    for (HANDLE& stream : streams) {
        if (!DuplicateHandle(GetCurrentProcess(), &stream == streams ? input : screen,
                             GetCurrentProcess(), &stream, 0, inherited.bInheritHandle,
                             DUPLICATE_SAME_ACCESS))
            return 6;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = streams[0];
    startup.hStdOutput = streams[1];
    startup.hStdError = streams[2];
    std::wstring line = L"\"" + std::wstring(program) + L"\"";
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(program, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &child))
        return 7;
    // After the program has started: a console's ignored interrupts are inherited.
    SetConsoleCtrlHandler(nullptr, TRUE);
    std::string shown;
    do {
        PrintCursorLine(screen, shown);
    } while (WaitForSingleObject(child.hProcess, 20) == WAIT_TIMEOUT);
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    std::printf("ended\n");
    PrintScreen(screen);
    if (setMode) {
        DWORD mode = 0;
        GetConsoleMode(input, &mode);
        std::printf("input mode %lX\n", static_cast<unsigned long>(mode));
    }
    std::printf("%08lX\n", static_cast<unsigned long>(status));
    return 0;
}
