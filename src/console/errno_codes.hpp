#pragma once
// The code the failure report shows for a POSIX system's error number: Windows' number where
// the program's first home gives the same failure one (so that a report reads the same on
// either system), the error number itself otherwise.

#include <cstdint>

namespace sys {

// Windows' number for an I/O device error: EIO is 5 on Linux, and 5 means access denied.
inline constexpr std::int32_t DeviceError = 1117;

// The code for `error`, an errno value, after a stream was found open: never one of the
// program's own codes (InputUnusable, OutputUnusable, 106).
std::int32_t CodeFor(int error);

} // namespace sys
