// The Windows layer under scripted Windows calls: each answers as Windows 7 or as Windows 8
// to 11 does by Microsoft's documentation and the console host's public tracker (the table in
// docs/DEVELOPING.md), since Wine answers some of them otherwise. The whole program runs
// in-process over the Windows layer; only the calls of its table are scripted, so the code
// page conversions are Windows' (here Wine's) own.

#include "app/run.hpp"
#include "console/win32.hpp"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace {

enum class Version { Windows7, Windows8To11 };
// WinePipe: Wine's pipe from outside Wine, which reads no bytes at its end and cannot be
// peeked at.
enum class Kind { Console, Pipe, WinePipe, File, Nul };

// One answer of standard input, in the order the reads meet them.
struct Event {
    enum What {
        Bytes,
        Interrupt,
        IgnoredInterrupt,
        CtrlZEnter,
        EmptyMessage,
        Failure,
        WindowClosed,
    } what;
    std::string bytes;
    DWORD error = 0;
};

Event Line(std::string bytes) {
    return {Event::Bytes, std::move(bytes)};
}
const Event CtrlC{Event::Interrupt, {}};
const Event IgnoredCtrlC{Event::IgnoredInterrupt, {}};
const Event CtrlZEnter{Event::CtrlZEnter, {}};
const Event EmptyMessage{Event::EmptyMessage, {}};
const Event WindowClosed{Event::WindowClosed, {}};
Event Failure(DWORD error) {
    return {Event::Failure, {}, error};
}

constexpr UINT ControlCExit = 0xC000013A; // STATUS_CONTROL_C_EXIT, the default handler's
constexpr UINT StillWaiting = 0xB10C;     // the script has run out at a console: it waits
constexpr UINT Spinning = 0x5B1;          // reads on and on with nothing to read
constexpr int ReadsMax = 1000;

struct FakeWindows {
    Version version = Version::Windows8To11;
    Kind input = Kind::Console;
    bool outputConsole = true;
    bool errorConsole = true;
    UINT consoleOutputCodePage = 437;
    UINT oemCodePage = 437;
    std::wstring path = L"C:\\Program Files\\prumer\\prumer.exe";
    std::deque<Event> events;

    // What the program did.
    DWORD lastError = 0;
    int reads = 0;
    DWORD slept = 0;
    bool handlerDue = false; // an interrupt's default handler is about to end the process
    std::string out, err;
    UINT status = 0;
};

FakeWindows fake;
std::jmp_buf exitJump;

// Handles of the fake's three streams: addresses of its own, never dereferenced.
int streams[3];
void* const In = &streams[0];
void* const Out = &streams[1];
void* const Err = &streams[2];

HANDLE WINAPI GetStdHandle(DWORD which) {
    if (which == STD_INPUT_HANDLE) return In;
    return which == STD_OUTPUT_HANDLE ? Out : Err;
}

bool IsConsole(HANDLE handle) {
    if (handle == In) return fake.input == Kind::Console;
    return handle == Out ? fake.outputConsole : fake.errorConsole;
}

DWORD WINAPI GetFileType(HANDLE handle) {
    if (handle != In) return IsConsole(handle) ? FILE_TYPE_CHAR : FILE_TYPE_DISK;
    switch (fake.input) {
    case Kind::Console:
    case Kind::Nul:
        return FILE_TYPE_CHAR;
    case Kind::Pipe:
    case Kind::WinePipe:
        return FILE_TYPE_PIPE;
    case Kind::File:
        return FILE_TYPE_DISK;
    }
    return FILE_TYPE_UNKNOWN;
}

BOOL WINAPI GetConsoleMode(HANDLE handle, LPDWORD mode) {
    *mode = 0x1F7;
    if (IsConsole(handle)) return TRUE;
    fake.lastError = ERROR_INVALID_HANDLE;
    return FALSE;
}

DWORD WINAPI GetLastError() {
    return fake.lastError;
}

BOOL Fail(DWORD error) {
    fake.lastError = error;
    return FALSE;
}

BOOL Deliver(std::string_view bytes, LPVOID buffer, DWORD size, LPDWORD got) {
    EXPECT_LE(bytes.size(), size);
    bytes.copy(static_cast<char*>(buffer), size);
    *got = static_cast<DWORD>(bytes.size());
    return TRUE;
}

// As Windows declares it: clang takes the attribute for a part of the function's type.
__attribute__((noreturn)) void WINAPI ExitProcess(UINT status) {
    fake.status = status;
    std::longjmp(exitJump, 1);
}

