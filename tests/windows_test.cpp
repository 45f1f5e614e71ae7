// The Windows layer under scripted Windows calls: each answers as Windows 7 or as Windows 8
// to 11 does by Microsoft's documentation and the console host's public tracker (the table in
// docs/DEVELOPING.md), since Wine answers some of them otherwise. The whole program runs
// in-process over the Windows layer; only the calls of its table are scripted, and the code
// page conversions are Windows' (here Wine's) own, held to the rules their documentation
// gives for each code page.

#include "app/run.hpp"
#include "console/windows/layer.hpp"
#include "transcript.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

enum class Version { Windows7, Windows8To11 };
// The console host, as it takes a line longer than the read: the classic one (Windows 7 to
// 11's before its rewrite of 2023) takes the read's size less two characters, then CR LF, and
// the rest is gone; the one of 2023 (microsoft/terminal's readDataCooked.cpp) and Wine's hand
// over the read's size, and the rest in the next reads.
enum class Host { Classic, Keeping };
// WinePipe: Wine's pipe from outside Wine, which reads no bytes at its end and cannot be
// peeked at.
enum class Kind { Console, Pipe, WinePipe, File, Nul };

// One answer of standard input, in the order the reads meet them.
struct Event {
    enum What {
        Text,
        Interrupt,
        IgnoredInterrupt,
        Break,
        CtrlZEnter,
        EmptyMessage,
        NothingYet,
        Failure,
        WindowClosed,
    } what;
    std::string text; // UTF-8, as typed or piped
    DWORD error = 0;
};

Event Line(std::string text) {
    return {Event::Text, std::move(text)};
}
const Event CtrlC{Event::Interrupt, {}};
const Event IgnoredCtrlC{Event::IgnoredInterrupt, {}};
const Event CtrlBreak{Event::Break, {}};
const Event CtrlZEnter{Event::CtrlZEnter, {}};
const Event EmptyMessage{Event::EmptyMessage, {}};
// A pipe in nonblocking mode that has nothing yet.
const Event NothingYet{Event::NothingYet, {}};
const Event WindowClosed{Event::WindowClosed, {}};
Event Failure(DWORD error) {
    return {Event::Failure, {}, error};
}

constexpr UINT ControlCExit = 0xC000013A; // STATUS_CONTROL_C_EXIT, the default handler's
constexpr UINT StillWaiting = 0xB10C;     // the script has run out at a console: it waits
constexpr UINT Spinning = 0x5B1;          // calls on and on with nothing to show for it
constexpr int CallsMax = 1000;
constexpr DWORD LinesMode = 0x1F7; // a console's usual input mode: line input, echo, ...

struct FakeWindows {
    Version version = Version::Windows8To11;
    Kind input = Kind::Console;
    Kind output = Kind::Console;
    Kind error = Kind::Console;
    // The names of standard output's and standard error's pipes, as GetFileInformationByHandleEx
    // gives them (FileNameInfo); it fails where namesRefused.
    std::wstring outputName = L"\\Device\\NamedPipe\\Win32Pipes.000012a4.00000002";
    std::wstring errorName = L"\\Device\\NamedPipe\\Win32Pipes.000012a4.00000003";
    bool namesRefused = false;
    // How many bytes a nonblocking pipe on standard error has room for, at first; after a
    // wait, its reader has read it all. A write takes what fits.
    std::size_t errorRoom = SIZE_MAX;
    DWORD errorWriteError = 0;        // writes to standard error fail so
    DWORD inputMode = LinesMode;      // the console's input mode
    UINT consoleOutputCodePage = 437; // 0: the process has no console
    UINT oemCodePage = 437;
    std::wstring path = L"C:\\Program Files\\prumer\\prumer.exe";
    std::deque<Event> events;
    std::wstring kept;  // the rest of a line that the console keeps for the next read
    int fullWrites = 0; // so many writes to standard output take nothing, and succeed
    // The handles the process has none of (STD_INPUT_HANDLE, ...), and those whose type
    // cannot be told.
    std::vector<DWORD> missing, typeless;
    DWORD seekError = 0; // SetFilePointerEx fails so, FILE_CURRENT at the start or FILE_BEGIN
    DWORD seekFails = FILE_CURRENT;
    Host host = Host::Classic;     // how the console takes a line longer than the read
    bool modeRefused = false;      // SetConsoleMode fails
    bool ctrlCAsModeIsSet = false; // Ctrl+C comes as soon as the program has set the mode

