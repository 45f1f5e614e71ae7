// The console layer's system calls on Windows.
//
// Everything the program writes to standard output is ASCII, which every ANSI code page
// maps to itself, so its bytes go to WriteFile as they are. Only the failure report can hold
// other characters (in the executable's name), and it is converted to the code page in which
// its bytes will be shown.
//
// Every Windows call goes through the table of win32.hpp, so that the tests can answer each
// one as Windows 7 and as Windows 8 to 11 do.

#include "console/win32.hpp"

#include "console/system.hpp"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace sys {
namespace {

// What a UTF-16 unit of a console read beyond ASCII becomes: a byte that is no blank.
constexpr char NotAscii = '\x80';

// The longest path Windows allows, with its terminating null, in UTF-16 units: a long path
// (\\?\...) goes far past MAX_PATH.
constexpr DWORD PathMax = 32768;

// What standard input is, as its first read found it: each is read in its own way, and only
// a file on disk has an offset.
enum class Source { Console, Pipe, Disk, Other };
Source source = Source::Other;
// The console's input mode as the program found it, when the program changed it: the mode
// is the console's, shared with every program at it, so it is put back before the end.
std::optional<DWORD> foundInputMode;
// Standard output is a pipe, which may be in nonblocking mode.
bool outputPipe = false;
// Nothing has been read from a console yet.
bool consoleUnread = true;

// What a byte order mark at the start of a console's input comes as.
constexpr wchar_t ByteOrderMark = 0xFEFF;

bool Usable(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Only a console has an input mode.
std::optional<DWORD> ConsoleMode(HANDLE handle) {
    DWORD mode = 0;
    if (windows.GetConsoleMode(handle, &mode) == 0) return std::nullopt;
    return mode;
}

void PutModeBack() {
    if (foundInputMode)
        windows.SetConsoleMode(windows.GetStdHandle(STD_INPUT_HANDLE), *foundInputMode);
}

// Ctrl+C and Ctrl+Break end the process through the default handler, which skips the
// program's own end, so the console's mode is put back here first; FALSE hands the event on
// to that handler, which ends the process with the system's own status. A console that is
// closing needs nothing back. This runs on a thread of the system's, while the program waits
// in a read: the mode it puts back was set before the handler was added, and never changes.
BOOL WINAPI GiveTheConsoleBack(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) PutModeBack();
    return FALSE;
}

// A console that another program left without line input would hand over each key as it is
// typed, Enter as a CR alone, and echo nothing: reading lines there would wait for ever. One
// left with virtual-terminal input on would hand the arrow keys over as escape sequences. If
// the mode cannot be set, the reads go on in the mode there is.
void ReadByLines(HANDLE input, DWORD mode) {
    const DWORD wanted = (mode | LineInputModes) & ~VirtualTerminalInput;
    if (wanted != mode && windows.SetConsoleMode(input, wanted) != 0) {
        foundInputMode = mode;
        // Were it refused, an interrupt would leave the console as the program set it, as
        // before this handler.
        (void)windows.SetConsoleCtrlHandler(GiveTheConsoleBack, TRUE);
    }
}

bool TakeText(std::wstring_view& name, std::wstring_view part) {
    if (!name.starts_with(part)) return false;
    name.remove_prefix(part.size());
    return true;
}

// At least one character that passes the test.
template <class Test> bool TakeRun(std::wstring_view& name, Test test) {
    std::size_t length = 0;
    while (length < name.size() && test(name[length]))
        ++length;
    name.remove_prefix(length);
    return length > 0;
}

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

bool IsHexDigit(wchar_t c) {
    return IsDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

// Git Bash's, MSYS2's and Cygwin's terminal (mintty) starts a native program without a
// console: its standard streams are named pipes, whose names say that they are the
// terminal's: \msys-<hex>-pty<N>-from-master for input and ...-to-master for output and
// error, cygwin- in place of msys- under Cygwin.
bool IsTerminalName(std::wstring_view name) {
    return TakeText(name, L"\\") && (TakeText(name, L"msys-") || TakeText(name, L"cygwin-")) &&
           TakeRun(name, IsHexDigit) && TakeText(name, L"-pty") && TakeRun(name, IsDigit) &&
           (name == L"-to-master" || name == L"-from-master");
}

// Whether a pipe is such a terminal's, by the name GetFileInformationByHandleEx gives it. A
// name too long for the room here is some other pipe's, and a pipe that cannot be asked is
// taken for what it is, a pipe.
bool IsTerminal(HANDLE pipe) {
    constexpr std::size_t NameMax = 128;
    constexpr std::size_t NameAt = offsetof(FILE_NAME_INFO, FileName);
    alignas(FILE_NAME_INFO) unsigned char info[NameAt + NameMax * sizeof(wchar_t)] = {};
    if (windows.GetFileInformationByHandleEx(pipe, FileNameInfo, info, sizeof info) == 0)
        return false;
    DWORD bytes = 0;
    std::memcpy(&bytes, info + offsetof(FILE_NAME_INFO, FileNameLength), sizeof bytes);
    if (bytes > NameMax * sizeof(wchar_t)) return false;
    wchar_t name[NameMax];
    std::memcpy(name, info + NameAt, bytes);
    return IsTerminalName({name, bytes / sizeof(wchar_t)});
}

// No handle, or a type that cannot be told, makes a stream unusable.
std::optional<DWORD> TypeOf(HANDLE handle) {
    if (!Usable(handle)) return std::nullopt;
    const DWORD type = windows.GetFileType(handle);
    if (type == FILE_TYPE_UNKNOWN && windows.GetLastError() != NO_ERROR) return std::nullopt;
    return type;
}

Opened KindOf(std::optional<DWORD> type, std::int32_t unusable) {
    if (!type) return {StreamKind::Stream, unusable};
    return {*type == FILE_TYPE_CHAR ? StreamKind::Device : StreamKind::Stream, 0};
}

DWORD Clamp(std::size_t size) {
    return size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
}

std::wstring Widen(std::string_view text, UINT codePage) {
    std::wstring wide(text.size(), L'\0');
    const int length =
        windows.MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()),
                                    wide.data(), static_cast<int>(wide.size()));
    wide.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return wide;
}

