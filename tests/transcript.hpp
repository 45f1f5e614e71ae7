#pragma once
// What the program writes to standard output, in the pieces the tests compare.

#include <string>

// The prompts for the slots from `first` to `last`, one after another.
inline std::string Prompts(int first, int last) {
    std::string all;
    for (int slot = first; slot <= last; ++slot)
        all += "Zadej " + std::to_string(slot) + " cislo: ";
    return all;
}

// The listing and the mean's line: the values with their separators, and the mean's field.
inline std::string Tail(const std::string& values, const std::string& field) {
    return "Vektor\r\n" + values + "\r\nPrumer je: " + field + "\r\n";
}
