// Reading numbers and lines from standard input.

#include "console/console.hpp"
#include "fake_system.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using console::InvalidNumber;
using console::ReadInteger;
using console::SkipRestOfLine;
using console::TakePending;

std::string Zeros(std::size_t n) {
    return std::string(n, '0');
}

struct NumberCase {
    std::string text;
    std::optional<std::int32_t> value; // nothing: the text is invalid
};

const NumberCase NumberCases[] = {
    {"12", 12},
    {" \t+7\t ", 7},
    {"007", 7},
    {"0", 0},
    {"-0", 0},
    {"+0", 0},
    {"-5", -5},
    {"12 13", 12},
    {"$1F", 31},
    {"0x1f", 31},
    {"0X1F", 31},
    {"x1F", 31},
    {"X1f", 31},
    {"-$10", -16},
    {"-0x10", -16},
    {"-x10", -16},
    {"$7FFFFFFF", INT_MAX},
    {"$80000000", INT_MIN},
    {"$FFFFFFFF", -1},
    {"-$FFFFFFFF", 1},
    {"-$80000000", INT_MIN},
    {"$000000001", 1},
    {"0x0", 0},
    {"2147483647", INT_MAX},
    {"-2147483648", INT_MIN},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"10000000000", std::nullopt},
    {"99999999999", std::nullopt},
    {"$100000000", std::nullopt},
    {"12abc", std::nullopt},
    {"abc", std::nullopt},
    {"1.5", std::nullopt},
    {"1,5", std::nullopt},
    {"1e3", std::nullopt},
    {"1+", std::nullopt},
    {"--5", std::nullopt},
    {"+-1", std::nullopt},
    {"$-10", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"$", std::nullopt},
    {"x", std::nullopt},
    {"0x", std::nullopt},
    {"-0x", std::nullopt},
    {"$G", std::nullopt},
    {"0xx1", std::nullopt},
    {"00x1", std::nullopt},
    {"1x1", std::nullopt},
    {"0$1", std::nullopt},
    {"1\x7f", std::nullopt},
    {"\x80", std::nullopt},
    // The whole number text counts, however long, not only its first 32 bytes.
    {Zeros(32) + "1", 1},
    {"+" + Zeros(30) + "5", 5},
    {"+" + Zeros(200000) + "5", 5},
    {"-" + Zeros(70000) + "2147483648", INT_MIN},
    {"$" + Zeros(70000) + "FFFFFFFF", -1},
    {"0x" + Zeros(70000) + "10", 16},
    {Zeros(70000) + "2147483648", std::nullopt},
    {Zeros(70000) + "x1", std::nullopt},
    {Zeros(31) + "12345678901", std::nullopt},
    {"1" + Zeros(100000), std::nullopt},
};

class NumberText : public testing::TestWithParam<std::size_t> {};

// Each text on a line of its own, and as the last bytes of the input, delivered in whole
// blocks and a byte at a time, so that every part of a text also meets the end of a block.
TEST_P(NumberText, ConvertsAsTheRulesSay) {
    for (const auto& row : NumberCases) {
        for (const std::string after : {"\n99\n", ""}) {
            auto& fake = ResetFake();
            fake.input = row.text + after;
            fake.readLimit = GetParam();
            const auto value = ReadInteger();
            SkipRestOfLine();
            const auto shown = row.text.substr(0, 40) + (after.empty() ? " at the end" : "");
            if (row.value) {
                EXPECT_EQ(value, row.value) << shown;
                EXPECT_EQ(TakePending(), 0) << shown;
            } else {
                EXPECT_EQ(TakePending(), InvalidNumber) << shown;
            }
            if (!after.empty()) {
                EXPECT_EQ(ReadInteger(), 99) << "the rest of the line is discarded after " << shown;
            }
        }
    }
}