// Whether `form` is the character's own in the code page, and shows as it: it converts back
// to the same character, and holds no control byte (a stateful code page, as ISO-2022-JP's
// 50220, would put an escape sequence around it).
bool IsExactForm(std::string_view form, std::wstring_view character, UINT codePage) {
    if (form.empty()) return false;
    for (const char byte : form) {
        if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) return false;
    }
    return Widen(form, codePage) == character;
}

// One character of the report in the given code page: an ASCII one as it is (every OEM code
// page has ASCII as it is, CR LF included), any other converted alone, in its exact form, or
// one '?' where the code page lacks it (a surrogate pair too). Windows would put a character
// that the code page lacks in a "best fit", and in code page 437 many a printable character
// best fits a control byte (U+25D9 a line feed, U+2190 an escape), which the name was cleaned
// of. WC_NO_BEST_FIT_CHARS says so for most code pages, but UTF-8, GB18030 (54936), the
// ISO-2022 and ISCII pages, UTF-7 and Symbol fail a call that carries it; its rule is that
// a character that does not convert back to itself has no exact form, which the round trip
// checks for every code page alike, with the flags and default character that every code
// page accepts: none.
void AppendIn(std::string& bytes, std::wstring_view character, UINT codePage) {
    if (character.size() == 1 && character[0] < 0x80) {
        bytes += static_cast<char>(character[0]);
        return;
    }
    char form[16];
    const int length = windows.WideCharToMultiByte(codePage, 0, character.data(),
                                                   static_cast<int>(character.size()), form,
                                                   sizeof form, nullptr, nullptr);
    const std::string_view converted(form, length > 0 ? static_cast<std::size_t>(length) : 0);
    bytes += IsExactForm(converted, character, codePage) ? converted : std::string_view("?");
}

std::string Convert(std::wstring_view text, UINT codePage) {
    std::string bytes;
    while (!text.empty()) {
        const std::size_t units =
            text.size() > 1 && IS_HIGH_SURROGATE(text[0]) && IS_LOW_SURROGATE(text[1]) ? 2 : 1;
        AppendIn(bytes, text.substr(0, units), codePage);
        text.remove_prefix(units);
    }
    return bytes;
}

