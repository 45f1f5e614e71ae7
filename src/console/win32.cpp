// The console layer's system calls on Windows.
//
// Everything the program writes to standard output is ASCII, which every ANSI code page
// maps to itself, so its bytes go to WriteFile as they are. Only the failure report can hold
// other characters (in the executable's name), and it is converted to the OEM code page.

#include "console/system.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

namespace sys {
namespace {

// The longest path Windows allows, with its terminating null, in UTF-16 units: a long path
// (\\?\...) goes far past MAX_PATH.
constexpr DWORD PathMax = 32768;

// How long, in milliseconds, an aborted read gives the interrupt's handler to end the process.
constexpr DWORD InterruptWait = 1000;

bool Usable(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Asked once per stream; no handle, or a type that cannot be told, makes it unusable.
Opened Open(HANDLE handle, std::int32_t unusable) {
    if (!Usable(handle)) return {StreamKind::Stream, unusable};
    const DWORD type = GetFileType(handle);
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR)
        return {StreamKind::Stream, unusable};
    return {type == FILE_TYPE_CHAR ? StreamKind::Device : StreamKind::Stream, 0};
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

// One character of the report in the OEM code page: an ASCII one as it is (every OEM code
// page has ASCII as it is, CR LF included), any other converted alone. Windows would put a
// character that the code page lacks in a "best fit", and in code page 437 many a printable
// character best fits a control byte (U+25D9 a line feed, U+2190 an escape), which the name
// was cleaned of: so without best fit, and a character with no exact form there is one '?',
// a surrogate pair too. UTF-8 has every character, and takes no such flags.
void AppendOem(std::string& bytes, std::wstring_view character, UINT codePage) {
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

std::string ToOem(std::wstring_view text) {
    const UINT codePage = GetOEMCP();
    std::string bytes;
    while (!text.empty()) {
        const std::size_t units =
            text.size() > 1 && IS_HIGH_SURROGATE(text[0]) && IS_LOW_SURROGATE(text[1]) ? 2 : 1;
        AppendOem(bytes, text.substr(0, units), codePage);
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

} // namespace

void StartUp(const char*) {}

Opened OpenInput() {
    return Open(GetStdHandle(STD_INPUT_HANDLE), InputUnusable);
}

Transfer Read(std::span<char> block) {
    DWORD got = 0;
    if (ReadFile(GetStdHandle(STD_INPUT_HANDLE), block.data(), Clamp(block.size()), &got, nullptr))
        return {got, 0};
    const DWORD error = GetLastError();
    // The writing end of a pipe has closed: that is the end of input, not a failure.
    if (error == ERROR_BROKEN_PIPE) return {0, 0};
    // A message on a message-mode pipe longer than the block: its first part was delivered,
    // and the next read goes on with the rest.
    if (error == ERROR_MORE_DATA && got > 0) return {got, 0};
    return {0, static_cast<std::int32_t>(error)};
}

// Ctrl+C at a console aborts the read while the system's default handler ends the process
// from a thread of its own: a moment's wait lets it end the run as it should, with no report
// of an I/O error that was the interrupt.
void AfterFailedRead(std::int32_t error) {
    if (error == ERROR_OPERATION_ABORTED) Sleep(InterruptWait);
}

// A pipe or a console has no file pointer; a file on disk that cannot tell its own is a
// failure.
Offset InputOffset() {
    auto* const input = GetStdHandle(STD_INPUT_HANDLE);
    if (GetFileType(input) != FILE_TYPE_DISK) return {};
    LARGE_INTEGER offset;
    if (!SetFilePointerEx(input, LARGE_INTEGER{}, &offset, FILE_CURRENT))
        return {std::nullopt, static_cast<std::int32_t>(GetLastError())};
    return {static_cast<std::uint64_t>(offset.QuadPart), 0};
}

std::int32_t SeekInput(std::uint64_t offset) {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(GetStdHandle(STD_INPUT_HANDLE), to, nullptr, FILE_BEGIN))
        return static_cast<std::int32_t>(GetLastError());
    return 0;
}

Opened OpenOutput() {
    return Open(GetStdHandle(STD_OUTPUT_HANDLE), OutputUnusable);
}

Transfer Write(std::span<const char> bytes) {
    DWORD done = 0;
    if (!WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), Clamp(bytes.size()), &done,
                   nullptr))
        return {0, static_cast<std::int32_t>(GetLastError())};
    if (done == 0) return {0, ERROR_WRITE_FAULT};
    return {done, 0};
}

void WriteError(std::string_view text) {
    auto* const error = GetStdHandle(STD_ERROR_HANDLE);
    if (!Usable(error)) return;
    const std::string report = ToOem(Widen(text));
    DWORD done = 0;
    WriteFile(error, report.data(), static_cast<DWORD>(report.size()), &done, nullptr);
}

std::string_view ModuleName() {
    static wchar_t path[PathMax];
    static std::string name;
    const DWORD length = GetModuleFileNameW(nullptr, path, PathMax);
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
    ExitProcess(static_cast<UINT>(status));
}

} // namespace sys
