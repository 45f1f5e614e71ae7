#include "app/name.hpp"

namespace {

unsigned char Byte(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
}

// The length of the UTF-8 character that `text` starts with; 0 for a byte that begins no
// valid sequence (RFC 3629: no overlong form, no surrogate, nothing past U+10FFFF).
std::size_t CharacterLength(std::string_view text) {
    const unsigned lead = Byte(text, 0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned low = 0x80; // the range of the second byte
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || Byte(text, 1) < low || Byte(text, 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (Byte(text, i) < 0x80 || Byte(text, i) > 0xBF) return 0;
    }
    return length;
}

// The code point of a valid UTF-8 character.
char32_t CodePoint(std::string_view character) {
    constexpr unsigned LeadBits[] = {0x7F, 0x1F, 0x0F, 0x07}; // by the character's length
    char32_t point = Byte(character, 0) & LeadBits[character.size() - 1];
    for (std::size_t i = 1; i < character.size(); ++i)
        point = point << 6 | (Byte(character, i) & 0x3F);
    return point;
}

// What changes how a terminal shows the rest of the line, or breaks it: C0, DEL and C1
// (U+0080 to U+009F, which some terminals act on as on an escape); Unicode's bidirectional
// controls, which reorder the text after them in a terminal that knows of them (U+061C,
// U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069); its line and paragraph separators
// (U+2028, U+2029).
bool IsControl(std::string_view character) {
    const char32_t point = CodePoint(character);
    return point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == 0x061C || point == 0x200E ||
           point == 0x200F || (point >= 0x2028 && point <= 0x202E) ||
           (point >= 0x2066 && point <= 0x2069);
}

} // namespace

Text<ShownNameBytes> ShownName(std::string_view name, std::string_view fallback) {
    Text<ShownNameBytes> shown;
    for (std::size_t characters = 0; !name.empty() && characters < ShownNameMax; ++characters) {
        const std::size_t length = CharacterLength(name);
        const auto character = name.substr(0, length == 0 ? 1 : length);
        shown << (length == 0 || IsControl(character) ? std::string_view("?") : character);
        name.remove_prefix(character.size());
    }
    if (shown.size == 0) shown << fallback;
    return shown;
}
