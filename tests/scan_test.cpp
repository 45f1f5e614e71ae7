// The block searches, each way of doing them against a plain loop.

#include "console/scan.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace console::scan;

template <class Test> std::size_t Plain(std::string_view bytes, std::size_t from) {
    while (from < bytes.size() && !Test::Byte(static_cast<unsigned char>(bytes[from])))
        ++from;
    return from;
}

// Every way the build and the processor offer.
template <class Test> void ExpectAllAgree(std::string_view bytes, std::size_t from) {
    const std::size_t expected = Plain<Test>(bytes, from);
    EXPECT_EQ(words::FindFirst<Test>(bytes, from), expected);
#if defined(__SSE2__)
    EXPECT_EQ(vectors::FindFirst<Test>(bytes, from), expected);
#endif
#if defined(PRUMER_SCAN_AVX2)
    if (HasAvx2()) {
        EXPECT_EQ(wide::FindFirst<Test>(bytes, from), expected);
    }
#endif
}

// A run of bytes that fail the test with one byte that passes at each place in turn, in
// blocks of every length around the vector and step sizes.
template <class Test> void Sweep(char miss, const std::string& hits) {
    for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u,
                               127u, 128u, 129u, 200u, 300u}) {
        std::string bytes(length, miss);
        ExpectAllAgree<Test>(bytes, 0);
        for (char hit : hits)
            for (std::size_t at = 0; at < length; ++at) {
                bytes[at] = hit;
                ExpectAllAgree<Test>(bytes, 0);
                ExpectAllAgree<Test>(bytes, at / 2);
                bytes[at] = miss;
            }
    }
}

TEST(Scan, NonBlankOrEnd) {
    Sweep<NonBlankOrEnd>(' ', std::string("!0\x1a\x7f\x80\xff", 6));
    Sweep<NonBlankOrEnd>('\0', "\x21");
    Sweep<NonBlankOrEnd>('\x19', "5");
}

TEST(Scan, NonZeroDigit) {
    Sweep<NonZeroDigit>('0', std::string("1/\0\xb0 ", 5));
}

TEST(Scan, LineEndOrEnd) {
    Sweep<LineEndOrEnd>('a', "\n\x1a");
    Sweep<LineEndOrEnd>('\r', "\n");
    Sweep<LineEndOrEnd>('\x8a', "\x1a");
}

} // namespace
