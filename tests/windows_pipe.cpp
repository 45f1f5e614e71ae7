// Runs a program with its standard input a Windows pipe, and feeds the pipe with this
// program's own standard input; then closes the pipe, so that the program's reads meet the
// broken-pipe error, and exits with the program's exit status. A pipe from outside Wine ends
// with a read of no bytes instead.
//
// Usage: windows_pipe [--messages | --empty-messages | --nowait | --terminal | --terminal-nat |
//        --error-room N] PROGRAM
// By default the pipe is an anonymous one, as a Windows shell's "|" gives it. With
// --messages it is a named pipe in message mode, and each line of the input (with its line
// feed) is one message: a reader gets at most one message a read, and a message longer than
// the read fails it with ERROR_MORE_DATA, the rest left for the next read. With
// --empty-messages an empty message (a write of no bytes) goes before each line's. With
// --nowait the anonymous pipe is in nonblocking mode (PIPE_NOWAIT), as the runtimes of Git
// Bash, MSYS2 and Cygwin can leave a pipe they share: a read that finds nothing yet fails at
// once with ERROR_NO_DATA. Its writer is silent for a second before it writes; at the end,
// standard error gets the program's processor time, "processor time: N ms".
// With --terminal the program's streams are named pipes named as those that Git Bash's
// terminal, mintty, hands a native program under runtimes up to Cygwin 3.1
// (\\.\pipe\msys-<hex>-pty0-from-master for input, ...-to-master for output and error), and
// with --terminal-nat as those of 3.2 and later (the same names followed by -nat): each line
// of the input is written only once the program has written one more prompt than there were
// lines before it, as a person at the terminal answers, and standard error says "no prompt
// before line N" where it waited for one in vain. What the program wrote there comes out on
// standard output at the end.
// With --error-room N the program's standard error is a pipe in nonblocking mode, filled
// before the program starts but for room for N bytes; its reader reads it a second after the
// program has started, and then to its end. What the program wrote there comes out on
// standard error, followed by the program's processor time.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cwchar>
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

// The program's exit status, once it has ended.
DWORD Awaited(HANDLE process) {
    DWORD status = 5;
    WaitForSingleObject(process, INFINITE);
    GetExitCodeProcess(process, &status);
    return status;
}

void SayProcessorTime(HANDLE process) {
    (void)std::fprintf(stderr, "processor time: %llu ms\n", ProcessorMilliseconds(process));
}

// As they are: the C library's streams would write each LF as CR LF.
void WriteAll(HANDLE handle, std::string_view bytes) {
    DWORD put = 0;
    while (!bytes.empty() &&
           WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
           put > 0)
        bytes.remove_prefix(put);
}

// Takes in what the pipe holds now; false once its writers have gone.
bool TakeIn(HANDLE reader, std::string& said) {
    DWORD bytes = 0;
    if (!PeekNamedPipe(reader, nullptr, 0, nullptr, &bytes, nullptr)) return false;
    while (bytes > 0) {
        char chunk[4096];
        DWORD got = 0;
        if (!ReadFile(reader, chunk, bytes < sizeof chunk ? bytes : sizeof chunk, &got, nullptr))
            return false;
        said.append(chunk, got);
        bytes -= got;
    }
    return true;
}

