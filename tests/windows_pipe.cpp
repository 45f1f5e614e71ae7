// Runs a program with its standard input an anonymous Windows pipe, as a Windows shell's
// "|" gives it, and feeds the pipe with this program's own standard input; then closes the
// pipe, so that the program's reads meet the broken-pipe error, and exits with the
// program's exit status. A pipe from outside Wine ends with a read of no bytes instead.
//
// Usage: windows_pipe PROGRAM

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE reader = nullptr, writer = nullptr;
    if (!CreatePipe(&reader, &writer, &inherited, 0)) return 3;
    SetHandleInformation(writer, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = reader;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::wstring line = L"\"" + std::wstring(argv[1]) + L"\"";
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(argv[1], line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &child))
        return 4;
    CloseHandle(reader);

    char bytes[4096];
    DWORD got = 0, put = 0;
    auto* const input = GetStdHandle(STD_INPUT_HANDLE);
    while (ReadFile(input, bytes, sizeof bytes, &got, nullptr) && got != 0)
        WriteFile(writer, bytes, got, &put, nullptr);
    CloseHandle(writer);

    DWORD status = 5;
    WaitForSingleObject(child.hProcess, INFINITE);
    GetExitCodeProcess(child.hProcess, &status);
    return static_cast<int>(status);
}
