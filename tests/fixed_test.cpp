// The mean and its fixed-point field.

#include "console/fixed.hpp"
#include "reference.hpp"
#include "series/series.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string Field(double value, int width = 6, int decimals = 2) {
    std::array<char, console::FixedTextMax> text{};
    return {text.data(), console::FormatFixed({value, width, decimals}, text)};
}

Vector TableOf(const std::vector<std::int32_t>& values) {
    Vector table{};
    std::copy(values.begin(), values.end(), table.begin());
    return table;
}

std::vector<std::int32_t> OneThen(std::int32_t first, int zeros) {
    std::vector<std::int32_t> values(static_cast<std::size_t>(zeros) + 1, 0);
    values[0] = first;
    return values;
}

struct MeanCase {
    std::vector<std::int32_t> values;
    const char* field;
};

const MeanCase MeanCases[] = {
    {{}, "  0.00"},
    {{2, 3}, "  2.50"},
    {{1, 0, 0}, "  0.33"},
    {{1, 1, 0}, "  0.67"},
    {OneThen(1, 7), "  0.13"},  // 0.125, a tie, goes up
    {OneThen(5, 7), "  0.63"},  // 0.625
    {OneThen(97, 7), " 12.13"}, // 12.125
    {OneThen(3, 39), "  0.08"}, // 3/40 is stored a little below 0.075
    {OneThen(26, 28), "  0.90"},
    {{100, 101}, "100.50"},
    {{2147483647}, "2147483647.00"},
    // The sum is exact: large values do not wrap around into a wrong mean.
    {{2147483647, 2147483647, 1}, "1431655765.00"},
    {{2147483647, 1}, "1073741824.00"},
    {{2147483647, 2147483647, 2}, "1431655765.33"},
    {std::vector<std::int32_t>(100, 2147483647), "2147483647.00"},
    {std::vector<std::int32_t>(99, 2147483647), "2147483647.00"},
};

TEST(Mean, FieldOfEachRow) {
    for (const auto& row : MeanCases) {
        const auto count = static_cast<std::int32_t>(row.values.size());
        EXPECT_EQ(Field(ComputeMean(TableOf(row.values), count)), row.field)
            << "count " << count << ", first value " << (count ? row.values[0] : -1);
    }
}

TEST(Mean, NoValuesGivePositiveZero) {
    const double mean = ComputeMean(Vector{}, 0);
    EXPECT_EQ(mean, 0.0);
    EXPECT_FALSE(std::signbit(mean));
}

TEST(FixedField, CarriesSignsAndWidths) {
    EXPECT_EQ(Field(0.995), "  1.00"); // 17 places make it 0.99500000000000000
    EXPECT_EQ(Field(9.996), " 10.00");
    EXPECT_EQ(Field(999.999), "1000.00");
    EXPECT_EQ(Field(-9.996), "-10.00");
    EXPECT_EQ(Field(-0.125), " -0.13");
    EXPECT_EQ(Field(-1.0 / 3), " -0.33");
    EXPECT_EQ(Field(0.0049999999), "  0.00");
    EXPECT_EQ(Field(2.5, 0), "2.50");
    EXPECT_EQ(Field(2.5, 9), "     2.50");
    EXPECT_EQ(Field(0.125, 6, 1), "   0.1");            // one decimal: the second digit, 2, decides
    EXPECT_EQ(Field(0.1, 0, 16), "0.1000000000000000"); // 0.1000000000000000055...
    EXPECT_EQ(Field(0x1.8p-56, 0, 16), "0.0000000000000000"); // 2.08e-17
    EXPECT_EQ(Field(5e-324, 0, 16), "0.0000000000000000");    // the least denormal
    EXPECT_EQ(Field(0x1p62 + 2048, 6, 2), "4611686018427389952.00");
}

// Every count, and sums on and beside each tie: the mean is the double nearest to the
// quotient on every build (the x87 unit's included), and its field is written exactly.
TEST(Mean, SweepAgreesWithExactReference) {
    constexpr std::int64_t Max = 2147483647;
    for (std::int32_t count = 1; count <= VectorCapacity; ++count) {
        std::vector<std::int64_t> sums;
        // Every residue of the count several times over: means on and beside each tie; and
        // means just past 2^20, whose fraction fills one word of 32 bits exactly.
        for (std::int64_t s = 0; s <= 500; ++s) {
            sums.push_back(s);
            sums.push_back(count * Max - s);
            sums.push_back(count * std::int64_t{1000003} + s);
            sums.push_back(count * (std::int64_t{1} << 20) + s);
        }
        for (const std::int64_t sum : sums) {
            Vector table{};
            for (std::int32_t i = 0; i < count; ++i) // spread the sum over the slots
                table[static_cast<std::size_t>(i)] =
                    static_cast<std::int32_t>(sum / count + (i < sum % count ? 1 : 0));
            const double mean = ComputeMean(table, count);
            ASSERT_EQ(mean, reference::Mean(sum, count)) << "sum " << sum << " count " << count;
            ASSERT_EQ(Field(mean), reference::Field(mean)) << "sum " << sum << " count " << count;
        }
    }
}

} // namespace
