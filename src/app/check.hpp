#pragma once
// The I/O check, and the failure it raises.

#include "app/text.hpp"

#include <cstdint>

struct EInOutError {
    std::int32_t code;
    std::uintptr_t site; // where the check that raised it returns to
    Text<32> message;
};

// Runs after every read and write statement. Returns when no I/O error is pending;
// otherwise raises EInOutError, and the run ends with the failure report.
void IoCheck();