// No more events: a file or NUL reads no bytes, a pipe's writer has gone, and a console
// waits for a person who types nothing more.
BOOL AtTheEnd(LPDWORD got) {
    *got = 0;
    if (fake.input == Kind::Pipe) return Fail(ERROR_BROKEN_PIPE);
    if (fake.input == Kind::Console) ExitProcess(StillWaiting);
    return TRUE;
}

// Ctrl+C at a console. Windows 7 fails either read with ERROR_OPERATION_ABORTED. Windows 8
// to 11: ReadFile succeeds with no bytes and leaves the last error as it was (the console
// host's tracker, "Console ReadFile canceled by Ctrl+C fails to set
// ERROR_OPERATION_ABORTED"); ReadConsole succeeds with no characters and sets it to 995.
BOOL Interrupted(bool console, bool ignored, LPDWORD got) {
    *got = 0;
    fake.handlerDue = !ignored;
    if (fake.version == Version::Windows7) return Fail(ERROR_OPERATION_ABORTED);
    if (console) fake.lastError = ERROR_OPERATION_ABORTED;
    return TRUE;
}

BOOL Answer(bool console, LPVOID buffer, DWORD size, LPDWORD got) {
    if (++fake.reads > ReadsMax) {
        ADD_FAILURE() << "reads on and on";
        ExitProcess(Spinning);
    }
    EXPECT_FALSE(fake.handlerDue) << "read again while the interrupt's handler ends the process";
    if (fake.events.empty()) return AtTheEnd(got);
    const Event event = fake.events.front();
    fake.events.pop_front();
    *got = 0;
    switch (event.what) {
    case Event::Bytes:
        return Deliver(event.bytes, buffer, size, got);
    case Event::Interrupt:
    case Event::IgnoredInterrupt:
        return Interrupted(console, event.what == Event::IgnoredInterrupt, got);
    case Event::CtrlZEnter:
        // ReadConsole hands Ctrl+Z over as it is; ReadFile ends the input at it.
        return console ? Deliver("\x1A\r\n", buffer, size, got) : TRUE;
    case Event::EmptyMessage:
        return TRUE;
    case Event::Failure:
        return Fail(event.error);
    case Event::WindowClosed:
        // What the read then answers is not documented; the close event's handler, which
        // ends the process, is (SetConsoleCtrlHandler, CTRL_CLOSE_EVENT).
        fake.handlerDue = true;
        return Fail(ERROR_INVALID_HANDLE);
    }
    return FALSE;
}

BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED) {
    EXPECT_EQ(handle, In);
    return Answer(false, buffer, size, got);
}

// Its last parameter is declared LPVOID by older MinGW-w64 headers and
// PCONSOLE_READCONSOLE_CONTROL by newer ones: the table's type chooses it.
template <class Control>
BOOL WINAPI ReadConsoleA(HANDLE handle, LPVOID buffer, DWORD size, LPDWORD got, Control) {
    EXPECT_EQ(handle, In);
    if (fake.input != Kind::Console) return Fail(ERROR_INVALID_HANDLE);
    return Answer(true, buffer, size, got);
}

// The writer is there until the events run out.
BOOL WINAPI PeekNamedPipe(HANDLE, LPVOID, DWORD, LPDWORD, LPDWORD available, LPDWORD) {
    if (fake.input == Kind::WinePipe) return Fail(ERROR_NOT_SUPPORTED);
    if (fake.input != Kind::Pipe) return Fail(ERROR_INVALID_FUNCTION);
    if (fake.events.empty()) return Fail(ERROR_BROKEN_PIPE);
    *available = 0;
    return TRUE;
}

// The default handler's thread ends the process while the program waits.
void WINAPI Sleep(DWORD milliseconds) {
    fake.slept += milliseconds;
    if (fake.handlerDue) ExitProcess(ControlCExit);
}

BOOL WINAPI SetFilePointerEx(HANDLE, LARGE_INTEGER, PLARGE_INTEGER at, DWORD) {
    if (fake.input != Kind::File) return Fail(ERROR_INVALID_FUNCTION);
    if (at != nullptr) at->QuadPart = 0;
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE handle, LPCVOID bytes, DWORD size, LPDWORD done, LPOVERLAPPED) {
    (handle == Out ? fake.out : fake.err).append(static_cast<const char*>(bytes), size);
    *done = size;
    return TRUE;
}

