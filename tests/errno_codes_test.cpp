// The codes of the POSIX layer's failures, judged by what a code must tell the reader of the
// report, on the architecture the tests run on: its error numbers are its own (MIPS numbers
// many of them differently), so this runs on every one.

#include "console/console.hpp"
#include "console/errno_codes.hpp"
#include "console/system.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Every error number the C library has a name for, up to the largest the kernel returns.
std::vector<int> KnownErrors() {
    std::vector<int> known;
    for (int error = 1; error <= 4095; ++error) {
        if (strerrorname_np(error) != nullptr) known.push_back(error);
    }
    return known;
}

bool Denied(int error) {
    // EBADF comes after the stream was found open: open, but not for this direction.
    return error == EACCES || error == EPERM || error == EBADF;
}

// No system error reads as the program's own failures, and only a refusal reads as one.
TEST(ErrnoCodes, NoSystemErrorReadsAsOneOfTheProgramsOwn) {
    const auto known = KnownErrors();
    ASSERT_GT(known.size(), 100u) << "the C library names too few errors to check";
    for (const int error : known) {
        const std::int32_t code = sys::CodeFor(error);
        EXPECT_NE(code, sys::InputUnusable) << strerrorname_np(error);
        EXPECT_NE(code, sys::OutputUnusable) << strerrorname_np(error);
        EXPECT_NE(code, console::InvalidNumber) << strerrorname_np(error);
        EXPECT_EQ(code == sys::AccessDenied, Denied(error)) << strerrorname_np(error);
    }
}

// Two errors that are not both refusals never read alike: the report tells them apart.
TEST(ErrnoCodes, EachErrorHasACodeOfItsOwn) {
    std::map<std::int32_t, int> seen;
    for (const int error : KnownErrors()) {
        if (Denied(error)) continue;
        const std::int32_t code = sys::CodeFor(error);
        EXPECT_GT(code, 0) << strerrorname_np(error);
        const auto [at, added] = seen.emplace(code, error);
        EXPECT_TRUE(added) << strerrorname_np(error) << " reads as " << strerrorname_np(at->second)
                           << ", " << code;
    }
}

// The network errors read as Windows reports them, whatever their numbers here (on most of
// Linux's architectures they are 100 to 106, where the program's own codes are): Winsock's
// number, 10000 more than BSD's, whose numbers every BSD shares. An I/O error of a device
// reads as Windows' ERROR_IO_DEVICE. Any other error is the system's own number.
TEST(ErrnoCodes, NetworkAndDeviceErrorsReadAsOnWindows) {
    constexpr std::int32_t WinsockBase = 10000;
    const std::map<int, std::int32_t> bsd = {
        {ENETDOWN, 50},   {ENETUNREACH, 51}, {ENETRESET, 52}, {ECONNABORTED, 53},
        {ECONNRESET, 54}, {ENOBUFS, 55},     {EISCONN, 56},
    };
    constexpr std::int32_t ErrorIoDevice = 1117;
    for (const int error : KnownErrors()) {
        const std::int32_t code = sys::CodeFor(error);
        if (const auto number = bsd.find(error); number != bsd.end()) {
            EXPECT_EQ(code, WinsockBase + number->second) << strerrorname_np(error);
        } else if (error == EIO) {
            EXPECT_EQ(code, ErrorIoDevice);
        } else if (!Denied(error)) {
            EXPECT_EQ(code, error) << strerrorname_np(error);
        }
    }
}

} // namespace
