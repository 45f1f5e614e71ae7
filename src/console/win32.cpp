// The console layer's system calls on Windows.
//
// Everything the program writes to standard output is ASCII, which every ANSI code page
// maps to itself, so its bytes go to WriteFile as they are. Only the failure report can hold
// other characters (in the executable's name), and it is converted to the code page in which
// standard error's bytes will be shown.
//
// Every Windows call goes through the table of win32.hpp, so that the tests can answer each
// one as Windows 7 and as Windows 8 to 11 do.

#include "console/win32.hpp"

#include "console/system.hpp"

#include <optional>
#include <string>

namespace sys {
namespace {

// The longest path Windows allows, with its terminating null, in UTF-16 units: a long path
// (\\?\...) goes far past MAX_PATH.
constexpr DWORD PathMax = 32768;

// What standard input is, as its first read found it: each is read in its own way, and only
// a file on disk has an offset.
enum class Source { Console, Pipe, Disk, Other };
Source source = Source::Other;

bool Usable(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return windows.GetConsoleMode(handle, &mode) != 0;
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

std::wstring Widen(std::string_view text) {
    std::wstring wide(text.size(), L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           wide.data(), static_cast<int>(wide.size()));
    wide.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return wide;
}

// One character of the report in the given code page: an ASCII one as it is (every OEM code
// page has ASCII as it is, CR LF included), any other converted alone. Windows would put a
// character that the code page lacks in a "best fit", and in code page 437 many a printable
// character best fits a control byte (U+25D9 a line feed, U+2190 an escape), which the name
// was cleaned of: so without best fit, and a character with no exact form there is one '?',
// a surrogate pair too. UTF-8 has every character, and takes no such flags.
void AppendIn(std::string& bytes, std::wstring_view character, UINT codePage) {
    if (character.size() == 1 && character[0] < 0x80) {
        bytes += static_cast<char>(character[0]);
        return;
    }
    char form[8];
    BOOL defaulted = FALSE;
    const bool utf8 = codePage == CP_UTF8;
    const int length =
        WideCharToMultiByte(codePage, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, character.data(),
                            static_cast<int>(character.size()), form, sizeof form,
                            utf8 ? nullptr : "?", utf8 ? nullptr : &defaulted);
    const std::string_view converted(form, length > 0 ? static_cast<std::size_t>(length) : 0);
    bytes += converted.empty() || defaulted ? std::string_view("?") : converted;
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
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                            static_cast<int>(bytes.size()), nullptr, nullptr);
    bytes.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return bytes;
}

// The code page in which standard error's bytes are shown. A console shows them in its own
// output code page, which chcp changes and which is often UTF-8 (65001): bytes of the OEM
// code page would show there as other characters, some of them controls. A file or a pipe
// gets the OEM code page, which a console of the system's settings shows.
UINT ReportCodePage(HANDLE error) {
    if (IsConsole(error)) {
        if (const UINT shown = windows.GetConsoleOutputCP(); shown != 0) return shown;
    }
    return windows.GetOEMCP();
}

// A console is read with ReadConsoleA, not with ReadFile as everything else is. On Windows 8
// to 11 a ReadFile that Ctrl+C or Ctrl+Break interrupts succeeds with no bytes, as Ctrl+Z
// then Enter does, and the console starts the handler that ends the process only after that
// answer: the run would go on as if the input had ended, and list and report. ReadConsoleA
// answers an interrupt with no characters and error 995 (on Windows 7 it fails with 995), on
// every version, and hands Ctrl+Z over as the byte 26, which ends the input where it stands.
// So a console read that delivers nothing is never the end of input: it waits a moment, in
// which the interrupt's default handler ends the process, and reads again when the process
// lives on (the interrupt was ignored, or handled by another handler). A read that fails
// waits the same moment before its failure is reported: closing the console window ends the
// process from the close event's handler, and a read that failed because of it is not the
// run's failure.
std::optional<Transfer> FromConsole(HANDLE input, std::span<char> block) {
    DWORD got = 0;
    const bool read =
        windows.ReadConsoleA(input, block.data(), Clamp(block.size()), &got, nullptr) != 0;
    if (read && got > 0) return Transfer{got, 0};
    const DWORD error = read ? DWORD{ERROR_OPERATION_ABORTED} : windows.GetLastError();
    windows.Sleep(InterruptWait);
    if (error == ERROR_OPERATION_ABORTED) return std::nullopt;
    return Transfer{0, static_cast<std::int32_t>(error)};
}

// After a read of no bytes from a pipe: whether its writer has gone. On Windows a read of no
// bytes means only that the writer wrote none (an empty message); its end is the broken pipe.
// A pipe that cannot be asked (Wine's for a pipe from outside Wine, whose end reads as no
// bytes) is taken at its word: the end.
bool WriterGone(HANDLE input) {
    DWORD available = 0;
    return windows.PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) == 0;
}

// A file, a pipe, or a character device that is no console (NUL). None of them waits for an
// interrupt: Ctrl+C does not interrupt their reads.
std::optional<Transfer> FromStream(HANDLE input, std::span<char> block) {
    DWORD got = 0;
    if (windows.ReadFile(input, block.data(), Clamp(block.size()), &got, nullptr)) {
        if (got == 0 && source == Source::Pipe && !WriterGone(input)) return std::nullopt;
        return Transfer{got, 0};
    }
    const DWORD error = windows.GetLastError();
    // The writing end of a pipe has closed: that is the end of input, not a failure.
    if (error == ERROR_BROKEN_PIPE) return Transfer{0, 0};
    // A message on a message-mode pipe longer than the block: its first part was delivered,
    // and the next read goes on with the rest.
    if (error == ERROR_MORE_DATA && got > 0) return Transfer{got, 0};
    return Transfer{0, static_cast<std::int32_t>(error)};
}

} // namespace

WindowsCalls windows;

void StartUp(const char*) {
    source = Source::Other;
}

Opened OpenInput() {
    auto* const input = windows.GetStdHandle(STD_INPUT_HANDLE);
    const auto type = TypeOf(input);
    if (type && IsConsole(input)) {
        source = Source::Console;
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

Opened OpenOutput() {
    return KindOf(TypeOf(windows.GetStdHandle(STD_OUTPUT_HANDLE)), OutputUnusable);
}

Transfer Write(std::span<const char> bytes) {
    DWORD done = 0;
    if (!windows.WriteFile(windows.GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(),
                           Clamp(bytes.size()), &done, nullptr))
        return {0, static_cast<std::int32_t>(windows.GetLastError())};
    if (done == 0) return {0, ERROR_WRITE_FAULT};
    return {done, 0};
}

void WriteError(std::string_view text) {
    auto* const error = windows.GetStdHandle(STD_ERROR_HANDLE);
    if (!Usable(error)) return;
    const std::string report = Convert(Widen(text), ReportCodePage(error));
    DWORD done = 0;
    windows.WriteFile(error, report.data(), static_cast<DWORD>(report.size()), &done, nullptr);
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
    windows.ExitProcess(static_cast<UINT>(status));
    // The table's entry loses ExitProcess's promise never to return.
    __builtin_trap();
}

} // namespace sys
