#include "console/console.hpp"
#include "console/number.hpp"
#include "console/scan.hpp"
#include "console/startup.hpp"
#include "console/system.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace console {
namespace {

// One read per block: a larger block costs resident memory in every run, a smaller one a
// system call more for every 64 KiB of input.
constexpr std::size_t BlockSize = std::size_t{64} * 1024;

// A console on Windows 7 takes a read's buffer from a heap of 64 KiB that it shares
// (ReadConsole's documentation), and refuses a read of 65,536 characters with
// ERROR_NOT_ENOUGH_MEMORY (FirebirdSQL's tracker, #8690, where one of 31,231 passed): a
// character device is asked for at most 32 KiB, half that heap, which at a console is 16,384
// UTF-16 units. A console takes no longer line than its read, so this is its line's limit;
// a longer line just takes more reads where the console keeps the rest. A terminal hands
// over a line per read anyway.
constexpr std::size_t DeviceReadMax = std::size_t{32} * 1024;

// What Notepad and Windows PowerShell 5.1 can put in front of UTF-8 text: a byte order mark,
// which at the very start of the input is no part of the first number. Anywhere else these
// bytes are what they are, bytes of no number.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

struct Input {
    std::size_t pos = 0;
    std::size_t end = 0;
    std::size_t readMax = BlockSize;
    bool opened = false;
    bool ended = false;  // final: no read after it; what is held from pos on is never taken
    bool failed = false; // a read of this statement failed: no more reads until it is checked
    std::optional<std::uint64_t> start; // a file's offset at the first read
    std::uint64_t read = 0;             // bytes read in all
};

Input input;

// In the program's zeroed data, on a page of its own: a short input touches only its first
// page, and the pages never touched cost nothing.
alignas(4096) char block[BlockSize];

std::string_view Held() {
    return {block + input.pos, input.end - input.pos};
}

// Asks what standard input is, once, before its first read. A file's offset is asked too:
// without it the read-ahead could not be given back at the end, and the rest of the file
// would be lost for the next reader, unseen. Either failure is left pending, and ends the
// input.
bool Open() {
    input.opened = true;
    const auto opened = sys::OpenInput();
    std::int32_t error = opened.error;
    if (error == 0 && opened.kind == sys::StreamKind::Device) input.readMax = DeviceReadMax;
    if (error == 0 && opened.kind == sys::StreamKind::Stream) {
        const auto offset = sys::InputOffset();
        input.start = offset.at;
        error = offset.error;
    }
    if (error == 0) return true;
    SetPending(error);
    input.ended = true;
    return false;
}

// Makes more input available. False at the end of input, and after a failed read, whose
// code is left pending: the rest of that statement takes it as the end of input without
// asking the system again, so that the report neither waits for a slow writer nor takes a
// line of its. Once the failure has been checked, the next read tries again.
bool Fill() {
    if (input.ended || input.failed) return false;
    if (input.pos < input.end) return true;
    if (!input.opened && !Open()) return false;
    const auto got = sys::Read({block, input.readMax});
    if (got.error != 0) {
        input.failed = true;
        SetPending(got.error);
        return false;
    }
    input.pos = 0;
    input.end = got.count;
    input.read += got.count;
    input.ended = got.count == 0;
    return !input.ended;
}

// Ctrl+Z ends the input where it stands: neither it nor anything after it is ever taken.
void EndHere() {
    input.ended = true;
}

// Passes over blank bytes; true when a byte of a number text is next.
bool SkipBlanks() {
    while (Fill()) {
        const auto held = Held();
        const auto at = scan::FindFirst<scan::NonBlankOrEnd>(held);
        input.pos += at;
        if (at < held.size()) {
            if (held[at] != scan::EndOfInputByte) return true;
            EndHere();
        }
    }
    return false;
}

// Takes a byte order mark at the very start of the input, before its first read, as far as
// it goes there. When the input goes on otherwise, or ends, the part taken is returned: those
// bytes begin the first number text, as they would without the mark's rule.
std::string_view TakeByteOrderMark() {
    if (input.opened) return {};
    std::size_t taken = 0;
    while (taken < ByteOrderMark.size() && Fill() && Held().front() == ByteOrderMark[taken]) {
        ++input.pos;
        ++taken;
    }
    return taken == ByteOrderMark.size() ? std::string_view{} : ByteOrderMark.substr(0, taken);
}

} // namespace

void StartInput() {
    input = Input{};
}

void EndInputStatement() {
    input.failed = false;
}

std::optional<std::int32_t> ReadInteger() {
    NumberText text;
    if (const auto brokenMark = TakeByteOrderMark(); !brokenMark.empty()) {
        Feed(text, brokenMark);
    } else if (!SkipBlanks()) {
        return std::nullopt;
    }
    while (text.stage != NumberText::Stage::Done && Fill())
        input.pos += Feed(text, Held());
    if (const auto value = Finish(text)) return value;
    // A text that a failed read cut short is that read's failure, whatever it holds so far.
    if (!input.failed) SetPending(InvalidNumber);
    return 0;
}

void GiveBackUnread() {
    // The offset is set outright, not moved back over the unread bytes: when standard output
    // is the same open file, the run's own writes have moved it too. A failure would leave
    // the next reader to start at the wrong place, silently: it is an I/O error of the run.
    if (!input.start) return;
    if (const auto error = sys::SeekInput(*input.start + input.read - (input.end - input.pos)))
        SetPending(error);
}

void SkipRestOfLine() {
    // A carriage return needs no rule of its own here: after one, a line feed ends the
    // line, Ctrl+Z the input, and any other byte is discarded like the rest.
    while (Fill()) {
        const auto held = Held();
        const auto at = scan::FindFirst<scan::LineEndOrEnd>(held);
        input.pos += at;
        if (at == held.size()) continue;
        if (held[at] == scan::EndOfInputByte) return EndHere();
        ++input.pos;
        return;
    }
}

} // namespace console