// Bytes 128 to 255 are not blanks, wherever they stand in a number text or right after it:
// each makes the text invalid. (A signed char compared with 32 would take them for blanks.)
TEST_P(NumberText, HighBytesAreNeverBlank) {
    const std::pair<std::string, std::string> places[] = {
        {"", "5"},   {"+", "5"},    {"-", "5"},   {"$", "1F"},        {"0x", "1F"}, {"0", ""},
        {"0", "1"},  {"00", "1"},   {"$00", "1"}, {"1", "2"},         {"$1", "F"},  {"12", ""},
        {"$1F", ""}, {"-12", " 3"}, {"0x0", ""},  {"2147483647", ""},
    };
    for (int high = 128; high <= 255; ++high) {
        for (const auto& [before, after] : places) {
            auto& fake = ResetFake();
            const std::string text = before + static_cast<char>(high) + after;
            fake.input = text + "\n99\n";
            fake.readLimit = GetParam();
            ReadInteger();
            SkipRestOfLine();
            EXPECT_EQ(TakePending(), InvalidNumber)
                << "byte " << high << " after \"" << before << '"';
            EXPECT_EQ(ReadInteger(), 99) << "byte " << high << " after \"" << before << '"';
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, NumberText,
                         testing::Values(std::size_t{1}, std::size_t{3}, std::size_t{65536}));

// A UTF-8 byte order mark as the very first bytes of the input is no part of the first number;
// anywhere else, or cut short, its bytes are what they are: a run of no number.
struct MarkCase {
    const char* name;
    std::string input;
    std::optional<std::int32_t> first; // nothing: the end of input, or invalid when so marked
    bool invalid = false;
};

const std::string Mark = "\xEF\xBB\xBF";
const MarkCase MarkCases[] = {
    {"before the first number", Mark + "5\n", 5},
    {"before blank lines and the first number", Mark + "\r\n \n-7\n", -7},
    {"alone", Mark, std::nullopt},
    {"before Ctrl+Z", Mark + "\x1A" + "5\n", std::nullopt},
    {"twice", Mark + Mark + "5\n", std::nullopt, true},
    {"after a blank", " " + Mark + "5\n", std::nullopt, true},
    {"cut short before a digit", "\xEF\xBB" + std::string("5\n"), std::nullopt, true},
    {"cut short before a blank", "\xEF\xBB \n5\n", std::nullopt, true},
    {"cut short by the end of input", "\xEF", std::nullopt, true},
    {"cut short by Ctrl+Z", "\xEF\xBB\x1A", std::nullopt, true},
    {"its last byte alone", "\xBF" + std::string("5\n"), std::nullopt, true},
};

TEST(Input, AByteOrderMarkAtTheStartIsNoPartOfTheFirstNumber) {
    for (const auto& row : MarkCases) {
        for (std::size_t limit : {std::size_t{1}, std::size_t{2}, std::size_t{65536}}) {
            auto& fake = ResetFake();
            fake.input = row.input;
            fake.readLimit = limit;
            const auto value = ReadInteger();
            SkipRestOfLine();
            const auto pending = TakePending();
            if (row.invalid) {
                EXPECT_EQ(pending, InvalidNumber) << row.name << ", reads of " << limit;
            } else {
                EXPECT_EQ(value, row.first) << row.name << ", reads of " << limit;
                EXPECT_EQ(pending, 0) << row.name << ", reads of " << limit;
            }
        }
    }
}

// A mark after the first number is a run of no number, like any other bytes.
TEST(Input, AByteOrderMarkLaterIsNoNumber) {
    auto& fake = ResetFake();
    fake.input = "5\n" + Mark + "6\n7\n";
    EXPECT_EQ(ReadInteger(), 5);
    SkipRestOfLine();
    EXPECT_EQ(TakePending(), 0);
    ReadInteger();
    SkipRestOfLine();
    EXPECT_EQ(TakePending(), InvalidNumber);
    EXPECT_EQ(ReadInteger(), 7);
}

// A read that fails inside the mark is that read's failure.
TEST(Input, AFailedReadInsideAByteOrderMarkIsTheReadsFailure) {
    auto& fake = ResetFake();
    fake.input = Mark + "5\n";
    fake.readLimit = 1;
    fake.readFailures = {{2, 21}};
    ReadInteger();
    SkipRestOfLine();
    EXPECT_EQ(TakePending(), 21);
}

// What remains of the input after each operation shows where it stopped.
struct LineCase {
    const char* name;
    std::string input;
    std::optional<std::int32_t> first;  // ReadInteger, then SkipRestOfLine
    std::optional<std::int32_t> second; // ReadInteger again
};

const LineCase LineCases[] = {
    {"blank lines are passed over", "\n  \n\t\r\n 42\n7\n", 42, 7},
    {"control bytes are blanks", std::string("\x01\x1f\0 5\n6", 7), 5, 6},
    {"a second number on a line is discarded", "1 2\n3\n", 1, 3},
    {"a carriage return alone does not end the line", "12\r34\n56\n", 12, 56},
    {"CR LF ends the line", "12\r\n34\n", 12, 34},
    {"no line end before the end of input", "77", 77, std::nullopt},
    {"Ctrl+Z right after a number ends the input",
     "12\x1A"
     "34\n56\n",
     12, std::nullopt},
    {"Ctrl+Z in the rest of a line", "12 abc\x1A\n56\n", 12, std::nullopt},
    {"Ctrl+Z after a carriage return", "12\r\x1A\n56\n", 12, std::nullopt},
    {"Ctrl+Z among blanks", " \n\x1A 5\n", std::nullopt, std::nullopt},
    {"Ctrl+Z on the next line is not reached by the discard", "1\n\x1A", 1, std::nullopt},
    {"empty input", "", std::nullopt, std::nullopt},
    {"blanks only", " \r\n\t ", std::nullopt, std::nullopt},
};

TEST(Input, FollowsTheLineRules) {
    for (const auto& row : LineCases) {
        for (std::size_t limit : {std::size_t{1}, std::size_t{65536}}) {
            auto& fake = ResetFake();
            fake.input = row.input;
            fake.readLimit = limit;
            EXPECT_EQ(ReadInteger(), row.first) << row.name;
            SkipRestOfLine();
            EXPECT_EQ(ReadInteger(), row.second) << row.name;
            EXPECT_EQ(TakePending(), 0) << row.name;
        }
    }
}

TEST(Input, EndOfInputIsFinal) {
    auto& fake = ResetFake();
    fake.input = "5\n";
    EXPECT_EQ(ReadInteger(), 5);
    SkipRestOfLine();
    EXPECT_EQ(ReadInteger(), std::nullopt);
    const int reads = fake.reads;
    fake.input += "6\n"; // arrives too late: nothing reads after the end
    EXPECT_EQ(ReadInteger(), std::nullopt);
    SkipRestOfLine();
    EXPECT_EQ(fake.reads, reads);
}

TEST(Input, CtrlZIsNeverConsumed) {
    auto& fake = ResetFake();
    fake.input = "8\x1A" + std::string(100000, '9');
    EXPECT_EQ(ReadInteger(), 8);
    SkipRestOfLine();
    SkipRestOfLine();
    EXPECT_EQ(ReadInteger(), std::nullopt);
    EXPECT_EQ(fake.reads, 1) << "nothing after Ctrl+Z is read";
}

// A failed read ends the reading of its statement: the rest of the statement does not ask
// the system again (a slow writer's next line would be waited for, then taken and lost).
// Once the failure is checked, the next statement reads again.
TEST(Input, AFailedReadEndsItsStatementAndIsTriedAgainAfterTheCheck) {
    auto& fake = ResetFake();
    fake.input = "5\n";
    fake.readFailures = {{1, 1117}};
    EXPECT_EQ(ReadInteger(), std::nullopt);
    SkipRestOfLine();
    EXPECT_EQ(ReadInteger(), std::nullopt);
    EXPECT_EQ(fake.reads, 1);
    EXPECT_EQ(TakePending(), 1117);
    EXPECT_EQ(ReadInteger(), 5);
    EXPECT_EQ(TakePending(), 0);
}

// A read that fails in the middle of a number text, or in the rest of an invalid number's
// line, ends the statement there: nothing after it asks the system again. A text that the
// failure cut short is reported as the read's failure, whatever it holds so far: a sign or a
// prefix alone is no invalid number yet.
struct FailedInStatement {
    const char* name;
    std::string input;
    std::size_t readLimit;             // the first read delivers this many bytes
    std::optional<std::int32_t> value; // what ReadInteger returns
};

const FailedInStatement FailedInStatements[] = {
    {"in a number text", "123456\n", 4, 1234},
    {"in the rest of an invalid number's line", "abc def\n5\n", 4, 0},
    {"after 0x", "0x1F\n", 2, 0},
    {"after a minus sign", "-5\n", 1, 0},
    {"after a plus sign", "+5\n", 1, 0},
    {"after $", "$1F\n", 1, 0},
    {"after x", "x1F\n", 1, 0},
};

TEST(Input, AFailedReadEndsTheRestOfItsStatement) {
    for (const auto& row : FailedInStatements) {
        auto& fake = ResetFake();
        fake.input = row.input;
        fake.readLimit = row.readLimit;
        fake.readFailures = {{2, 21}};
        EXPECT_EQ(ReadInteger(), row.value) << row.name;
        SkipRestOfLine();
        SkipRestOfLine();
        EXPECT_EQ(fake.reads, 2) << row.name;
        EXPECT_EQ(TakePending(), 21) << row.name;
    }
}

// Not open (104), or open but failing to tell what it is (the system's own code, as EIO's).
TEST(Input, UnusableInputActsAsTheEnd) {
    for (const std::int32_t code : {104, 1117}) {
        auto& fake = ResetFake();
        fake.input = "5\n";
        fake.inputOpenError = code;
        EXPECT_EQ(ReadInteger(), std::nullopt);
        SkipRestOfLine();
        EXPECT_EQ(TakePending(), code);
        EXPECT_EQ(fake.reads, 0);
    }
}

// Files and pipes are read 64 KiB a call; a character device (a console) at most 32 KiB, half
// the heap from which Windows 7's console takes a read's buffer.
TEST(Input, ReadSizesByKindOfInput) {
    for (auto [kind, size] : {std::pair{sys::StreamKind::Stream, std::size_t{65536}},
                              std::pair{sys::StreamKind::Device, std::size_t{32768}}}) {
        auto& fake = ResetFake();
        fake.inputKind = kind;
        fake.input = std::string(200000, ' ') + "5\n";
        EXPECT_EQ(ReadInteger(), 5);
        EXPECT_EQ(fake.readSizes, std::vector<std::size_t>(fake.readSizes.size(), size));
        EXPECT_EQ(fake.reads, static_cast<int>(200000 / size + 1));
    }
}

} // namespace
