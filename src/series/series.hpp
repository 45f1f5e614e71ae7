#pragma once
// The series: the table of entered values and the stages that fill, list and average it.

#include <array>
#include <cstdint>

inline constexpr std::int32_t VectorCapacity = 100;

// Slot n of the series is element n - 1.
using Vector = std::array<std::int32_t, VectorCapacity>;

// Prompts for values until a negative one, the end of input, or a full table.
void EnterValues(Vector& table, std::int32_t& count);

void ListVector(const Vector& table, std::int32_t count);

double ComputeMean(const Vector& table, std::int32_t count);
void ReportMean(double mean);
