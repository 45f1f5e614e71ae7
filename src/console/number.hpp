#pragma once
// Conversion of a number text as its bytes stream in. Leading zeros are counted out, not
// kept, so a text of any length converts in constant memory.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

struct NumberText {
    enum class Stage : std::uint8_t {
        Sign,          // nothing taken yet
        Prefix,        // after the sign: a hexadecimal prefix or the first digit
        ZeroOrPrefix,  // a lone 0 so far, which an x or X turns into the prefix 0x
        FirstHexDigit, // after a prefix, which needs a digit
        Zeros,         // leading zeros
        Digits,        // significant digits
        Done,          // ended by a blank, or invalid
    };
    static constexpr std::size_t MaxDigits = 10; // 2147483648 has ten; FFFFFFFF has eight

    Stage stage = Stage::Sign;
    bool negative = false;
    bool hex = false;
    bool invalid = false;
    std::uint8_t length = 0;
    char digits[MaxDigits] = {};
};

// Takes the bytes of `bytes` that belong to the text and returns how many it took. The text
// is over (stage Done) when a blank byte ends it, which is left untaken, or when it can no
// longer be valid; then the rest of its bytes are left to whoever reads on.
std::size_t Feed(NumberText& text, std::string_view bytes);

// The value of the text fed so far, taken as complete; nothing if it is not a valid number.
std::optional<std::int32_t> Finish(const NumberText& text);

} // namespace console