    // What the program did.
    DWORD lastError = 0;
    int reads = 0;
    int writes = 0;
    DWORD slept = 0;
    DWORD dueEvent = 0;      // the console's control event whose handlers are about to run
    bool handlerDue = false; // an interrupt's default handler is about to end the process
    std::vector<PHANDLER_ROUTINE> handlers; // as SetConsoleCtrlHandler added them
    std::vector<DWORD> modesSet;
    std::vector<std::size_t> writtenAtRead; // how much standard output held at each read
    int errorWrites = 0;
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

bool Listed(const std::vector<DWORD>& list, DWORD which) {
    return std::find(list.begin(), list.end(), which) != list.end();
}

// A process started without a standard handle has none: NULL.
HANDLE WINAPI GetStdHandle(DWORD which) {
    if (Listed(fake.missing, which)) return nullptr;
    if (which == STD_INPUT_HANDLE) return In;
    return which == STD_OUTPUT_HANDLE ? Out : Err;
}

DWORD Which(HANDLE handle) {
    if (handle == In) return STD_INPUT_HANDLE;
    return handle == Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
}

Kind KindOf(HANDLE handle) {
    if (handle == In) return fake.input;
    if (handle == Out) return fake.output;
    return fake.error;
}

DWORD WINAPI GetFileType(HANDLE handle) {
    if (Listed(fake.typeless, Which(handle))) {
        fake.lastError = ERROR_INVALID_HANDLE;
        return FILE_TYPE_UNKNOWN;
    }
    switch (KindOf(handle)) {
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

BOOL Fail(DWORD error) {
    fake.lastError = error;
    return FALSE;
}

// FILE_NAME_INFO: the name's length in bytes, then the name, without a terminating null; a
// buffer too small for it fails the call with ERROR_MORE_DATA.
BOOL WINAPI GetFileInformationByHandleEx(HANDLE handle, FILE_INFO_BY_HANDLE_CLASS kind,
                                         LPVOID buffer, DWORD size) {
    EXPECT_EQ(kind, FileNameInfo);
    if (fake.namesRefused || (handle != Out && handle != Err)) return Fail(ERROR_INVALID_PARAMETER);
    const std::wstring& name = handle == Out ? fake.outputName : fake.errorName;
    const auto bytes = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    if (size < offsetof(FILE_NAME_INFO, FileName) + bytes) return Fail(ERROR_MORE_DATA);
    auto* const info = static_cast<unsigned char*>(buffer);
    std::memcpy(info + offsetof(FILE_NAME_INFO, FileNameLength), &bytes, sizeof bytes);
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): FILE_NAME_INFO's name has none
    std::memcpy(info + offsetof(FILE_NAME_INFO, FileName), name.data(), bytes);
    return TRUE;
}

// Handlers are called last added first, until one returns TRUE (SetConsoleCtrlHandler).
BOOL WINAPI SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add) {
    EXPECT_NE(handler, nullptr);
    EXPECT_TRUE(add);
    fake.handlers.push_back(handler);
    return TRUE;
}

BOOL WINAPI GetConsoleMode(HANDLE handle, LPDWORD mode) {
    if (KindOf(handle) != Kind::Console) return Fail(ERROR_INVALID_HANDLE);
    *mode = handle == In ? fake.inputMode : DWORD{ENABLE_PROCESSED_OUTPUT};
    return TRUE;
}

void WINAPI Sleep(DWORD milliseconds);

BOOL WINAPI SetConsoleMode(HANDLE handle, DWORD mode) {
    EXPECT_EQ(handle, In);
    if (KindOf(handle) != Kind::Console) return Fail(ERROR_INVALID_HANDLE);
    if (fake.modeRefused) return Fail(ERROR_ACCESS_DENIED);
    fake.inputMode = mode;
    fake.modesSet.push_back(mode);
    // The handlers' thread runs at once, before the program goes on.
    if (std::exchange(fake.ctrlCAsModeIsSet, false)) {
        fake.handlerDue = true;
        fake.dueEvent = CTRL_C_EVENT;
        Sleep(0);
    }
    return TRUE;
}

DWORD WINAPI GetLastError() {
    return fake.lastError;
}

// As Windows declares it: clang takes the attribute for a part of the function's type.
__attribute__((noreturn)) void WINAPI ExitProcess(UINT status) {
    fake.status = status;
    std::longjmp(exitJump, 1);
}

void CountCall(int& calls) {
    if (++calls <= CallsMax) return;
    ADD_FAILURE() << "calls on and on";
    ExitProcess(Spinning);
}

// What ReadFile hands over at a console whose input code page is 65001, on Windows 10 (the
// console host's tracker, "COOKED_READ doesn't return UTF-8 on *A APIs in CP_UTF8"): a NUL
// for each character beyond ASCII. ReadConsoleA answers the same.
std::string AsReadFileGivesIt(std::string_view text) {
    std::string bytes;
    for (const char byte : text) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80) {
            bytes += byte;
        } else if (value >= 0xC0) {
            bytes += '\0'; // the first byte of a character's UTF-8, which then becomes one NUL
        }
    }
    return bytes;
}

std::wstring Units(std::string_view text) {
    std::wstring units(text.size(), L'\0');
    units.resize(static_cast<std::size_t>(
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), units.data(),
                              static_cast<int>(units.size()))));
    return units;
}

BOOL Deliver(std::string_view bytes, LPVOID buffer, DWORD size, LPDWORD got) {
    EXPECT_LE(bytes.size(), size);
    bytes.copy(static_cast<char*>(buffer), size);
    *got = static_cast<DWORD>(bytes.size());
    return TRUE;
}

// ReadConsoleW: what was typed, in UTF-16 units. A line longer than the read is cut by the
// classic console host: it takes no more than the read's size less two characters, then
// Enter's CR LF, on every version (dotnet/corefx #36212, where a read of 256 took no line past
// 254 characters; FirebirdSQL #8524, the same for a pasted line). The host of 2023 and Wine's
// keep the rest for the next read (readDataCooked.cpp's SavePendingInput).
BOOL DeliverUnits(std::wstring units, LPVOID buffer, DWORD size, LPDWORD got) {
    if (units.size() > size && fake.host == Host::Keeping) {
        fake.kept = units.substr(size);
        units.resize(size);
    } else if (units.size() > size && units.ends_with(L"\r\n")) {
        units = units.substr(0, size - 2) + L"\r\n";
    }
    EXPECT_LE(units.size(), size);
    std::memcpy(buffer, units.data(), units.size() * sizeof(wchar_t));
    *got = static_cast<DWORD>(units.size());
    return TRUE;
}

// No more events: a file or NUL reads no bytes, a pipe's writer has gone, and a console
// waits for a person who types nothing more.
BOOL AtTheEnd(LPDWORD got) {
    *got = 0;
    if (fake.input == Kind::Pipe) return Fail(ERROR_BROKEN_PIPE);
    if (fake.input == Kind::Console) ExitProcess(StillWaiting);
    return TRUE;
}

// Ctrl+C or Ctrl+Break at a console. Windows 7 fails either read with
// ERROR_OPERATION_ABORTED. Windows 8 to 11: ReadFile succeeds with no bytes and leaves the
// last error as it was (the console host's tracker, "Console ReadFile canceled by Ctrl+C
// fails to set ERROR_OPERATION_ABORTED"); ReadConsole succeeds with no characters and sets it
// to 995. An ignored Ctrl+C reaches no handler.
BOOL Interrupted(bool console, bool ignored, DWORD event, LPDWORD got) {
    *got = 0;
    fake.handlerDue = !ignored;
    fake.dueEvent = event;
    if (fake.version == Version::Windows7) return Fail(ERROR_OPERATION_ABORTED);
    if (console) fake.lastError = ERROR_OPERATION_ABORTED;
    return TRUE;
}

