// The codes of the POSIX layer's failures, on the architecture the tests run on: its error
// numbers are its own (MIPS numbers many of them differently), so this runs on every one.

#include "console/errno_codes.hpp"
#include "console/system.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::int32_t InvalidNumber = 106;

// Every error number the C library has a name for, up to the largest the kernel returns.
TEST(ErrnoCodes, NoSystemErrorReadsAsOneOfTheProgramsOwn) {
    int known = 0;
    for (int error = 1; error <= 4095; ++error) {
        const char* name = strerrorname_np(error);
        if (name == nullptr) continue;
        ++known;
        const std::int32_t code = sys::CodeFor(error);
        EXPECT_NE(code, sys::InputUnusable) << name;
        EXPECT_NE(code, sys::OutputUnusable) << name;
        EXPECT_NE(code, InvalidNumber) << name;
        const bool denied = error == EACCES || error == EPERM || error == EBADF;
        EXPECT_EQ(code == sys::AccessDenied, denied) << name;
    }
    EXPECT_GT(known, 100) << "the C library names too few errors to check";
}

struct Named {
    const char* name;
    int error;
    std::int32_t code;
};

TEST(ErrnoCodes, NamedErrorsTakeTheirCodes) {
    const Named rows[] = {
        {"EACCES", EACCES, 5},
        {"EPERM", EPERM, 5},
        {"EBADF", EBADF, 5},
        {"EIO", EIO, 1117},
        {"ENETDOWN", ENETDOWN, 10050},
        {"ENETUNREACH", ENETUNREACH, 10051},
        {"ENETRESET", ENETRESET, 10052},
        {"ECONNABORTED", ECONNABORTED, 10053},
        {"ECONNRESET", ECONNRESET, 10054},
        {"ENOBUFS", ENOBUFS, 10055},
        {"EISCONN", EISCONN, 10056},
        {"EISDIR", EISDIR, EISDIR},
        {"ENOSPC", ENOSPC, ENOSPC},
        {"EPIPE", EPIPE, EPIPE},
        {"EFBIG", EFBIG, EFBIG},
        {"EINVAL", EINVAL, EINVAL},
    };
    for (const auto& row : rows) {
        EXPECT_STREQ(strerrorname_np(row.error), row.name);
        EXPECT_EQ(sys::CodeFor(row.error), row.code) << row.name;
    }
}

} // namespace
