// The console: its reads, its input mode, and the interrupt's handler that puts the mode back.

#include "console/windows/layer.hpp"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <optional>

namespace sys {
namespace {

// What a UTF-16 unit of a console read beyond ASCII becomes: a byte that is no blank.
constexpr char NotAscii = '\x80';

// What a byte order mark at the start of a console's input comes as.
constexpr wchar_t ByteOrderMark = 0xFEFF;

// The console's input mode as the program found it, and whether the program has changed it
// (or is about to): the mode is the console's, shared with every program at it, so it is put
// back before the end. The interrupt's handler reads both on a thread of the system's: the
// mode is set before the handler is added, and never changes.
DWORD foundInputMode = 0;
std::atomic<bool> modeChanged{false};
// Nothing has been read from a console yet.
bool consoleUnread = true;

// Ctrl+C and Ctrl+Break end the process through the default handler, which skips the
// program's own end, so the console's mode is put back here first; FALSE hands the event on
// to that handler, which ends the process with the system's own status. A console that is
// closing needs nothing back.
BOOL WINAPI GiveTheConsoleBack(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) PutModeBack();
    return FALSE;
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

// A read that a line filled to the read's size, its CR LF last: the classic console host
// (Windows 7 to 11's before its rewrite of 2023) takes no more of a line than the read's size
// less two characters, then CR LF, and the rest of a longer line is lost; a line of exactly
// that length looks the same. The console host of 2023 (microsoft/terminal's
// readDataCooked.cpp, whose line has no bound and keeps what does not fit the read with
// SavePendingInput) and Wine's hand a longer line over in several reads instead, which end
// otherwise: a read that ends in a CR without its LF, which the classic host never hands
// over, is a line that goes on.
bool FilledByALine(std::span<const char> block, DWORD got, DWORD units) {
    return got == units && got >= 2 && UnitAt(block, got - 2) == L'\r' &&
           UnitAt(block, got - 1) == L'\n';
}

} // namespace

void StartConsole() {
    foundInputMode = 0;
    modeChanged = false;
    consoleUnread = true;
}

// Only a console has an input mode.
std::optional<DWORD> ConsoleMode(HANDLE handle) {
    DWORD mode = 0;
    if (windows.GetConsoleMode(handle, &mode) == 0) return std::nullopt;
    return mode;
}

void PutModeBack() {
    if (modeChanged) windows.SetConsoleMode(windows.GetStdHandle(STD_INPUT_HANDLE), foundInputMode);
}

// A console that another program left without line input would hand over each key as it is
// typed, Enter as a CR alone, and echo nothing: reading lines there would wait for ever. One
// left with virtual-terminal input on would hand the arrow keys over as escape sequences. If
// the mode cannot be set, the reads go on in the mode there is, which putting it back leaves
// as it is.
// The handler that puts the mode back goes in before the mode is changed, so that no
// interrupt can come between the two and leave the console as the program set it; one that
// comes before the change puts back the mode as it still is. Were the handler refused, an
// interrupt would leave the console so, as before there was one.
void ReadByLines(HANDLE input, DWORD mode) {
    const DWORD wanted = (mode | LineInputModes) & ~VirtualTerminalInput;
    if (wanted == mode) return;
    foundInputMode = mode;
    (void)windows.SetConsoleCtrlHandler(GiveTheConsoleBack, TRUE);
    modeChanged = true;
    (void)windows.SetConsoleMode(input, wanted);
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

} // namespace sys
