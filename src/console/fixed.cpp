#include "console/fixed.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Hand-written rather than std::to_chars: for a double, the standard library's conversion
// brings its tables and a printf fallback into the static program, some 116 KiB more in
// memory at every start, for a few digits that integer arithmetic gives exactly.

namespace console {
namespace {

constexpr int Places = 17; // the first rounding

constexpr std::uint64_t PowerOfTen(int n) {
    std::uint64_t power = 1;
    while (n-- > 0)
        power *= 10;
    return power;
}

// A fraction below 1 held exactly: the bits of a 32-bit limb array, the binary point above
// the top limb. 1074 fraction bits, the most a double has, fit in 34 limbs.
struct Fraction {
    std::array<std::uint32_t, 34> limbs{};
    std::size_t length = 0;

    // Multiplies by ten and returns the digit that moves above the point.
    unsigned NextDigit() {
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < length; ++i) {
            const std::uint64_t product = std::uint64_t{limbs[i]} * 10 + carry;
            limbs[i] = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        return static_cast<unsigned>(carry);
    }

    bool IsZero() const {
        return std::all_of(limbs.begin(), limbs.begin() + static_cast<std::ptrdiff_t>(length),
                           [](auto l) { return l == 0; });
    }
};

// The magnitude as whole part and fraction: significand * 2^exponent.
struct Exact {
    std::uint64_t whole = 0;
    Fraction fraction;
};

Exact Split(double magnitude) {
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const auto biased = static_cast<int>(bits >> 52);
    const std::uint64_t significand =
        (bits & ((std::uint64_t{1} << 52) - 1)) | (biased != 0 ? std::uint64_t{1} << 52 : 0);
    const int exponent = (biased != 0 ? biased : 1) - 1075;
    Exact exact;
    if (exponent >= 0) {
        exact.whole = significand << exponent;
        return exact;
    }
    const int fractionBits = -exponent;
    if (fractionBits < 64) exact.whole = significand >> fractionBits;
    const std::uint64_t rest =
        fractionBits < 64 ? significand & ((std::uint64_t{1} << fractionBits) - 1) : significand;
    // Shift the fraction's bits up so that the binary point sits above the top limb.
    auto& fraction = exact.fraction;
    const int limbCount = (fractionBits + 31) / 32;
    fraction.length = static_cast<std::size_t>(limbCount);
    const int up = limbCount * 32 - fractionBits; // 0 to 31
    const std::uint64_t low = rest << up;
    fraction.limbs[0] = static_cast<std::uint32_t>(low);
    fraction.limbs[1] = static_cast<std::uint32_t>(low >> 32);
    fraction.limbs[2] = up != 0 ? static_cast<std::uint32_t>(rest >> (64 - up)) : 0;
    return exact;
}

// The magnitude to 17 places, half to even: the whole part and the 17 digits as a number.
struct Places17 {
    std::uint64_t whole;
    std::uint64_t digits;
};

Places17 RoundTo17(Exact exact) {
    std::uint64_t digits = 0;
    for (int i = 0; i < Places; ++i)
        digits = digits * 10 + exact.fraction.NextDigit();
    const unsigned next = exact.fraction.NextDigit();
    const bool tie = next == 5 && exact.fraction.IsZero();
    if (next > 5 || (next == 5 && (!tie || digits % 2 == 1))) ++digits;
    if (digits == PowerOfTen(Places)) return {exact.whole + 1, 0};
    return {exact.whole, digits};
}

} // namespace

std::size_t FormatFixed(const Fixed& field, std::span<char, FixedTextMax> out) {
    assert(field.decimals >= 1 && field.decimals <= 16);
    // Held to that range in a release build too, where the assertion is gone: 17 places
    // leave no digit to round by.
    const int decimals = std::clamp(field.decimals, 1, 16);
    const bool negative = std::signbit(field.value);
    const double magnitude = negative ? -field.value : field.value;
    assert(magnitude < 0x1p63);
    auto [whole, digits] = RoundTo17(Split(magnitude));

    // The second rounding looks at the first digit after the kept ones and nothing else.
    const std::uint64_t tenth = PowerOfTen(Places - decimals - 1); // of the last kept digit
    std::uint64_t kept = digits / tenth / 10;
    if (digits / tenth % 10 >= 5 && ++kept == PowerOfTen(decimals)) {
        kept = 0;
        ++whole;
    }

    char text[FixedTextMax];
    char* end = text;
    if (negative) *end++ = '-';
    // Room is left for the full stop and the decimals: the whole part (at most 19 digits, the
    // magnitude being below 2^63) never needs it, but the bounds then hold by construction.
    end =
        std::to_chars(end, text + sizeof text - 1 - static_cast<std::size_t>(decimals), whole).ptr;
    *end++ = '.';
    char* const fraction = end;
    end += decimals;
    for (char* p = end; p != fraction; kept /= 10)
        *--p = static_cast<char>('0' + kept % 10);

    const auto length = static_cast<std::size_t>(end - text);
    const auto width = static_cast<std::size_t>(std::clamp(field.width, 0, 32));
    const std::size_t pad = width > length ? width - length : 0;
    std::fill_n(out.data(), pad, ' ');
    std::memcpy(out.data() + pad, text, length);
    return pad + length;
}

} // namespace console
