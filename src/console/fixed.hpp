#pragma once
// A real number as a fixed-point field.

#include <cstddef>
#include <span>

namespace console {

struct Fixed {
    double value;
    int width;    // the field grows when the text is longer; nothing is cut
    int decimals; // from 1 to 16
};

// Longest text a field can take: a finite double in full, 17 decimals, sign and width.
inline constexpr std::size_t FixedTextMax = 400;

// The value's exact decimal expansion is rounded half to even at 17 places, and that text
// is rounded at `decimals` places by the next digit alone, half away from zero. Writes the
// field into `out` and returns its length.
std::size_t FormatFixed(const Fixed& field, std::span<char, FixedTextMax> out);

} // namespace console