std::string Utf8(std::wstring_view text) {
    std::string bytes(text.size() * 4, '\0');
    const int length =
        windows.WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                    bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    bytes.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return bytes;
}

// The code page in which the report's bytes will be shown. A console shows them in its own
// output code page, which chcp changes and which is often UTF-8 (65001): bytes of the OEM
// code page would show there as other characters, some of them controls. The same holds for
// a file or a pipe that the report goes to from a console: `type err.txt` shows it at that
// console, and PowerShell decodes a program's output by the console's output code page. Only
// a process with no console (GetConsoleOutputCP fails) gets the OEM code page, the system's
// own.
UINT ReportCodePage() {
    if (const UINT shown = windows.GetConsoleOutputCP(); shown != 0) return shown;
    return windows.GetOEMCP();
}

// Unit i of a console read, whose units stand at the start of `block`, two bytes each.
wchar_t UnitAt(std::span<const char> block, std::size_t i) {
    wchar_t unit = 0;
    std::memcpy(&unit, block.data() + i * sizeof unit, sizeof unit);
    return unit;
}

// A byte for each UTF-16 unit of a console read, in place: unit i becomes byte i or i - 1,
// which lies before unit i + 1. A unit below 0x80 is the byte it is; any other is one byte
// that is not blank, as an OEM code page gives a character beyond ASCII, and no number text
// holds one. A byte order mark as the very first unit is no part of the input, as it is not
// at the start of a file (input.cpp), where it comes as bytes.
std::size_t Narrow(std::span<char> block, std::size_t units) {
    const std::size_t skipped =
        consoleUnread && units > 0 && UnitAt(block, 0) == ByteOrderMark ? 1 : 0;
    consoleUnread = false;
    for (std::size_t i = skipped; i < units; ++i) {
        const wchar_t unit = UnitAt(block, i);
        block[i - skipped] = unit < 0x80 ? static_cast<char>(unit) : NotAscii;
    }
    return units - skipped;
}

// A read that the line filled to the read's size: the console has not taken the rest of
// that line. Wine hands a longer line over in several reads instead, of which only the last
// ends the line.
bool FilledByALine(std::span<const char> block, DWORD got, DWORD units) {
    if (got < units) return false;
    const wchar_t last = UnitAt(block, got - 1);
    return last == L'\n' || last == L'\r';
}

// A console is read with ReadConsoleW, not with ReadFile as everything else is. On Windows 8
// to 11 a ReadFile that Ctrl+C or Ctrl+Break interrupts succeeds with no bytes, as Ctrl+Z
// then Enter does, and the console starts the handler that ends the process only after that
// answer: the run would go on as if the input had ended, and list and report. ReadConsole
// answers an interrupt with no characters and error 995 (on Windows 7 it fails with 995), on
// every version, and hands Ctrl+Z over as the character 26, which ends the input where it
// stands. Its A form, like ReadFile, hands a character beyond ASCII over as a NUL on a
// console whose input code page is 65001 (Windows 10, and 11 before its console host of
// 2023), which would be a blank, so "1ě" would read as 1; its W form hands over what was
// typed. The read asks for half the block in UTF-16 units, so that it stays within the bytes
// of the console's heap that Windows 7 allows.
// A console read that delivers nothing is never the end of input: it waits a moment, in
// which the interrupt's default handler ends the process, and reads again when the process
// lives on (the interrupt was ignored, or handled by another handler). A read that fails
// waits the same moment before its failure is reported: closing the console window ends the
// process from the close event's handler, and a read that failed because of it is not the
// run's failure.
std::optional<Transfer> FromConsole(HANDLE input, std::span<char> block) {
    DWORD got = 0;
    const DWORD units = Clamp(block.size() / sizeof(wchar_t));
    const bool read = windows.ReadConsoleW(input, block.data(), units, &got, nullptr) != 0;
    if (read && got > 0) {
        if (FilledByALine(block, got, units)) return Transfer{0, LineTooLong};
        // A line of a byte order mark alone brings nothing to read yet.
        const std::size_t bytes = Narrow(block, got < units ? got : units);
        if (bytes > 0) return Transfer{bytes, 0};
        return std::nullopt;
    }
    const DWORD error = read ? DWORD{ERROR_OPERATION_ABORTED} : windows.GetLastError();
    windows.Sleep(InterruptWait);
    if (error == ERROR_OPERATION_ABORTED) return std::nullopt;
    return Transfer{0, static_cast<std::int32_t>(error)};
}

