#pragma once
// The I/O check, and the failure it raises.

#include "app/text.hpp"

#include <cstddef>
#include <cstdint>

// The longest message: "I/O error " and a code of up to eleven characters.
inline constexpr std::size_t MessageMax = 32;

struct EInOutError {
    std::int32_t code = 0;
    std::uintptr_t site = 0; // where the check that raised it returns to
    Text<MessageMax> message;
};

// Runs after every read and write statement. Returns when no I/O error is pending;
// otherwise raises EInOutError, and the run ends with the failure report.
void IoCheck();