std::size_t Prompts(std::string_view said) {
    std::size_t count = 0;
    for (auto at = said.find("cislo: "); at != std::string_view::npos;
         at = said.find("cislo: ", at + 1))
        ++count;
    return count;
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

// A pair of named pipes named as mintty's: `reader` for the program to read from and
// `output` for it to write to, inherited; `writer` and `said` this program's ends, the one
// that writes what the program reads and the one that reads what it writes.
// `suffix` follows each name: -nat for the pipes of runtimes since Cygwin 3.2.
bool TerminalPipes(HANDLE& reader, HANDLE& writer, HANDLE& output, HANDLE& said,
                   std::wstring_view suffix) {
    const std::wstring name =
        L"\\\\.\\pipe\\msys-" + std::to_wstring(GetCurrentProcessId()) + L"ab12cd34-pty0-";
    const std::wstring input = name + L"from-master" + std::wstring(suffix);
    const std::wstring shown = name + L"to-master" + std::wstring(suffix);
    writer = CreateNamedPipeW(input.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                              1 << 16, 1 << 16, 0, nullptr);
    said = CreateNamedPipeW(shown.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                            1 << 16, 1 << 16, 0, nullptr);
    if (writer == INVALID_HANDLE_VALUE || said == INVALID_HANDLE_VALUE) return false;
    reader = CreateFileW(input.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES, 0, &inherited,
                         OPEN_EXISTING, 0, nullptr);
    output = CreateFileW(shown.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, &inherited,
                         OPEN_EXISTING, 0, nullptr);
    return reader != INVALID_HANDLE_VALUE && output != INVALID_HANDLE_VALUE;
}

// Answers each prompt with a line of the input, as a person at the terminal would; then
// closes the program's input and takes in the rest of what it writes.
std::string Converse(HANDLE writer, HANDLE reader, std::string_view input) {
    std::string said;
    std::size_t lines = 0;
    while (!input.empty()) {
        const auto end = input.find('\n');
        const auto size = end == std::string_view::npos ? input.size() : end + 1;
        // A prompt that has not come in five seconds will not come before the answer.
        bool open = true;
        for (int waited = 0; open && Prompts(said) <= lines && waited < 500; ++waited) {
            open = TakeIn(reader, said);
            if (Prompts(said) <= lines) Sleep(10);
        }
        ++lines;
        if (Prompts(said) < lines) (void)std::fprintf(stderr, "no prompt before line %zu\n", lines);
        DWORD put = 0;
        WriteFile(writer, input.data(), static_cast<DWORD>(size), &put, nullptr);
        input.remove_prefix(size);
    }
    CloseHandle(writer);
    while (TakeIn(reader, said))
        Sleep(10);
    return said;
}

// A pipe in nonblocking mode with room for `room` bytes: `writer` for the program, inherited,
// and `reader`, this program's, which holds the bytes that fill the rest, `filled` of them.
bool NarrowPipe(HANDLE& reader, HANDLE& writer, DWORD room, DWORD& filled) {
    if (!CreatePipe(&reader, &writer, &inherited, 4096)) return false;
    if (!SetHandleInformation(reader, HANDLE_FLAG_INHERIT, 0)) return false;
    DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    if (!SetNamedPipeHandleState(writer, &mode, nullptr, nullptr)) return false;
    filled = 0;
    for (DWORD chunk = 4096; chunk > 0; chunk /= 2) {
        const std::string bytes(chunk, 'f');
        DWORD put = 0;
        while (WriteFile(writer, bytes.data(), chunk, &put, nullptr) && put > 0)
            filled += put;
    }
    std::string made(room, '\0');
    DWORD got = 0;
    if (room > 0 && (!ReadFile(reader, made.data(), room, &got, nullptr) || got != room))
        return false;
    filled -= room;
    return true;
}

// A second after the program has started, reads the narrow pipe to its end (the program has
// ended), then writes what the program wrote there to standard error, and its processor
// time; returns its exit status.
int Drain(const PROCESS_INFORMATION& child, HANDLE reader, HANDLE writer, DWORD filled) {
    CloseHandle(writer);
    Sleep(1000);
    std::string said;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(reader, chunk, sizeof chunk, &got, nullptr))
        said.append(chunk, got);
    const DWORD status = Awaited(child.hProcess);
    said.erase(0, filled);
    WriteAll(GetStdHandle(STD_ERROR_HANDLE), said);
    SayProcessorTime(child.hProcess);
    return static_cast<int>(status);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring_view option = argc == 3 ? argv[1] : L"";
    const bool empty = option == L"--empty-messages";
    const bool messages = empty || option == L"--messages";
    const bool nowait = option == L"--nowait";
    const bool nat = option == L"--terminal-nat";
    const bool terminal = nat || option == L"--terminal";
    const bool narrow = argc == 4 && std::wstring_view(argv[1]) == L"--error-room";
    if (argc != 2 && !messages && !nowait && !terminal && !narrow) return 2;
    const wchar_t* program = argv[argc - 1];
    HANDLE reader = nullptr, writer = nullptr, output = nullptr, said = nullptr;
    DWORD filled = 0;
    const bool made = messages   ? MessagePipe(reader, writer)
                      : nowait   ? NonblockingPipe(reader, writer)
                      : terminal ? TerminalPipes(reader, writer, output, said, nat ? L"-nat" : L"")
                      : narrow
                          ? NarrowPipe(said, output, std::wcstoul(argv[2], nullptr, 10), filled)
                          : AnonymousPipe(reader, writer);
    if (!made) return 3;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = narrow ? GetStdHandle(STD_INPUT_HANDLE) : reader;
    startup.hStdOutput = terminal ? output : GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = terminal || narrow ? output : GetStdHandle(STD_ERROR_HANDLE);
    std::wstring line = L"\"" + std::wstring(program) + L"\"";
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(program, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &child))
        return 4;
    if (narrow) return Drain(child, said, output, filled);
    CloseHandle(reader);
    if (output != nullptr) CloseHandle(output);

    const std::string input = AllInput();
    if (terminal) {
        const std::string shown = Converse(writer, said, input);
        WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), shown);
    } else {
        if (nowait) Sleep(1000);
        Feed(writer, input, messages, empty);
        CloseHandle(writer);
    }

    const DWORD status = Awaited(child.hProcess);
    if (nowait) SayProcessorTime(child.hProcess);
    return static_cast<int>(status);
}
