// The streaming number conversion against a plain one that sees the whole text at once.

#include "console/number.hpp"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// Strips the sign and the prefix, then checks and adds up the digits left to right as a
// decimal string compared against the limits.
std::optional<std::int32_t> Reference(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    } else if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X')) {
        base = 16;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (DigitValue(c) >= base) return std::nullopt;
    const auto first = text.find_first_not_of('0');
    const std::string_view significant = first == text.npos ? "" : text.substr(first);
    if (significant.size() > (base == 16 ? 8u : 10u)) return std::nullopt;
    std::uint64_t magnitude = 0;
    for (char c : significant)
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(DigitValue(c));
    if (base == 16) {
        const std::uint64_t bits = negative ? (0x100000000u - magnitude) & 0xFFFFFFFFu : magnitude;
        return static_cast<std::int32_t>(bits >= 0x80000000u
                                             ? static_cast<std::int64_t>(bits) - 0x100000000
                                             : static_cast<std::int64_t>(bits));
    }
    if (magnitude > (negative ? 2147483648u : 2147483647u)) return std::nullopt;
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                              : static_cast<std::int64_t>(magnitude));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte says how the bytes are cut into blocks; the rest is the input.
    const std::size_t block = data[0] % 16 + 1;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    if (input.empty() || static_cast<unsigned char>(input[0]) <= 32) return 0;

    std::string_view text = input;
    for (std::size_t i = 0; i < input.size(); ++i)
        if (static_cast<unsigned char>(input[i]) <= 32) {
            text = input.substr(0, i);
            break;
        }

    console::NumberText number;
    std::size_t taken = 0;
    while (taken < input.size() && number.stage != console::NumberText::Stage::Done) {
        const auto piece = input.substr(taken, block);
        const auto used = console::Feed(number, piece);
        taken += used;
        if (used < piece.size()) break;
    }
    const auto value = console::Finish(number);
    if (value != Reference(text)) std::abort();
    if (value && taken != text.size()) std::abort(); // a valid text is taken whole, no more
    return 0;
}
