#pragma once
// An exact reference for the mean's field (width 6, 2 decimals) that shares nothing with the
// program's method: the double taken apart into significand and exponent, scaled to 17
// decimal places in 128-bit integers and rounded half to even, then rounded at 2 places by
// the third digit alone. For non-negative values below 2^53.

#include <cmath>
#include <cstdint>
#include <string>

__extension__ typedef unsigned __int128 Wide;

inline std::string ReferenceField(double value) {
    Wide hundredths = 0;
    if (value != 0) {
        int exponent = 0;
        const double fraction = std::frexp(value, &exponent);
        const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
        const int shift = 53 - exponent; // value = significand / 2^shift, shift in 1..127
        const Wide scaled = static_cast<Wide>(significand) * 100000000000000000u; // 10^17
        Wide places17 = scaled >> shift;
        const Wide rest = scaled - (places17 << shift);
        const Wide half = static_cast<Wide>(1) << (shift - 1);
        if (rest > half || (rest == half && (places17 & 1) != 0)) ++places17;
        hundredths = places17 / 1000000000000000u; // 10^15
        if ((places17 / 100000000000000u) % 10 >= 5) ++hundredths;
    }
    const auto cents = static_cast<unsigned>(hundredths % 100);
    std::string text = std::to_string(static_cast<std::uint64_t>(hundredths / 100)) + "." +
                       (cents < 10 ? "0" : "") + std::to_string(cents);
    return text.size() < 6 ? std::string(6 - text.size(), ' ') + text : text;
}