UINT WINAPI GetOEMCP() {
    return fake.oemCodePage;
}

UINT WINAPI GetConsoleOutputCP() {
    return fake.consoleOutputCodePage;
}

DWORD WINAPI GetModuleFileNameW(HMODULE, LPWSTR path, DWORD size) {
    const auto length = static_cast<DWORD>(fake.path.size());
    fake.path.copy(path, size);
    if (length < size) path[length] = L'\0';
    return length < size ? length : size;
}

const sys::WindowsCalls Scripted{
    GetStdHandle,       GetFileType, GetConsoleMode,   GetLastError, ReadFile, ReadConsoleA,
    PeekNamedPipe,      Sleep,       SetFilePointerEx, WriteFile,    GetOEMCP, GetConsoleOutputCP,
    GetModuleFileNameW, ExitProcess,
};

UINT RunScripted(FakeWindows windows) {
    fake = std::move(windows);
    sys::windows = Scripted;
    if (setjmp(exitJump) == 0) RunProgram("prumer.exe");
    sys::windows = sys::WindowsCalls{};
    return fake.status;
}

std::string Prompts(int first, int last) {
    std::string all;
    for (int slot = first; slot <= last; ++slot)
        all += "Zadej " + std::to_string(slot) + " cislo: ";
    return all;
}

std::string Tail(const std::string& values, const std::string& field) {
    return "Vektor\r\n" + values + "\r\nPrumer je: " + field + "\r\n";
}

// NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): the fields in the order a row reads
struct ReadRow {
    const char* name;
    Kind input;
    std::deque<Event> events;
    UINT status;
    std::string out;
    std::string message; // the report's second line, or nothing when there is none
    DWORD slept;         // how long the program waited, in milliseconds
    int reads = -1;      // how many reads it made, where that matters
};

const std::string Mean4 = Prompts(1, 2) + Tail("4, ", "  4.00");

// Each row holds on Windows 7 and on Windows 8 to 11.
const ReadRow ReadRows[] = {
    {"Ctrl+C at a prompt",
     Kind::Console,
     {Line("4\r\n"), CtrlC},
     ControlCExit,
     Prompts(1, 2),
     "",
     1000},
    {"Ctrl+C in the closing wait",
     Kind::Console,
     {Line("4\r\n"), Line("-1\r\n"), CtrlC},
     ControlCExit,
     Mean4,
     "",
     1000},
    {"an ignored Ctrl+C at a prompt",
     Kind::Console,
     {Line("4\r\n"), IgnoredCtrlC, Line("6\r\n"), Line("-1\r\n"), Line("\r\n")},
     0,
     Prompts(1, 3) + Tail("4, 6, ", "  5.00"),
     "",
     1000},
    {"an ignored Ctrl+C in the closing wait",
     Kind::Console,
     {Line("4\r\n"), Line("-1\r\n"), IgnoredCtrlC},
     StillWaiting,
     Mean4,
     "",
     1000},
    {"Ctrl+Z then Enter at a prompt",
     Kind::Console,
     {Line("4\r\n"), CtrlZEnter},
     0,
     Mean4,
     "",
     0,
     2},
    // Closing the console window: whatever the read then answers, the close event's default
    // handler ends the process during the wait, and nothing is reported.
    {"the console window closed during a read",
     Kind::Console,
     {Line("4\r\n"), WindowClosed},
     ControlCExit,
     Prompts(1, 2),
     "",
     1000},
    {"a console read that fails",
     Kind::Console,
     {Line("4\r\n"), Failure(ERROR_NOT_ENOUGH_MEMORY)},
     1,
     Prompts(1, 2),
     "I/O error 8.",
     1000,
     2},
    {"an empty message on a pipe",
     Kind::Pipe,
     {Line("4\n"), EmptyMessage, Line("6\n"), Line("-1\n")},
     0,
     Prompts(1, 3) + Tail("4, 6, ", "  5.00"),
     "",
     0},
    {"the end of a pipe", Kind::Pipe, {Line("4\n")}, 0, Mean4, "", 0},
    {"the end of Wine's pipe from outside Wine", Kind::WinePipe, {Line("4\n")}, 0, Mean4, "", 0, 2},
    {"a failed read on a pipe, then a slow writer's line",
     Kind::Pipe,
     {Failure(ERROR_NETNAME_DELETED), Line("5\n")},
     1,
     Prompts(1, 1),
     "I/O error 64.",
     0,
     1},
    {"an aborted read on a pipe",
     Kind::Pipe,
     {Line("4\n"), Failure(ERROR_OPERATION_ABORTED)},
     1,
     Prompts(1, 2),
     "I/O error 995.",
     0},
    {"the end of a file", Kind::File, {Line("4\r\n")}, 0, Mean4, "", 0},
    {"a read of no bytes from a file",
     Kind::File,
     {Line("4\r\n"), EmptyMessage, Line("6\r\n")},
     0,
     Mean4,
     "",
     0},
    {"an aborted read on a file",
     Kind::File,
     {Failure(ERROR_OPERATION_ABORTED)},
     1,
     Prompts(1, 1),
     "I/O error 995.",
     0},
    {"NUL", Kind::Nul, {}, 0, Prompts(1, 1) + Tail("", "  0.00"), "", 0},
};

