#include "app/check.hpp"
#include "console/console.hpp"
#include "series/series.hpp"

void EnterValues(Vector& table, std::int32_t& count) {
    for (std::int32_t slot = 1; slot <= VectorCapacity; ++slot) {
        console::Write("Zadej ", slot, " cislo: ");
        IoCheck();
        const auto value = console::ReadInteger();
        console::SkipRestOfLine();
        IoCheck();
        // The input ended before a negative value closed the series: the series ends here.
        if (!value) {
            count = slot - 1;
            return;
        }
        Slot(table, slot) = *value;
        if (*value < 0) {
            count = slot - 1;
            return;
        }
    }
    // A full table ends the series too; every value in it counts.
    count = VectorCapacity;
}
