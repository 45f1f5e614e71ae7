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

std::string Narrow(std::wstring_view text, UINT codePage) {
    std::string bytes(text.size() * 4, '\0');
    const int length =
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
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
    return {0, static_cast<std::int32_t>(error)};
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
    const std::string report = Narrow(Widen(text), CP_OEMCP);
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
    name = Narrow(full, CP_UTF8);
    return name;
}

std::uintptr_t ImageBase() {
    return reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
}

void Exit(int status) {
    ExitProcess(static_cast<UINT>(status));
}

} // namespace sys