// A pipe's writer, as PeekNamedPipe tells: there, gone (the broken pipe), or not to be told
// (Wine's answer for a pipe from outside Wine).
enum class Writer { There, Gone, Unknown };

Writer WriterOf(HANDLE input) {
    DWORD available = 0;
    if (windows.PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) != 0)
        return Writer::There;
    return windows.GetLastError() == ERROR_BROKEN_PIPE ? Writer::Gone : Writer::Unknown;
}

// A file, a pipe, or a character device that is no console (NUL). None of them waits for an
// interrupt: Ctrl+C does not interrupt their reads.
// On Windows a pipe's read of no bytes means only that its writer wrote none (an empty
// message); its end is the broken pipe. A pipe that cannot be asked is taken at its word:
// Wine's pipe from outside Wine reads no bytes at its end. A pipe in nonblocking mode
// (PIPE_NOWAIT, which Git Bash's, MSYS2's and Cygwin's runtimes can leave a pipe they share
// in) fails a read that finds nothing yet with ERROR_NO_DATA: while its writer is there, it
// is tried again after a short wait; one that cannot be asked is reported, since its end
// cannot be told from a writer that is slow.
std::optional<Transfer> FromStream(HANDLE input, std::span<char> block) {
    DWORD got = 0;
    if (windows.ReadFile(input, block.data(), Clamp(block.size()), &got, nullptr)) {
        if (got == 0 && source == Source::Pipe && WriterOf(input) == Writer::There)
            return std::nullopt;
        return Transfer{got, 0};
    }
    const DWORD error = windows.GetLastError();
    // The writing end of a pipe has closed: that is the end of input, not a failure.
    if (error == ERROR_BROKEN_PIPE) return Transfer{0, 0};
    // A message on a message-mode pipe longer than the block: its first part was delivered,
    // and the next read goes on with the rest.
    if (error == ERROR_MORE_DATA && got > 0) return Transfer{got, 0};
    if (error == ERROR_NO_DATA && source == Source::Pipe) {
        const Writer writer = WriterOf(input);
        if (writer == Writer::Gone) return Transfer{0, 0};
        if (writer == Writer::There) {
            windows.Sleep(PipeRetryWait);
            return std::nullopt;
        }
    }
    return Transfer{0, static_cast<std::int32_t>(error)};
}

#if PRUMER_COVERAGE
// A coverage build ends through the C library, whose handlers at exit write its counts, which
// ExitProcess would skip; tests that put their own ExitProcess in the table are not changed.
// As Windows declares ExitProcess: clang takes the attribute for a part of the function's type.
__attribute__((noreturn)) void WINAPI ExitThroughTheLibrary(UINT status) {
    std::exit(static_cast<int>(status));
}

WindowsCalls Calls() {
    WindowsCalls calls;
    calls.ExitProcess = ExitThroughTheLibrary;
    return calls;
}
#else
WindowsCalls Calls() {
    return {};
}
#endif

} // namespace

WindowsCalls windows = Calls();

void StartUp(const char*) {
    source = Source::Other;
    foundInputMode.reset();
    outputPipe = false;
    consoleUnread = true;
}

Opened OpenInput() {
    auto* const input = windows.GetStdHandle(STD_INPUT_HANDLE);
    const auto type = TypeOf(input);
    const auto mode = type ? ConsoleMode(input) : std::nullopt;
    if (mode) {
        source = Source::Console;
        ReadByLines(input, *mode);
    } else if (type && *type == FILE_TYPE_PIPE) {
        source = Source::Pipe;
    } else if (type && *type == FILE_TYPE_DISK) {
        source = Source::Disk;
    }
    return KindOf(type, InputUnusable);
}