// The report's second line, or nothing when standard error holds no report.
std::string Message(const std::string& err) {
    const auto first = err.find("\r\n");
    if (first == std::string::npos) return "";
    const auto second = err.find("\r\n", first + 2);
    return err.substr(first + 2, second - first - 2);
}

TEST(Windows, ReadsAsEachVersionAnswersThem) {
    for (const auto version : {Version::Windows7, Version::Windows8To11}) {
        for (const auto& row : ReadRows) {
            SCOPED_TRACE(std::string(row.name) +
                         (version == Version::Windows7 ? ", Windows 7" : ", Windows 8 to 11"));
            FakeWindows windows;
            windows.version = version;
            windows.input = row.input;
            windows.outputConsole = row.input == Kind::Console;
            windows.events = row.events;
            const UINT status = RunScripted(std::move(windows));
            EXPECT_EQ(status, row.status);
            EXPECT_EQ(fake.out, row.out);
            EXPECT_EQ(Message(fake.err), row.message);
            EXPECT_EQ(fake.slept, row.slept);
            if (row.reads >= 0) {
                EXPECT_EQ(fake.reads, row.reads);
            }
        }
    }
}

struct CodePageRow {
    const char* name;
    bool errorConsole;
    UINT consoleOutputCodePage;
    UINT oemCodePage;
    std::wstring file;
    std::string shown; // the name's bytes in the report
};

// U+0393 U+00C7 U+00AB are the bytes E2 80 AE in code page 437: shown as UTF-8, those bytes
// would be a right-to-left override (written here byte by byte, so that no literal holds
// one). In code page 852 U+0159 is FD and U+00ED A1.
const std::string InCodePage437 = std::string{'\xE2', '\x80', '\xAE'} + ".exe";
const CodePageRow CodePageRows[] = {
    {"a console showing UTF-8", true, CP_UTF8, 437, L"\u0393\u00C7\u00AB.exe",
     "\xCE\x93\xC3\x87\xC2\xAB.exe"},
    {"a console showing code page 437", true, 437, 437, L"\u0393\u00C7\u00AB.exe", InCodePage437},
    {"a file, while the console shows UTF-8", false, CP_UTF8, 437, L"\u0393\u00C7\u00AB.exe",
     InCodePage437},
    {"a console showing code page 852", true, 852, 437, L"p\u0159\u00EDklad.exe",
     "p\xFD\xA1klad.exe"},
    {"a console showing UTF-8, a Czech name", true, CP_UTF8, 852, L"p\u0159\u00EDklad.exe",
     "p\xC5\x99\xC3\xADklad.exe"},
    {"a console whose code page cannot be told", true, 0, 852, L"p\u0159\u00EDklad.exe",
     "p\xFD\xA1klad.exe"},
};

TEST(Windows, TheReportIsInTheCodePageItIsShownIn) {
    for (const auto& row : CodePageRows) {
        SCOPED_TRACE(row.name);
        FakeWindows windows;
        windows.input = Kind::File;
        windows.events = {Line("x\r\n")};
        windows.errorConsole = row.errorConsole;
        windows.consoleOutputCodePage = row.consoleOutputCodePage;
        windows.oemCodePage = row.oemCodePage;
        windows.path = L"C:\\prumer\\" + row.file;
        EXPECT_EQ(RunScripted(std::move(windows)), 1u);
        const std::string head = "Exception EInOutError in module ";
        EXPECT_EQ(fake.err.substr(0, head.size() + row.shown.size() + 4),
                  head + row.shown + " at ");
    }
}

} // namespace