// `console`: the read is ReadConsoleW, which hands over UTF-16 units; else ReadFile.
BOOL Answer(bool console, LPVOID buffer, DWORD size, LPDWORD got) {
    CountCall(fake.reads);
    EXPECT_FALSE(fake.handlerDue) << "read again while the interrupt's handler ends the process";
    fake.writtenAtRead.push_back(fake.out.size());
    if (console && !fake.kept.empty())
        return DeliverUnits(std::exchange(fake.kept, {}), buffer, size, got);
    if (fake.events.empty()) return AtTheEnd(got);
    const Event event = fake.events.front();
    fake.events.pop_front();
    *got = 0;
    switch (event.what) {
    case Event::Text:
        if (console) return DeliverUnits(Units(event.text), buffer, size, got);
        if (fake.input == Kind::Console)
            return Deliver(AsReadFileGivesIt(event.text), buffer, size, got);
        return Deliver(event.text, buffer, size, got);
    case Event::Interrupt:
    case Event::IgnoredInterrupt:
        return Interrupted(console, event.what == Event::IgnoredInterrupt, CTRL_C_EVENT, got);
    case Event::Break:
        return Interrupted(console, false, CTRL_BREAK_EVENT, got);
    case Event::CtrlZEnter:
        // ReadConsole hands Ctrl+Z over as it is; ReadFile ends the input at it.
        return console ? DeliverUnits(L"\x1A\r\n", buffer, size, got) : TRUE;
    case Event::EmptyMessage:
        return TRUE;
    case Event::NothingYet:
        // ReadFile, named pipe type, read and wait modes: PIPE_NOWAIT.
        return Fail(ERROR_NO_DATA);
    case Event::Failure:
        return Fail(event.error);
    case Event::WindowClosed:
        // What the read then answers is not documented; the close event's handler, which
        // ends the process, is (SetConsoleCtrlHandler, CTRL_CLOSE_EVENT).
        fake.handlerDue = true;
        fake.dueEvent = CTRL_CLOSE_EVENT;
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
BOOL WINAPI ReadConsoleW(HANDLE handle, LPVOID buffer, DWORD units, LPDWORD got, Control) {
    EXPECT_EQ(handle, In);
    // Windows 7's console takes a read's buffer from a heap of 64 KiB it shares: a read of
    // 65,536 characters fails (FirebirdSQL #8690). The program asks for 32 KiB at most.
    EXPECT_LE(units * sizeof(wchar_t), 32768u);
    if (fake.input != Kind::Console) return Fail(ERROR_INVALID_HANDLE);
    return Answer(true, buffer, units, got);
}

// The writer is there until the events run out.
BOOL WINAPI PeekNamedPipe(HANDLE, LPVOID, DWORD, LPDWORD, LPDWORD available, LPDWORD) {
    if (fake.input == Kind::WinePipe) return Fail(ERROR_NOT_SUPPORTED);
    if (fake.input != Kind::Pipe) return Fail(ERROR_INVALID_FUNCTION);
    if (fake.events.empty()) return Fail(ERROR_BROKEN_PIPE);
    *available = 0;
    return TRUE;
}

// The handlers' thread runs while the program waits: the program's own handlers first, then
// the default one, which ends the process. A nonblocking pipe's reader reads meanwhile.
void WINAPI Sleep(DWORD milliseconds) {
    fake.slept += milliseconds;
    fake.errorRoom = SIZE_MAX;
    if (!fake.handlerDue) return;
    for (auto handler = fake.handlers.rbegin(); handler != fake.handlers.rend(); ++handler) {
        if ((*handler)(fake.dueEvent)) {
            fake.handlerDue = false;
            return;
        }
    }
    ExitProcess(ControlCExit);
}

BOOL WINAPI SetFilePointerEx(HANDLE, LARGE_INTEGER, PLARGE_INTEGER at, DWORD method) {
    if (fake.input != Kind::File) return Fail(ERROR_INVALID_FUNCTION);
    if (fake.seekError != 0 && method == fake.seekFails) return Fail(fake.seekError);
    if (at != nullptr) at->QuadPart = 0;
    return TRUE;
}

// A write that takes nothing, or less than it was given, succeeds: a pipe in nonblocking mode
// whose reader's buffer is full, or has room for only a part (WriteFile, named pipe type,
// read and wait modes: PIPE_NOWAIT).
BOOL WINAPI WriteFile(HANDLE handle, LPCVOID bytes, DWORD size, LPDWORD done, LPOVERLAPPED) {
    *done = 0;
    if (handle == Err) {
        CountCall(fake.errorWrites);
        if (fake.errorWriteError != 0) return Fail(fake.errorWriteError);
        const auto taken = static_cast<DWORD>(std::min<std::size_t>(size, fake.errorRoom));
        fake.errorRoom -= taken;
        fake.err.append(static_cast<const char*>(bytes), taken);
        *done = taken;
        return TRUE;
    }
    if (handle == Out) {
        CountCall(fake.writes);
        if (fake.fullWrites > 0) {
            --fake.fullWrites;
            return TRUE;
        }
    }
    (handle == Out ? fake.out : fake.err).append(static_cast<const char*>(bytes), size);
    *done = size;
    return TRUE;
}

UINT WINAPI GetOEMCP() {
    return fake.oemCodePage;
}

// It fails, with 0, in a process that has no console.
UINT WINAPI GetConsoleOutputCP() {
    return fake.consoleOutputCodePage;
}

// WideCharToMultiByte's documentation: dwFlags must be 0 for the code pages 50220, 50221,
// 50222, 50225, 50227, 50229, 52936, 57002 to 57011, 65000 (UTF-7) and 42 (Symbol), and 0 or
// WC_ERR_INVALID_CHARS for 54936 (GB18030) and 65001 (UTF-8), else the call fails with
// ERROR_INVALID_FLAGS; for UTF-7 and UTF-8, lpDefaultChar and lpUsedDefaultChar must be
// NULL, else it fails with ERROR_INVALID_PARAMETER. The conversion itself is Windows' own.
bool TakesNoFlags(UINT codePage) {
    return codePage == 42 || (codePage >= 50220 && codePage <= 50229) || codePage == 52936 ||
           (codePage >= 57002 && codePage <= 57011) || codePage == CP_UTF7;
}

// The forms of the characters the rows use in code pages that Wine 8 lacks (Windows has had
// them since XP), from their standards: GB18030 (54936) has every character; ISO-2022-JP
// (50220, RFC 1468) puts a Japanese character between the escape sequences that switch to
// JIS X 0208 and back to ASCII.
struct ModelledForm {
    UINT codePage;
    wchar_t character;
    std::string_view bytes;
};
constexpr ModelledForm ModelledForms[] = {
    {54936, L'\u0159', "\x81\x30\x94\x30"},
    {54936, L'\u00ED', "\xA8\xAA"},
    {50220, L'\u3042', "\x1B$B\x24\x22\x1B(B"},
};

bool Modelled(UINT codePage) {
    return (codePage == 54936 || codePage == 50220) && !::IsValidCodePage(codePage);
}

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCCH bytes, int length, LPWSTR text,
                               int size) {
    if (!Modelled(codePage))
        return ::MultiByteToWideChar(codePage, flags, bytes, length, text, size);
    for (const auto& form : ModelledForms) {
        if (form.codePage == codePage && size > 0 &&
            form.bytes == std::string_view(bytes, static_cast<std::size_t>(length))) {
            text[0] = form.character;
            return 1;
        }
    }
    fake.lastError = ERROR_NO_UNICODE_TRANSLATION;
    return 0;
}

int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH text, int length, LPSTR bytes,
                               int size, LPCCH defaultCharacter, LPBOOL usedDefault) {
    const bool unicode = codePage == 54936 || codePage == CP_UTF8;
    if ((TakesNoFlags(codePage) && flags != 0) ||
        (unicode && flags != 0 && flags != WC_ERR_INVALID_CHARS)) {
        fake.lastError = ERROR_INVALID_FLAGS;
        return 0;
    }
    if ((codePage == CP_UTF7 || codePage == CP_UTF8) &&
        (defaultCharacter != nullptr || usedDefault != nullptr)) {
        fake.lastError = ERROR_INVALID_PARAMETER;
        return 0;
    }
    if (!Modelled(codePage))
        return ::WideCharToMultiByte(codePage, flags, text, length, bytes, size, defaultCharacter,
                                     usedDefault);
    for (const auto& form : ModelledForms) {
        if (form.codePage == codePage && length == 1 && text[0] == form.character &&
            form.bytes.size() <= static_cast<std::size_t>(size)) {
            form.bytes.copy(bytes, form.bytes.size());
            return static_cast<int>(form.bytes.size());
        }
    }
    fake.lastError = ERROR_NO_UNICODE_TRANSLATION;
    return 0;
}

