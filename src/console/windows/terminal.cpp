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

// Git Bash's, MSYS2's and Cygwin's terminal (mintty), without a pseudo console, starts a
// native program without a console of its own: its standard streams are named pipes, whose
// names say that they are the terminal's, \msys-<hex>-pty<N>-... (cygwin- in place of msys-
// under Cygwin), and which of the runtime's pipes. The runtime's pty code (fhandler_tty.cc)
// names them so:
// - up to Cygwin 3.1 (Git for Windows and MSYS2 before 2021), ...-from-master for input and
//   ...-to-master for output and error; the runtime's forwarding thread passes the bytes a
//   native program writes there on to the terminal as they are;
// - since Cygwin 3.2.0 (the runtime's commit "Cygwin: pty: Rename input/output named pipes",
//   March 2021) those names are its own programs', and a native program gets
//   ...-from-master-nat and ...-to-master-nat; the forwarding thread converts what a native
//   program writes there from the output code page of the program's hidden console
//   (GetConsoleOutputCP) to the terminal's charset, and setup_locale sets that console's code
//   pages to the terminal's charset when it makes it.
TerminalPipe TerminalPipeNamed(std::wstring_view name) {
    if (!(TakeText(name, L"\\") && (TakeText(name, L"msys-") || TakeText(name, L"cygwin-")) &&
          TakeRun(name, IsHexDigit) && TakeText(name, L"-pty") && TakeRun(name, IsDigit) &&
          (TakeText(name, L"-to-master") || TakeText(name, L"-from-master"))))
        return TerminalPipe::None;
    if (name.empty()) return TerminalPipe::PassedOn;
    return name == L"-nat" ? TerminalPipe::Converted : TerminalPipe::None;
}

} // namespace

// Whether a pipe is such a terminal's, by the name GetFileInformationByHandleEx gives it. A
// name too long for the room here is some other pipe's, and a pipe that cannot be asked is
// taken for what it is, a pipe.
TerminalPipe TerminalPipeOf(HANDLE pipe) {
    constexpr std::size_t NameMax = 128;
    constexpr std::size_t NameAt = offsetof(FILE_NAME_INFO, FileName);
    alignas(FILE_NAME_INFO) unsigned char info[NameAt + NameMax * sizeof(wchar_t)] = {};
    if (windows.GetFileInformationByHandleEx(pipe, FileNameInfo, info, sizeof info) == 0)
        return TerminalPipe::None;
    DWORD bytes = 0;
    std::memcpy(&bytes, info + offsetof(FILE_NAME_INFO, FileNameLength), sizeof bytes);
    if (bytes > NameMax * sizeof(wchar_t)) return TerminalPipe::None;
    wchar_t name[NameMax];
    std::memcpy(name, info + NameAt, bytes);
    return TerminalPipeNamed({name, bytes / sizeof(wchar_t)});
}

} // namespace sys
