#include "console/number.hpp"

#include "console/scan.hpp"

#include <charconv>

namespace console {
namespace {

using Stage = NumberText::Stage;

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}
bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
    return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsDigitOf(const NumberText& text, char c) {
    return text.hex ? IsHexDigit(c) : IsDecimalDigit(c);
}

void Stop(NumberText& text, bool invalid) {
    text.invalid = invalid;
    text.stage = Stage::Done;
}

void Keep(NumberText& text, char digit) {
    const std::size_t limit = text.hex ? 8 : NumberText::MaxDigits;
    if (text.length == limit) return Stop(text, true);
    text.digits[text.length++] = digit;
    text.stage = Stage::Digits;
}

void StartHex(NumberText& text) {
    text.hex = true;
    text.stage = Stage::FirstHexDigit;
}

// A digit, or the blank that ends the text; anything else makes it invalid.
void TakeDigit(NumberText& text, char c) {
    if (IsDigitOf(text, c)) return Keep(text, c);
    Stop(text, !IsBlank(c));
}

// A stage that only decides what the byte is for hands it on to the next stage: at most three
// calls deep, since each hand-on moves to a later stage.
void Step(NumberText& text, char c) { // NOLINT(misc-no-recursion): bounded, see above
    switch (text.stage) {
    case Stage::Sign:
        text.stage = Stage::Prefix;
        if (c == '+' || c == '-') {
            text.negative = c == '-';
            return;
        }
        return Step(text, c);
    case Stage::Prefix:
        if (c == '$' || c == 'x' || c == 'X') return StartHex(text);
        if (c == '0') {
            text.stage = Stage::ZeroOrPrefix;
            return;
        }
        if (IsDecimalDigit(c)) return Keep(text, c);
        return Stop(text, true);
    case Stage::ZeroOrPrefix:
        if (c == 'x' || c == 'X') return StartHex(text);
        text.stage = Stage::Zeros;
        return Step(text, c);
    case Stage::FirstHexDigit:
        if (!IsHexDigit(c)) return Stop(text, true);
        text.stage = Stage::Zeros;
        return Step(text, c);
    case Stage::Zeros:
        if (c == '0') return;
        return TakeDigit(text, c);
    case Stage::Digits:
        return TakeDigit(text, c);
    case Stage::Done:
        return;
    }
}

std::optional<std::int32_t> Convert(const NumberText& text) {
    std::uint64_t magnitude = 0;
    std::from_chars(text.digits, text.digits + text.length, magnitude, text.hex ? 16 : 10);
    if (text.hex) {
        // Eight hexadecimal digits are the 32 bits of a two's-complement value.
        auto bits = static_cast<std::uint32_t>(magnitude);
        if (text.negative) bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }
    const std::uint64_t limit = text.negative ? 2147483648u : 2147483647u;
    if (magnitude > limit) return std::nullopt;
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(text.negative ? -value : value);
}

} // namespace

std::size_t Feed(NumberText& text, std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && text.stage != Stage::Done) {
        if (text.stage == Stage::Zeros) {
            i = scan::FindFirst<scan::NonZeroDigit>(bytes, i);
            if (i == bytes.size()) break;
        }
        Step(text, bytes[i]);
        if (text.stage != Stage::Done) ++i;
    }
    return i;
}

std::optional<std::int32_t> Finish(const NumberText& text) {
    // Nothing, a sign alone or a prefix alone has no digit.
    const bool noDigit = text.stage == Stage::Sign || text.stage == Stage::Prefix ||
                         text.stage == Stage::FirstHexDigit;
    if (noDigit || text.invalid) return std::nullopt;
    return Convert(text);
}

} // namespace console
