// A terminal's pipes: Git Bash's, MSYS2's and Cygwin's terminal (mintty) hands a native
// program pipes for its streams, which are told from any other pipe by their names.

#include "console/windows/layer.hpp"

#include <cstddef>
#include <cstring>
#include <string_view>

namespace sys {
namespace {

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

} // namespace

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

} // namespace sys
