// The process: its start, the name and image of its executable, and its end; and the table
// of Windows calls that the whole layer makes.

#include "console/windows/layer.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace sys {
namespace {

// The longest path Windows allows, with its terminating null, in UTF-16 units: a long path
// (\\?\...) goes far past MAX_PATH.
constexpr DWORD PathMax = 32768;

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
    StartStreams();
    StartConsole();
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
