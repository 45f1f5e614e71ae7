#pragma once
// A text of at most N bytes, built by appending; what does not fit is cut off.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string_view>

template <std::size_t N> struct Text {
    std::array<char, N> bytes{};
    std::size_t size = 0;

    std::string_view View() const { return {bytes.data(), size}; }

    Text& operator<<(std::string_view part) {
        const auto n = std::min(part.size(), N - size);
        std::memcpy(bytes.data() + size, part.data(), n);
        size += n;
        return *this;
    }
};

// Writes `value` in the given base, upper case, with at least `minDigits` digits.
template <std::size_t N, class Integer>
void AppendNumber(Text<N>& text, Integer value, int base = 10, std::size_t minDigits = 1) {
    char digits[24];
    const auto length = static_cast<std::size_t>(
        std::to_chars(digits, digits + sizeof digits, value, base).ptr - digits);
    std::transform(digits, digits + length, digits, [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    for (std::size_t i = length; i < minDigits; ++i)
        text << "0";
    text << std::string_view(digits, length);
}
