// The program's name as the failure report shows it, against a plain reference that decodes
// each UTF-8 character to its code point and judges that.

#include "app/name.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The length and code point of the character `text` starts with; a length of 0 when its
// bytes are no UTF-8.
std::pair<std::size_t, std::uint32_t> Decode(std::string_view text) {
    const auto byte = [text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::size_t length = byte(0) < 0x80       ? 1
                               : byte(0) >> 5 == 6  ? 2
                               : byte(0) >> 4 == 14 ? 3
                               : byte(0) >> 3 == 30 ? 4
                                                    : 0;
    if (length == 0 || text.size() < length) return {0, 0};
    std::uint32_t point = length == 1 ? byte(0) : byte(0) & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (byte(i) >> 6 != 2) return {0, 0};
        point = point << 6 | (byte(i) & 0x3Fu);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return {0, 0};
    return {length, point};
}

// The code points shown as '?': C0, DEL and C1, and Unicode's bidirectional controls and
// separators.
bool Hidden(std::uint32_t point) {
    constexpr std::pair<std::uint32_t, std::uint32_t> ranges[] = {
        {0x0, 0x1F},      {0x7F, 0x9F},     {0x61C, 0x61C},
        {0x200E, 0x200F}, {0x2028, 0x202E}, {0x2066, 0x2069},
    };
    for (const auto& [first, last] : ranges) {
        if (point >= first && point <= last) return true;
    }
    return false;
}

std::string Reference(std::string_view name) {
    std::string shown;
    for (std::size_t characters = 0; !name.empty() && characters < ShownNameMax; ++characters) {
        const auto [length, point] = Decode(name);
        shown +=
            length == 0 || Hidden(point) ? std::string("?") : std::string(name.substr(0, length));
        name.remove_prefix(length == 0 ? 1 : length);
    }
    return shown.empty() ? "fallback" : shown;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    if (ShownName(name, "fallback").View() != Reference(name)) std::abort();
    return 0;
}
