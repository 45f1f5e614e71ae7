#include "app/check.hpp"
#include "console/console.hpp"
#include "series/series.hpp"

#include <numeric>

double ComputeMean(const Vector& table, std::int32_t count) {
    if (count <= 0) return 0.0;
    // 100 values of at most 2^31 - 1 cannot overflow 64 bits, so the sum is exact, and so
    // are its conversion and the count's: the division rounds once.
    const std::int64_t sum = std::accumulate(table.begin(), table.begin() + count, std::int64_t{0});
    return static_cast<double>(sum) / static_cast<double>(count);
}

void ReportMean(double mean) {
    console::WriteLine("Prumer je: ", console::Fixed{mean, 6, 2});
    IoCheck();
}
