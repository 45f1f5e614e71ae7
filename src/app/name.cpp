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

// C0, DEL and C1 (U+0080 to U+009F, which some terminals act on as on an escape).
bool IsControl(std::string_view character) {
    const unsigned lead = Byte(character, 0);
    return lead < 0x20 || lead == 0x7F || (lead == 0xC2 && Byte(character, 1) <= 0x9F);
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
