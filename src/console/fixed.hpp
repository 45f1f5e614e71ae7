#pragma once
// A real number as a fixed-point field.

#include <cstddef>
#include <span>

namespace console {

struct Fixed {
    double value; // finite, of magnitude below 2^63 (a mean is below 2^31)
    int width;    // the field grows when the text is longer; nothing is cut
    int decimals; // from 1 to 16
};

inline constexpr std::size_t FixedTextMax = 64;

// The value's exact decimal expansion is rounded half to even at 17 places, and that text
// is rounded at `decimals` places by the next digit alone, half away from zero. Writes the
// field into `out` and returns its length.
std::size_t FormatFixed(const Fixed& field, std::span<char, FixedTextMax> out);

} // namespace console
