// Any count and any sum 100 values can make: the mean and its field against the exact
// references.

#include "console/fixed.hpp"
#include "reference.hpp"
#include "series/series.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Turns one input byte into a count and the next eight into a sum, builds a table with that sum,
// and aborts if the mean or its formatted text differs at all from the reference.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9) return 0;
    const std::int32_t count = data[0] % VectorCapacity + 1;
    std::uint64_t raw = 0;
    std::memcpy(&raw, data + 1, sizeof raw);
    // The + 1 keeps the largest sum, every value at 2147483647, within reach.
    const std::int64_t sum =
        static_cast<std::int64_t>(raw % (static_cast<std::uint64_t>(count) * 2147483647u + 1));

    Vector table{};
    // The first sum % count entries take one extra, so 7 over 3 gives 3, 2, 2; at the largest sum
    // the remainder is 0, so no entry overflows.
    for (std::int32_t i = 0; i < count; ++i)
        table[static_cast<std::size_t>(i)] =
            static_cast<std::int32_t>(sum / count + (i < sum % count ? 1 : 0));
    const double mean = ComputeMean(table, count);
    if (mean != reference::Mean(sum, count)) std::abort();

    std::array<char, console::FixedTextMax> field;
    const auto length = console::FormatFixed({mean, 6, 2}, field);
    if (std::string(field.data(), length) != reference::Field(mean)) std::abort();
    return 0;
}