// Each read blocks as the first did: a pipe's empty message and an ignored interrupt are
// each an answer of the system's, and the console's comes after a wait.
Transfer Read(std::span<char> block) {
    auto* const input = windows.GetStdHandle(STD_INPUT_HANDLE);
    for (;;) {
        const auto got =
            source == Source::Console ? FromConsole(input, block) : FromStream(input, block);
        if (got) return *got;
    }
}

// A pipe or a console has no file pointer; a file on disk that cannot tell its own is a
// failure.
Offset InputOffset() {
    if (source != Source::Disk) return {};
    auto* const input = windows.GetStdHandle(STD_INPUT_HANDLE);
    LARGE_INTEGER offset;
    if (!windows.SetFilePointerEx(input, LARGE_INTEGER{}, &offset, FILE_CURRENT))
        return {std::nullopt, static_cast<std::int32_t>(windows.GetLastError())};
    return {static_cast<std::uint64_t>(offset.QuadPart), 0};
}

std::int32_t SeekInput(std::uint64_t offset) {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (!windows.SetFilePointerEx(windows.GetStdHandle(STD_INPUT_HANDLE), to, nullptr, FILE_BEGIN))
        return static_cast<std::int32_t>(windows.GetLastError());
    return 0;
}

// A terminal's pipe is a terminal: what is written there goes out statement by statement,
// as at a console, so that each prompt is shown before the read that waits for its answer.
Opened OpenOutput() {
    auto* const output = windows.GetStdHandle(STD_OUTPUT_HANDLE);
    const auto type = TypeOf(output);
    outputPipe = type == FILE_TYPE_PIPE;
    if (outputPipe && IsTerminal(output)) return {StreamKind::Device, 0};
    return KindOf(type, OutputUnusable);
}

// One write that moves at least one byte, or fails. A pipe in nonblocking mode whose
// reader's buffer is full takes nothing and says so by success: it is tried again after a
// short wait, as a pipe in blocking mode would wait. Anywhere else a write that takes
// nothing would take nothing again: it is a failure.
Transfer WriteSome(HANDLE handle, std::span<const char> bytes, bool pipe) {
    for (;;) {
        DWORD done = 0;
        if (!windows.WriteFile(handle, bytes.data(), Clamp(bytes.size()), &done, nullptr))
            return {0, static_cast<std::int32_t>(windows.GetLastError())};
        if (done > 0) return {done, 0};
        if (!pipe) return {0, ERROR_WRITE_FAULT};
        windows.Sleep(PipeRetryWait);
    }
}

Transfer Write(std::span<const char> bytes) {
    return WriteSome(windows.GetStdHandle(STD_OUTPUT_HANDLE), bytes, outputPipe);
}

// The report is written whole, as standard output is, or until a write fails. A terminal's
// pipe shows it in UTF-8, the charset of Git Bash's and MSYS2's mintty.
void WriteError(std::string_view text) {
    auto* const error = windows.GetStdHandle(STD_ERROR_HANDLE);
    if (!Usable(error)) return;
    const bool pipe = windows.GetFileType(error) == FILE_TYPE_PIPE;
    const UINT codePage = pipe && IsTerminal(error) ? CP_UTF8 : ReportCodePage();
    const std::string report = Convert(Widen(text, CP_UTF8), codePage);
    std::string_view rest = report;
    while (!rest.empty()) {
        const auto done = WriteSome(error, rest, pipe);
        if (done.error != 0) return;
        rest.remove_prefix(done.count);
    }
}

std::string_view ModuleName() {
    static wchar_t path[PathMax];
    static std::string name;
    const DWORD length = windows.GetModuleFileNameW(nullptr, path, PathMax);
    std::wstring_view full(path, length < PathMax ? length : 0);
    if (const auto slash = full.rfind(L'\\'); slash != std::wstring_view::npos)
        full.remove_prefix(slash + 1);
    name = Utf8(full);
    return name;
}

std::uintptr_t ImageBase() {
    return reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
}

void Exit(int status) {
    PutModeBack();
    windows.ExitProcess(static_cast<UINT>(status));
    // The table's entry loses ExitProcess's promise never to return.
    __builtin_trap();
}

} // namespace sys
