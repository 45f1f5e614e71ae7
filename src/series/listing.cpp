#include "app/check.hpp"
#include "console/console.hpp"
#include "series/series.hpp"

void ListVector(const Vector& table, std::int32_t count) {
    console::WriteLine("Vektor");
    IoCheck();
    // One statement per value, so a console shows each as soon as it is written.
    for (std::int32_t slot = 1; slot <= count; ++slot) {
        console::Write(Slot(table, slot), ", ");
        IoCheck();
    }
    console::WriteLine();
    IoCheck();
}
