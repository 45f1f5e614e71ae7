// Code pages and the failure report. Everything the program writes to standard output is
// ASCII, which every ANSI code page maps to itself, so its bytes go to WriteFile as they
// are. Only the failure report can hold other characters (in the executable's name), and it
// is converted to the code page in which its bytes will be shown.

#include "console/windows/layer.hpp"

#include <string>
#include <string_view>

namespace sys {
namespace {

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

} // namespace

std::string Utf8(std::wstring_view text) {
    std::string bytes(text.size() * 4, '\0');
    const int length =
        windows.WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                    bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    bytes.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return bytes;
}

// The report is written whole, as standard output is, or until a write fails. A terminal's
// pipe whose bytes its runtime passes on as they are shows it in UTF-8, the default charset of
// Git Bash's and MSYS2's mintty: those runtimes (Cygwin 3.1 and older) set the program's
// console to no code page of the terminal's (3.1's setup_locale sets the locale's OEM code
// page, and later only with a pseudo console). One whose bytes the runtime converts from the
// console's output code page gets it in that code page, as anything else from a console does.
void WriteError(std::string_view text) {
    auto* const error = windows.GetStdHandle(STD_ERROR_HANDLE);
    if (!Usable(error)) return;
    const bool pipe = windows.GetFileType(error) == FILE_TYPE_PIPE;
    const bool passedOn = pipe && TerminalPipeOf(error) == TerminalPipe::PassedOn;
    const UINT codePage = passedOn ? CP_UTF8 : ReportCodePage();
    const std::string report = Convert(Widen(text, CP_UTF8), codePage);
    std::string_view rest = report;
    while (!rest.empty()) {
        const auto done = WriteSome(error, rest, pipe);
        if (done.error != 0) return;
        rest.remove_prefix(done.count);
    }
}

} // namespace sys
