#include "console/errno_codes.hpp"

#include "console/system.hpp"

#include <cerrno>

namespace sys {
namespace {

struct Translation {
    int error;
    std::int32_t code;
};

// By name, since the numbers differ between architectures (MIPS numbers the network errors
// 127 and up). The network errors take Windows' numbers: on most Linux architectures they
// are 100 to 106, and 104, 105 and 106 already mean something of the program's own. EBADF
// comes after the stream was found open: it is open, but not for this direction.
// One translation a line reads as the table it is, which clang-format would pack.
// clang-format off
constexpr Translation Translations[] = {
    {EACCES, AccessDenied},
    {EPERM, AccessDenied},
    {EBADF, AccessDenied},
    {EIO, DeviceError},
    {ENETDOWN, 10050},
    {ENETUNREACH, 10051},
    {ENETRESET, 10052},
    {ECONNABORTED, 10053},
    {ECONNRESET, 10054},
    {ENOBUFS, 10055},
    {EISCONN, 10056},
};
// clang-format on

} // namespace

std::int32_t CodeFor(int error) {
    for (const auto& translation : Translations) {
        if (translation.error == error) return translation.code;
    }
    return error;
}

} // namespace sys
