// Runs a program with its standard input a Windows pipe, and feeds the pipe with this
// program's own standard input; then closes the pipe, so that the program's reads meet the
// broken-pipe error, and exits with the program's exit status. A pipe from outside Wine ends
// with a read of no bytes instead.
//
// Usage: windows_pipe [--messages | --empty-messages | --nowait] PROGRAM
// By default the pipe is an anonymous one, as a Windows shell's "|" gives it. With
// --messages it is a named pipe in message mode, and each line of the input (with its line
// feed) is one message: a reader gets at most one message a read, and a message longer than
// the read fails it with ERROR_MORE_DATA, the rest left for the next read. With
// --empty-messages an empty message (a write of no bytes) goes before each line's. With
// --nowait the anonymous pipe is in nonblocking mode (PIPE_NOWAIT), as the runtimes of Git
// Bash, MSYS2 and Cygwin can leave a pipe they share: a read that finds nothing yet fails at
// once with ERROR_NO_DATA. Its writer is silent for a second before it writes; at the end,
// standard error gets the program's processor time, "processor time: N ms".

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};

bool AnonymousPipe(HANDLE& reader, HANDLE& writer) {
    if (!CreatePipe(&reader, &writer, &inherited, 0)) return false;
    return SetHandleInformation(writer, HANDLE_FLAG_INHERIT, 0) != 0;
}

bool MessagePipe(HANDLE& reader, HANDLE& writer) {
    const std::wstring name = L"\\\\.\\pipe\\prumer-" + std::to_wstring(GetCurrentProcessId());
    writer = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND,
                              PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, 1 << 20,
                              1 << 20, 0, nullptr);
    if (writer == INVALID_HANDLE_VALUE) return false;
    reader = CreateFileW(name.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES, 0, &inherited,
                         OPEN_EXISTING, 0, nullptr);
    if (reader == INVALID_HANDLE_VALUE) return false;
    DWORD mode = PIPE_READMODE_MESSAGE;
    return SetNamedPipeHandleState(reader, &mode, nullptr, nullptr) != 0;
}

bool NonblockingPipe(HANDLE& reader, HANDLE& writer) {
    if (!AnonymousPipe(reader, writer)) return false;
    DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    return SetNamedPipeHandleState(reader, &mode, nullptr, nullptr) != 0;
}

// The processor time a process has taken, in milliseconds.
unsigned long long ProcessorMilliseconds(HANDLE process) {
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(process, &created, &ended, &kernel, &user)) return ~0ull;
    const auto ticks = [](FILETIME time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return (ticks(kernel) + ticks(user)) / 10000; // in units of 100 ns
}

std::string AllInput() {
    std::string all;
    char bytes[4096];
    DWORD got = 0;
    auto* const input = GetStdHandle(STD_INPUT_HANDLE);
    while (ReadFile(input, bytes, sizeof bytes, &got, nullptr) && got != 0)
        all.append(bytes, got);
    return all;
}

// The whole input as one stream of bytes, or a message per line, each after an empty one
// if asked.
void Feed(HANDLE writer, std::string_view input, bool messages, bool empty) {
    while (!input.empty()) {
        const auto end = input.find('\n');
        const auto size = !messages || end == std::string_view::npos ? input.size() : end + 1;
        DWORD put = 0;
        if (empty) WriteFile(writer, input.data(), 0, &put, nullptr);
        WriteFile(writer, input.data(), static_cast<DWORD>(size), &put, nullptr);
        input.remove_prefix(size);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring_view option = argc == 3 ? argv[1] : L"";
    const bool empty = option == L"--empty-messages";
    const bool messages = empty || option == L"--messages";
    const bool nowait = option == L"--nowait";
    if (argc != 2 && !messages && !nowait) return 2;
    const wchar_t* program = argv[argc - 1];
    HANDLE reader = nullptr, writer = nullptr;
    const bool made = messages ? MessagePipe(reader, writer)
                      : nowait ? NonblockingPipe(reader, writer)
                               : AnonymousPipe(reader, writer);
    if (!made) return 3;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = reader;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::wstring line = L"\"" + std::wstring(program) + L"\"";
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(program, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &child))
        return 4;
    CloseHandle(reader);

    const std::string input = AllInput();
    if (nowait) Sleep(1000);
    Feed(writer, input, messages, empty);
    CloseHandle(writer);

    DWORD status = 5;
    WaitForSingleObject(child.hProcess, INFINITE);
    GetExitCodeProcess(child.hProcess, &status);
    if (nowait)
        (void)std::fprintf(stderr, "processor time: %llu ms\n",
                           ProcessorMilliseconds(child.hProcess));
    return static_cast<int>(status);
}
