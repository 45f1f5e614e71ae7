#include "app/check.hpp"
#include "console/console.hpp"
#include "series/series.hpp"

#include <numeric>

double ComputeMean(const Vector& table, std::int32_t count) {
    if (count <= 0) return 0.0;
    // 100 values of at most 2^31 - 1 cannot overflow 64 bits, so the sum is exact, and so
    // are its conversion and the count's: the division rounds once.
    //
    // Where the x87 unit divides (32-bit x86 without SSE2), the quotient q is rounded twice,
    // to the unit's 64-bit significand and then to a double's 53 bits, and still gives the
    // double nearest to q. The second rounding could go astray only if the first landed on a
    // midpoint m between two doubles without q being one. With 2^E <= |q| < 2^(E+1), the
    // midpoints are the odd multiples of 2^(E-53), so m = k * 2^(E-53), and landing there
    // needs |q - m| <= 2^(E-64): |sum * 2^(53-E) - k * count| <= count / 2^11 < 1. Both
    // sides are whole numbers (|q| < 2^38, so E < 53), so they are equal and q = m.
    // Otherwise the first rounding keeps q on its side of every midpoint and of every
    // double, and the second gives the double that one rounding would.
    const std::int64_t sum = std::accumulate(table.begin(), table.begin() + count, std::int64_t{0});
    return static_cast<double>(sum) / static_cast<double>(count);
}

void ReportMean(double mean) {
    console::WriteLine("Prumer je: ", console::Fixed{mean, 6, 2});
    IoCheck();
}
