#pragma once
// Exact references for the mean and its field that share nothing with the program's method.
//
// The mean: the quotient by long division on whole numbers, rounded once, so that no
// floating-point unit's precision has any part in it.
//
// The field (width 6, 2 decimals): the double's value m / 2^s written out in full as the
// decimal number m * 5^s / 10^s, by schoolbook arithmetic on decimal digits; then both
// roundings done on that text. For values from 0 up to 2^53.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace reference {

// sum / count rounded to the nearest double, ties to even. For |sum| < 2^53 and count > 0.
inline double Mean(std::int64_t sum, std::int64_t count) {
    if (sum == 0) return 0.0;
    const auto divisor = static_cast<std::uint64_t>(count);
    std::uint64_t rest =
        sum < 0 ? 0 - static_cast<std::uint64_t>(sum) : static_cast<std::uint64_t>(sum);
    std::uint64_t quotient = rest / divisor;
    rest %= divisor;
    int exponent = 0;
    // One bit of the quotient at a time, until it has a double's 53 significant bits.
    auto nextBit = [&] {
        rest *= 2;
        const bool bit = rest >= divisor;
        if (bit) rest -= divisor;
        return bit;
    };
    for (; quotient < std::uint64_t{1} << 52; --exponent)
        quotient = quotient * 2 + nextBit();
    const bool half = nextBit();
    if (half && (rest != 0 || quotient % 2 == 1)) ++quotient;
    const double magnitude = std::ldexp(static_cast<double>(quotient), exponent);
    return sum < 0 ? -magnitude : magnitude;
}

// Adds one to the last digit of a text of decimal digits, carrying to the left.
inline void Increment(std::string& digits) {
    for (auto p = digits.rbegin(); p != digits.rend(); ++p) {
        if (*p != '9') {
            ++*p;
            return;
        }
        *p = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Every digit of the value, with the point `s` digits from the right: returns the digits and s.
inline std::string AllDigits(double value, int& fractionDigits) {
    int exponent = 0;
    const auto significand =
        static_cast<std::uint64_t>(std::ldexp(std::frexp(value, &exponent), 53));
    fractionDigits = std::max(53 - exponent, 0);
    std::string reversed = std::to_string(significand);
    std::reverse(reversed.begin(), reversed.end());
    for (int i = 0; i < fractionDigits; ++i) { // times 5, once per halving
        int carry = 0;
        for (char& digit : reversed) {
            const int product = (digit - '0') * 5 + carry;
            digit = static_cast<char>('0' + product % 10);
            carry = product / 10;
        }
        for (; carry != 0; carry /= 10)
            reversed += static_cast<char>('0' + carry % 10);
    }
    if (reversed.size() <= static_cast<std::size_t>(fractionDigits))
        reversed.resize(static_cast<std::size_t>(fractionDigits) + 1, '0');
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

inline std::string Field(double value) {
    int fractionDigits = 0;
    std::string digits = value == 0 ? "0" : AllDigits(value, fractionDigits);
    const std::size_t wholeDigits = digits.size() - static_cast<std::size_t>(fractionDigits);
    digits.resize(std::max(digits.size(), wholeDigits + 18), '0');

    // Half to even at 17 places, deciding on every digit after them.
    std::string rounded = digits.substr(0, wholeDigits + 17);
    const std::string rest = digits.substr(wholeDigits + 17);
    const bool beyondHalf = rest.find_first_not_of('0', 1) != std::string::npos;
    if (rest[0] > '5' || (rest[0] == '5' && (beyondHalf || (rounded.back() - '0') % 2 == 1)))
        Increment(rounded);

    // At 2 places, by the third digit alone.
    const std::size_t whole = rounded.size() - 17;
    std::string kept = rounded.substr(0, whole + 2);
    if (rounded[whole + 2] >= '5') Increment(kept);
    std::string text = kept.substr(0, kept.size() - 2);
    text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
    text += '.';
    text += kept.substr(kept.size() - 2);
    return text.size() < 6 ? std::string(6 - text.size(), ' ') + text : text;
}

} // namespace reference