DWORD WINAPI GetModuleFileNameW(HMODULE, LPWSTR path, DWORD size) {
    const auto length = static_cast<DWORD>(fake.path.size());
    fake.path.copy(path, size);
    if (length < size) path[length] = L'\0';
    return length < size ? length : size;
}

// Windows' own calls, but for those scripted here.
sys::WindowsCalls Scripted() {
    sys::WindowsCalls calls;
    calls.GetStdHandle = GetStdHandle;
    calls.GetFileType = GetFileType;
    calls.GetFileInformationByHandleEx = GetFileInformationByHandleEx;
    calls.GetConsoleMode = GetConsoleMode;
    calls.SetConsoleMode = SetConsoleMode;
    calls.SetConsoleCtrlHandler = SetConsoleCtrlHandler;
    calls.GetLastError = GetLastError;
    calls.ReadFile = ReadFile;
    calls.ReadConsoleW = ReadConsoleW;
    calls.PeekNamedPipe = PeekNamedPipe;
    calls.Sleep = Sleep;
    calls.SetFilePointerEx = SetFilePointerEx;
    calls.WriteFile = WriteFile;
    calls.GetOEMCP = GetOEMCP;
    calls.GetConsoleOutputCP = GetConsoleOutputCP;
    calls.MultiByteToWideChar = MultiByteToWideChar;
    calls.WideCharToMultiByte = WideCharToMultiByte;
    calls.GetModuleFileNameW = GetModuleFileNameW;
    calls.ExitProcess = ExitProcess;
    return calls;
}

UINT RunScripted(FakeWindows windows) {
    fake = std::move(windows);
    sys::windows = Scripted();
    if (setjmp(exitJump) == 0) RunProgram("prumer.exe");
    sys::windows = sys::WindowsCalls{};
    return fake.status;
}

// The report's second line, or nothing when standard error holds no report.
std::string Message(const std::string& err) {
    const auto first = err.find("\r\n");
    if (first == std::string::npos) return "";
    const auto second = err.find("\r\n", first + 2);
    return err.substr(first + 2, second - first - 2);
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
const std::string Invalid = "Invalid numeric input.";

// Each row holds on Windows 7 and on Windows 8 to 11. A console's rows hold at every input
// code page, 65001 among them, at which ReadFile would hand "1ě" over as "1" and a NUL.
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
    // A Czech keyboard's number row without Shift: ě š č ř ž ý á í é.
    {"a digit and a Czech letter at a console",
     Kind::Console,
     {Line("1ě\r\n")},
     1,
     Prompts(1, 1),
     Invalid,
     0},
    {"Czech letters alone at a console",
     Kind::Console,
     {Line("ěš\r\n")},
     1,
     Prompts(1, 1),
     Invalid,
     0},
    {"a letter past the BMP at a console",
     Kind::Console,
     {Line("4\xF0\x9D\x84\x9E\r\n")},
     1,
     Prompts(1, 1),
     Invalid,
     0},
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
    {"a nonblocking pipe with nothing yet, twice",
     Kind::Pipe,
     {Line("4\n"), NothingYet, NothingYet, Line("6\n-1\n")},
     0,
     Prompts(1, 3) + Tail("4, 6, ", "  5.00"),
     "",
     2 * sys::PipeRetryWait,
     5},
    {"a nonblocking pipe whose writer has gone",
     Kind::Pipe,
     {Line("4\n"), NothingYet},
     0,
     Mean4,
     "",
     0,
     2},
    {"a nonblocking pipe that cannot be asked",
     Kind::WinePipe,
     {Line("4\n"), NothingYet},
     1,
     Prompts(1, 2),
     "I/O error 232.",
     0,
     2},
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
    {"Czech letters from a pipe", Kind::Pipe, {Line("1ě\n")}, 1, Prompts(1, 1), Invalid, 0},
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
    {"Ctrl+Break at a prompt",
     Kind::Console,
     {Line("4\r\n"), CtrlBreak},
     ControlCExit,
     Prompts(1, 2),
     "",
     1000},
    // A byte order mark pasted at the start: U+FEFF, the first unit of the first read.
    {"a byte order mark at the start of a console's input",
     Kind::Console,
     {Line("\xEF\xBB\xBF"
           "4\r\n"),
      Line("-1\r\n"), Line("\r\n")},
     0,
     Mean4,
     "",
     0},
    {"a byte order mark alone on the first line at a console",
     Kind::Console,
     {Line("\xEF\xBB\xBF\r\n"), Line("4\r\n"), Line("-1\r\n"), Line("\r\n")},
     0,
     Mean4,
     "",
     0},
    {"a byte order mark later at a console",
     Kind::Console,
     {Line("4\r\n"), Line("\xEF\xBB\xBF"
                          "5\r\n")},
     1,
     Prompts(1, 2),
     Invalid,
     0},
    {"a byte order mark at the start of a pipe",
     Kind::Pipe,
     {Line("\xEF\xBB\xBF"
           "4\n")},
     0,
     Mean4,
     "",
     0},
};

