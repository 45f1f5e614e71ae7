#include "console/fixed.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace console {
namespace {

constexpr int FirstRoundingPlaces = 17;

// Adds one unit in the last place of the digits in text[begin, end), skipping the point;
// returns true when the carry runs out of the leftmost digit.
bool AddUnit(char* begin, char* end) {
    for (char* p = end; p != begin;) {
        --p;
        if (*p == '.') continue;
        if (*p != '9') {
            ++*p;
            return false;
        }
        *p = '0';
    }
    return true;
}

} // namespace

std::size_t FormatFixed(const Fixed& field, std::span<char, FixedTextMax> out) {
    char text[FixedTextMax];
    char* const first = text + 1; // room for a carry into a new leading digit
    const auto [last, error] = std::to_chars(first, text + sizeof text, field.value,
                                             std::chars_format::fixed, FirstRoundingPlaces);
    std::size_t length = error == std::errc{} ? static_cast<std::size_t>(last - first) : 0;
    char* begin = first;
    if (std::isfinite(field.value)) {
        const bool negative = *first == '-';
        char* const digits = first + (negative ? 1 : 0);
        char* const kept = std::find(digits, last, '.') + 1 + field.decimals;
        length = static_cast<std::size_t>(kept - first);
        if (*kept >= '5' && AddUnit(digits, kept)) {
            // 9.995 became 10.00: the carry takes a new leading digit, in front of the
            // digits and behind the sign.
            begin = text;
            if (negative) text[0] = '-';
            digits[-1] = '1';
            ++length;
        }
    }
    const std::size_t width = static_cast<std::size_t>(std::max(field.width, 0));
    const std::size_t pad = width > length ? width - length : 0;
    std::fill_n(out.data(), pad, ' ');
    std::memcpy(out.data() + pad, begin, length);
    return pad + length;
}

} // namespace console
