// The block searches, each way of doing them against a plain loop over the input's rules:
// a blank is any byte from 0 to 32, a line ends at a line feed, and the byte 26 (Ctrl+Z)
// ends the input wherever it stands.

#include "console/scan.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace console::scan;

// What each search looks for, by the rules, not by the code under test.
template <class Test> bool Sought(unsigned char byte);
template <> bool Sought<NonBlankOrEnd>(unsigned char byte) {
    return byte >= 33 || byte == 26;
}
template <> bool Sought<NonZeroDigit>(unsigned char byte) {
    return byte != 0x30;
}
template <> bool Sought<LineEndOrEnd>(unsigned char byte) {
    return byte == 10 || byte == 26;
}

template <class Test> std::size_t Plain(std::string_view bytes, std::size_t from) {
    while (from < bytes.size() && !Sought<Test>(static_cast<unsigned char>(bytes[from])))
        ++from;
    return from;
}

// The test of one byte, which the searches use at the ends of a block.
template <class Test> void ExpectEachByteAsTheRulesSay() {
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(Test::Byte(static_cast<unsigned char>(byte)),
                  Sought<Test>(static_cast<unsigned char>(byte)))
            << "byte " << byte;
    }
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

TEST(Scan, EachByteAsTheRulesSay) {
    ExpectEachByteAsTheRulesSay<NonBlankOrEnd>();
    ExpectEachByteAsTheRulesSay<NonZeroDigit>();
    ExpectEachByteAsTheRulesSay<LineEndOrEnd>();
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