const Version Versions[] = {Version::Windows7, Version::Windows8To11};

std::string OnVersion(const char* row, Version version) {
    return std::string(row) + (version == Version::Windows7 ? ", Windows 7" : ", Windows 8 to 11");
}

// Windows of that version, whose standard input answers with these events.
FakeWindows Answering(Version version, std::deque<Event> events) {
    FakeWindows windows;
    windows.version = version;
    windows.events = std::move(events);
    return windows;
}

TEST(Windows, ReadsAsEachVersionAnswersThem) {
    for (const auto version : Versions) {
        for (const auto& row : ReadRows) {
            SCOPED_TRACE(OnVersion(row.name, version));
            FakeWindows windows = Answering(version, row.events);
            windows.input = row.input;
            windows.output = row.input == Kind::Console ? Kind::Console : Kind::File;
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

// A console read asks for 16,384 units. Lines of the digit 7 and blanks, so many characters
// long, then -1: where the line ends with its read, CR LF last, the classic host may have
// lost the rest of it, and either host's read is the same: I/O error 122. A read that a longer
// line fills otherwise, the keeping host's, goes on.
constexpr std::size_t ReadUnits = 16384;
struct LineRow {
    std::size_t length;
    bool classicTakesIt; // else I/O error 122
    bool keepingTakesIt;
};
const LineRow LineRows[] = {
    {4093, true, true},           {5000, true, true},       {ReadUnits - 2, false, false},
    {ReadUnits - 1, false, true}, {ReadUnits, false, true}, {2 * ReadUnits - 2, false, false},
    {2 * ReadUnits, false, true},
};

TEST(Windows, AConsoleLineIsTakenAsEachConsoleHostHandsItOver) {
    for (const auto host : {Host::Classic, Host::Keeping}) {
        for (const auto& row : LineRows) {
            SCOPED_TRACE(std::to_string(row.length) + " characters, " +
                         (host == Host::Classic ? "the classic host" : "the keeping host"));
            FakeWindows windows;
            windows.host = host;
            windows.events = {Line("7" + std::string(row.length - 1, ' ') + "\r\n"), Line("-1\r\n"),
                              Line("\r\n")};
            const bool taken = host == Host::Classic ? row.classicTakesIt : row.keepingTakesIt;
            EXPECT_EQ(RunScripted(std::move(windows)), taken ? 0u : 1u);
            EXPECT_EQ(fake.out, taken ? Prompts(1, 2) + Tail("7, ", "  7.00") : Prompts(1, 1));
            EXPECT_EQ(Message(fake.err), taken ? "" : "I/O error 122.");
        }
    }
}

struct WriteRow {
    const char* name;
    Kind output;
    int fullWrites;
    UINT status;
    std::string out;
    std::string message;
    DWORD slept;
};

const std::string Typical = Prompts(1, 3) + Tail("4, 7, ", "  5.50");

// A write that takes nothing and succeeds: on a pipe in nonblocking mode, its reader's buffer
// is full, and the write is tried again; anywhere else it is a failure, reported at once.
const WriteRow WriteRows[] = {
    {"a nonblocking pipe with no room, twice", Kind::Pipe, 2, 0, Typical, "",
     2 * sys::PipeRetryWait},
    {"a file that takes nothing", Kind::File, 1, 1, "", "I/O error 29.", 0},
    {"a console that takes nothing", Kind::Console, 1, 1, "", "I/O error 29.", 0},
};

TEST(Windows, AWriteThatTakesNothing) {
    for (const auto& row : WriteRows) {
        SCOPED_TRACE(row.name);
        FakeWindows windows;
        windows.input = Kind::File;
        windows.events = {Line("4\r\n7\r\n-1\r\n")};
        windows.output = row.output;
        windows.fullWrites = row.fullWrites;
        EXPECT_EQ(RunScripted(std::move(windows)), row.status);
        EXPECT_EQ(fake.out, row.out);
        EXPECT_EQ(Message(fake.err), row.message);
        EXPECT_EQ(fake.slept, row.slept);
    }
}

// NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): the fields in the order a row reads
struct StreamRow {
    const char* name;
    void (*make)(FakeWindows&); // what is wrong with the streams
    UINT status;
    std::string out;
    std::string message; // the report's second line, or nothing when there is none
};

// Standard streams that cannot be used, and a file whose pointer cannot be asked for or set.
const StreamRow StreamRows[] = {
    {"no standard input", [](FakeWindows& w) { w.missing = {STD_INPUT_HANDLE}; }, 1, Prompts(1, 1),
     "I/O error 104."},
    {"standard input of a type that cannot be told",
     [](FakeWindows& w) { w.typeless = {STD_INPUT_HANDLE}; }, 1, Prompts(1, 1), "I/O error 104."},
    {"no standard output", [](FakeWindows& w) { w.missing = {STD_OUTPUT_HANDLE}; }, 1, "",
     "I/O error 105."},
    {"standard output of a type that cannot be told",
     [](FakeWindows& w) { w.typeless = {STD_OUTPUT_HANDLE}; }, 1, "", "I/O error 105."},
    // The report is lost; the run still fails.
    {"no standard error", [](FakeWindows& w) { w.missing = {STD_ERROR_HANDLE}; }, 1, Prompts(1, 1),
     ""},
    {"a file whose pointer cannot be asked for", [](FakeWindows& w) { w.seekError = 6; }, 1,
     Prompts(1, 1), "I/O error 6."},
    {"a file whose pointer cannot be set at the end",
     [](FakeWindows& w) {
         w.seekError = 6;
         w.seekFails = FILE_BEGIN;
         w.events = {Line("4\r\n-1\r\n")};
     },
     1, Mean4, "I/O error 6."},
};

TEST(Windows, StreamsThatCannotBeUsed) {
    for (const auto& row : StreamRows) {
        SCOPED_TRACE(row.name);
        FakeWindows windows;
        windows.input = Kind::File;
        windows.output = Kind::File;
        windows.events = {Line("x\r\n")};
        row.make(windows);
        EXPECT_EQ(RunScripted(std::move(windows)), row.status);
        EXPECT_EQ(fake.out, row.out);
        EXPECT_EQ(Message(fake.err), row.message);
    }
}

// NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): the fields in the order a row reads
struct ModeRow {
    const char* name;
    DWORD found;
    std::deque<Event> events;
    UINT status;
    std::vector<DWORD> set;                   // each mode the program gave the console, in order
    bool refused = false;                     // SetConsoleMode fails
    std::optional<DWORD> left = std::nullopt; // the mode at the end, where not the one found
    bool ctrlCAsModeIsSet = false;            // Ctrl+C comes as soon as the mode is set
};

// The console's input mode is every program's at it: one that another program left without
// line input (Enter gives a CR alone, nothing is echoed), or with virtual-terminal input on
// (the arrow keys come as escape sequences), is read by lines, and is left as it was found,
// whether the run ends normally, with the report, or by Ctrl+C or Ctrl+Break, whose default
// handler ends the process without the program's own end.
const ModeRow ModeRows[] = {
    {"a console left without line input and echo",
     0x1F1,
     {Line("4\r\n"), Line("-1\r\n"), Line("\r\n")},
     0,
     {0x1F7, 0x1F1}},
    {"the same, ended by the report", 0x1F1, {Line("x\r\n")}, 1, {0x1F7, 0x1F1}},
    {"a console without processed input", 0x1F6, {Line("-1\r\n"), Line("\r\n")}, 0, {0x1F7, 0x1F6}},
    {"a console that reads by lines already", LinesMode, {Line("-1\r\n"), Line("\r\n")}, 0, {}},
    // A mode that cannot be set is the console's as it is: the reads go on in it.
    {"a console whose mode cannot be set", 0x1F1, {Line("-1\r\n"), Line("\r\n")}, 0, {}, true},
    {"a console left with virtual-terminal input on",
     0x3F7,
     {Line("-1\r\n"), Line("\r\n")},
     0,
     {0x1F7, 0x3F7}},
    {"Ctrl+C at a prompt, a console left without line input",
     0x1F1,
     {Line("4\r\n"), CtrlC},
     ControlCExit,
     {0x1F7, 0x1F1}},
    {"Ctrl+Break at a prompt, the same",
     0x1F1,
     {Line("4\r\n"), CtrlBreak},
     ControlCExit,
     {0x1F7, 0x1F1}},
    {"Ctrl+C in the closing wait, virtual-terminal input on",
     0x3F7,
     {Line("-1\r\n"), CtrlC},
     ControlCExit,
     {0x1F7, 0x3F7}},
    // An ignored Ctrl+C reaches no handler: the reads go on by lines.
    {"an ignored Ctrl+C, a console left without line input",
     0x1F1,
     {Line("4\r\n"), IgnoredCtrlC, Line("-1\r\n"), Line("\r\n")},
     0,
     {0x1F7, 0x1F1}},
    // A console that is closing needs nothing back.
    {"the console window closed, the same",
     0x1F1,
     {Line("4\r\n"), WindowClosed},
     ControlCExit,
     {0x1F7},
     false,
     0x1F7},
    {"Ctrl+C at a console that reads by lines already", LinesMode, {CtrlC}, ControlCExit, {}},
    // The handler is there before the mode is changed: no interrupt comes between the two.
    {"Ctrl+C as soon as the mode is set",
     0x1F1,
     {Line("4\r\n")},
     ControlCExit,
     {0x1F7, 0x1F1},
     false,
     std::nullopt,
     true},
};

TEST(Windows, TheConsoleIsReadByLinesAndLeftAsItWasFound) {
    for (const auto version : Versions) {
        for (const auto& row : ModeRows) {
            SCOPED_TRACE(OnVersion(row.name, version));
            FakeWindows windows = Answering(version, row.events);
            windows.inputMode = row.found;
            windows.modeRefused = row.refused;
            windows.ctrlCAsModeIsSet = row.ctrlCAsModeIsSet;
            EXPECT_EQ(RunScripted(std::move(windows)), row.status);
            EXPECT_EQ(fake.modesSet, row.set);
            EXPECT_EQ(fake.inputMode, row.left.value_or(row.found));
            // A handler only where the mode is to be changed, and one.
            const bool changed =
                ((row.found | sys::LineInputModes) & ~sys::VirtualTerminalInput) != row.found;
            EXPECT_EQ(fake.handlers.size(), changed ? 1u : 0u);
        }
    }
}

// NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): the fields in the order a row reads
struct ErrorRow {
    const char* name;
    Kind error;
    std::size_t room; // at first; after each wait, room for everything
    DWORD writeError; // each write fails so
    bool whole;       // the report arrives whole; else nothing of it
    DWORD slept;
};

// The report is written whole, as standard output is: a partial write goes on, a nonblocking
// pipe with no room is waited out, a write that fails ends it.
const ErrorRow ErrorRows[] = {
    {"a nonblocking pipe with no room", Kind::Pipe, 0, 0, true, sys::PipeRetryWait},
    {"a nonblocking pipe with room for 40 bytes", Kind::Pipe, 40, 0, true, sys::PipeRetryWait},
    {"a pipe with room for more than the report", Kind::Pipe, 1000, 0, true, 0},
    {"a file that takes nothing", Kind::File, 0, 0, false, 0},
    {"a pipe whose reader has gone", Kind::Pipe, SIZE_MAX, ERROR_NO_DATA, false, 0},
};

TEST(Windows, TheReportIsWrittenWhole) {
    FakeWindows reference;
    reference.input = Kind::File;
    reference.events = {Line("x\r\n")};
    RunScripted(reference);
    const std::string report = fake.err;
    ASSERT_EQ(Message(report), Invalid);
    for (const auto& row : ErrorRows) {
        SCOPED_TRACE(row.name);
        FakeWindows windows = reference;
        windows.error = row.error;
        windows.errorRoom = row.room;
        windows.errorWriteError = row.writeError;
        EXPECT_EQ(RunScripted(std::move(windows)), 1u);
        EXPECT_EQ(fake.err, row.whole ? report : "");
        EXPECT_EQ(fake.slept, row.slept);
        // Each of the report's two writes is given up at its first failure.
        if (row.writeError != 0) {
            EXPECT_EQ(fake.errorWrites, 2);
        }
    }
}

struct CodePageRow {
    const char* name;
    Kind error;
    UINT consoleOutputCodePage; // 0: the process has no console
    UINT oemCodePage;
    std::wstring file;
    std::string shown; // the name's bytes in the report
};

// U+0393 U+00C7 U+00AB are the bytes E2 80 AE in code page 437: shown as UTF-8, those bytes
// would be a right-to-left override (written here byte by byte, so that no literal holds
// one). In code page 852 U+0159 is FD and U+00ED A1; code page 437 has no U+0159. GB18030
// has every character: U+0159 is 81 30 94 30, U+00ED A8 AA. U+3042 is a Japanese character.
const std::string InCodePage437 = std::string{'\xE2', '\x80', '\xAE'} + ".exe";
const std::wstring Greek = L"\u0393\u00C7\u00AB.exe";
const std::wstring Czech = L"p\u0159\u00EDklad.exe";
const std::string CzechIn852 = "p\xFD\xA1klad.exe";
const std::string CzechInUtf8 = "p\xC5\x99\xC3\xADklad.exe";
const CodePageRow CodePageRows[] = {
    {"a console showing UTF-8", Kind::Console, CP_UTF8, 437, Greek, "\xCE\x93\xC3\x87\xC2\xAB.exe"},
    {"a console showing code page 437", Kind::Console, 437, 437, Greek, InCodePage437},
    {"a console showing code page 437, a character it lacks", Kind::Console, 437, 437, Czech,
     "p?\xA1klad.exe"},
    {"a console showing code page 852", Kind::Console, 852, 437, Czech, CzechIn852},
    {"a console showing UTF-8, a Czech name", Kind::Console, CP_UTF8, 852, Czech, CzechInUtf8},
    {"a console showing GB18030", Kind::Console, 54936, 852, Czech,
     std::string("p\x81\x30\x94\x30\xA8\xAAklad.exe")},
    // Its form holds escape sequences, which would reach the screen: one '?'.
    {"a console showing ISO-2022-JP", Kind::Console, 50220, 932, L"\u3042.exe", "?.exe"},
    {"a file, from a console showing UTF-8", Kind::File, CP_UTF8, 852, Czech, CzechInUtf8},
    {"a file, from a console showing code page 437", Kind::File, 437, 852, Greek, InCodePage437},
    {"a file, from a console showing code page 852", Kind::File, 852, 437, Czech, CzechIn852},
    {"a file, from a process with no console", Kind::File, 0, 852, Czech, CzechIn852},
    {"a console whose code page cannot be told", Kind::Console, 0, 852, Czech, CzechIn852},
    // A conversion that fails (here for a code page that no system has) gives one '?'.
    {"a conversion that fails", Kind::Console, 12345, 852, Czech, "p??klad.exe"},
    {"a character past the BMP", Kind::Console, 437, 437, L"\U0001D11E.exe", "?.exe"},
};

struct ModuleRow {
    const char* name;
    std::wstring path; // as GetModuleFileNameW gives it
    std::string shown;
};

// The name is the part of the path after its last backslash; a path that does not fit is
// none, and the report names the program as it was built.
const ModuleRow ModuleRows[] = {
    {"a path", L"C:\\prumer\\copy.exe", "copy.exe"},
    {"a name alone", L"alone.exe", "alone.exe"},
    {"a path longer than Windows allows", L"C:\\" + std::wstring(40000, L'd') + L"\\x.exe",
     "prumer.exe"},
};

TEST(Windows, TheModuleIsNamedAsItsPathSays) {
    for (const auto& row : ModuleRows) {
        SCOPED_TRACE(row.name);
        FakeWindows windows;
        windows.input = Kind::File;
        windows.events = {Line("x\r\n")};
        windows.path = row.path;
        EXPECT_EQ(RunScripted(std::move(windows)), 1u);
        const std::string head = "Exception EInOutError in module " + row.shown + " at ";
        EXPECT_EQ(fake.err.substr(0, head.size()), head);
    }
}

TEST(Windows, TheReportIsInTheCodePageItIsShownIn) {
    for (const auto& row : CodePageRows) {
        SCOPED_TRACE(row.name);
        FakeWindows windows;
        windows.input = Kind::File;
        windows.events = {Line("x\r\n")};
        windows.error = row.error;
        windows.consoleOutputCodePage = row.consoleOutputCodePage;
        windows.oemCodePage = row.oemCodePage;
        windows.path = L"C:\\prumer\\" + row.file;
        EXPECT_EQ(RunScripted(std::move(windows)), 1u);
        const std::string head = "Exception EInOutError in module ";
        EXPECT_EQ(fake.err.substr(0, head.size() + row.shown.size() + 4),
                  head + row.shown + " at ");
    }
}

// What a terminal's runtime does with a native program's bytes on a pipe of that name.
enum class Runtime { NoTerminal, PassesOn, Converts };

struct TerminalRow {
    const char* name;
    std::wstring pipeName; // standard output's and standard error's, as the system gives it
    Runtime runtime;
    bool refused = false; // the name cannot be asked
};

// Git Bash's, MSYS2's and Cygwin's mintty without a pseudo console hands a native program
// pipes whose names say that they are a terminal's (mintty's tracker #56 and #1159; ripgrep's
// #94 explains the names): up to Cygwin 3.1, ...-from-master and ...-to-master, whose bytes
// the runtime passes on to the terminal as they are; since 3.2.0, the same names followed by
// -nat, whose bytes it converts from the console's output code page (fhandler_tty.cc: the
// commit "Cygwin: pty: Rename input/output named pipes", pty_master_fwd_thread).
const TerminalRow TerminalRows[] = {
    {"Git Bash's and MSYS2's, up to 3.1", L"\\msys-1888ae32e00d56aa-pty0-to-master",
     Runtime::PassesOn},
    {"Cygwin's, up to 3.1", L"\\cygwin-e022582115c10879-pty12-to-master", Runtime::PassesOn},
    {"a terminal's input pipe, up to 3.1", L"\\msys-1888ae32e00d56aa-pty3-from-master",
     Runtime::PassesOn},
    {"Git Bash's and MSYS2's, since 3.2", L"\\msys-1888ae32e00d56aa-pty0-to-master-nat",
     Runtime::Converts},
    {"Cygwin's, since 3.2", L"\\cygwin-e022582115c10879-pty12-to-master-nat", Runtime::Converts},
    {"a terminal's input pipe, since 3.2", L"\\msys-1888ae32e00d56aa-pty3-from-master-nat",
     Runtime::Converts},
    {"an anonymous pipe's", L"\\Device\\NamedPipe\\Win32Pipes.000012a4.00000002",
     Runtime::NoTerminal},
    {"more after the name", L"\\msys-1888ae32e00d56aa-pty0-to-master-2", Runtime::NoTerminal},
    {"more after -nat", L"\\msys-1888ae32e00d56aa-pty0-to-master-nat-nat", Runtime::NoTerminal},
    {"a word that begins as -nat", L"\\msys-1888ae32e00d56aa-pty0-to-master-natx",
     Runtime::NoTerminal},
    {"-nat cut short", L"\\msys-1888ae32e00d56aa-pty0-to-master-na", Runtime::NoTerminal},
    {"the runtime's own program's pipe of 3.1", L"\\msys-1888ae32e00d56aa-pty0-to-master-cyg",
     Runtime::NoTerminal},
    {"no installation key", L"\\msys--pty0-to-master", Runtime::NoTerminal},
    {"a key that is not hexadecimal", L"\\msys-1888ae32g00d56aa-pty0-to-master-nat",
     Runtime::NoTerminal},
    {"no terminal number", L"\\msys-1888ae32e00d56aa-pty-to-master-nat", Runtime::NoTerminal},
    {"a word before the runtime's", L"\\my-msys-1888ae32e00d56aa-pty0-to-master-nat",
     Runtime::NoTerminal},
    {"no leading backslash", L"msys-1888ae32e00d56aa-pty0-to-master", Runtime::NoTerminal},
    {"a name too long for its room", L"\\msys-" + std::wstring(300, L'a') + L"-pty0-to-master",
     Runtime::NoTerminal},
    {"a name that cannot be asked", L"\\msys-1888ae32e00d56aa-pty0-to-master-nat",
     Runtime::NoTerminal, true},
};

// průměr.exe in the code pages of the console that a Czech locale's shell would have, and in
// UTF-8.
const std::wstring Average = L"pr\u016Fm\u011Br.exe";
struct ShownIn {
    UINT codePage;
    std::string name;
};
const ShownIn AverageIn[] = {{852, "pr\x85m\xD8r.exe"}, {1250, "pr\xF9m\xECr.exe"}};
const std::string AverageInUtf8 = "pr\xC5\xAFm\xC4\x9Br.exe";

// A terminal's pipe gets each statement as it ends, so that each prompt is shown before its
// answer is read; any other pipe is buffered. The report goes to a terminal's pipe whose
// bytes the runtime passes on in UTF-8, mintty's charset; anywhere else, a terminal's pipe
// whose bytes the runtime converts among them, in the console's output code page.
TEST(Windows, ATerminalsPipeIsATerminal) {
    for (const auto& row : TerminalRows) {
        for (const auto& console : AverageIn) {
            SCOPED_TRACE(std::string(row.name) + ", console at " +
                         std::to_string(console.codePage));
            FakeWindows windows;
            windows.input = windows.output = windows.error = Kind::Pipe;
            windows.outputName = windows.errorName = row.pipeName;
            windows.namesRefused = row.refused;
            windows.consoleOutputCodePage = console.codePage;
            windows.path = L"C:\\prumer\\" + Average;
            windows.events = {Line("4\n"), Line("-1\n")};
            FakeWindows failing = windows;
            EXPECT_EQ(RunScripted(std::move(windows)), 0u);
            EXPECT_EQ(fake.out, Mean4);
            const std::vector<std::size_t> shown = {Prompts(1, 1).size(), Prompts(1, 2).size(),
                                                    Mean4.size()};
            EXPECT_EQ(fake.writtenAtRead,
                      row.runtime != Runtime::NoTerminal ? shown : std::vector<std::size_t>(3, 0));

            failing.events = {Line("x\n")};
            EXPECT_EQ(RunScripted(std::move(failing)), 1u);
            const std::string head =
                "Exception EInOutError in module " +
                (row.runtime == Runtime::PassesOn ? AverageInUtf8 : console.name) + " at ";
            EXPECT_EQ(fake.err.substr(0, head.size()), head);
        }
    }
}

} // namespace
