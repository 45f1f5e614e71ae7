#pragma once
// The series: the table of entered values and the stages that fill, list and average it.

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::int32_t VectorCapacity = 100;

using Vector = std::array<std::int32_t, VectorCapacity>;

// Slot n of the series (1 to VectorCapacity) is element n - 1.
inline std::int32_t& Slot(Vector& table, std::int32_t slot) {
    return table[static_cast<std::size_t>(slot - 1)];
}
inline std::int32_t Slot(const Vector& table, std::int32_t slot) {
    return table[static_cast<std::size_t>(slot - 1)];
}

// Prompts for values until a negative one, the end of input, or a full table.
void EnterValues(Vector& table, std::int32_t& count);

void ListVector(const Vector& table, std::int32_t count);

double ComputeMean(const Vector& table, std::int32_t count);
void ReportMean(double mean);
