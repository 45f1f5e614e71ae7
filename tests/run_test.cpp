// Whole runs in-process: the dialogue, the ends of the series, and the failure report.

#include "fake_system.hpp"
#include "transcript.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using sys::StreamKind;

std::string Lines(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line;
    return text;
}

struct RunCase {
    const char* name;
    std::string input;
    std::string output;
};

const RunCase NormalRuns[] = {
    {"the typical road", "4\n7\n-1\n\n", Prompts(1, 3) + Tail("4, 7, ", "  5.50")},
    {"zero is counted", "5\n10\n0\n-1\n", Prompts(1, 4) + Tail("5, 10, 0, ", "  5.00")},
    {"no values", "-1\n", Prompts(1, 1) + Tail("", "  0.00")},
    {"the input ends before a negative value", "4\n7\n", Prompts(1, 3) + Tail("4, 7, ", "  5.50")},
    {"the last line has no line end", "4\n7", Prompts(1, 3) + Tail("4, 7, ", "  5.50")},
    {"empty input", "", Prompts(1, 1) + Tail("", "  0.00")},
    {"blank lines bring no prompt", "\n\n 3\n\n\n-2\n", Prompts(1, 2) + Tail("3, ", "  3.00")},
    {"99 values, then a negative one", Lines(99, "1\n") + "-1\n",
     Prompts(1, 100) + Tail(Lines(99, "1, "), "  1.00")},
    {"100 values fill the table", Lines(100, "2147483647\n") + "5\n",
     Prompts(1, 100) + Tail(Lines(100, "2147483647, "), "2147483647.00")},
    {"Ctrl+Z ends the series", "3\n6\x1A-1\n", Prompts(1, 3) + Tail("3, 6, ", "  4.50")},
};

TEST(Run, NormalRunsEndWithStatusZero) {
    for (const auto& row : NormalRuns) {
        for (auto kind : {StreamKind::Stream, StreamKind::Device}) {
            auto& fake = ResetFake();
            fake.input = row.input;
            fake.outputKind = kind;
            EXPECT_EQ(RunWithFake(), 0) << row.name;
            EXPECT_EQ(fake.Output(), row.output) << row.name;
            EXPECT_TRUE(fake.errorWrites.empty()) << row.name;
        }
    }
}

struct RestCase {
    const char* name;
    std::string input;
    std::string rest; // what the next reader of the same file gets
};

const RestCase RestCases[] = {
    {"the closing line, then more", "4\n-1 rest of the line\ntyped before Enter\nnever read\n",
     "never read\n"},
    {"the closing line is the last", "4\n-1\nclosing\n", ""},
    {"the input ends at the closing wait", "4\n-1\n", ""},
    {"the input ends at a prompt", "4\n7\n", ""},
    {"a full table, the closing line, then more", Lines(100, "1\n") + "closing\nmore\n", "more\n"},
    {"CR LF lines and blank lines at a prompt", "\r\n\r\n4\r\n \r\n-1\r\nclosing\r\nnext\r\n",
     "next\r\n"},
    {"Ctrl+Z at a prompt", "4\n7\x1Arest\n", "\x1Arest\n"},
    {"Ctrl+Z among blanks at a prompt", "4\n \n\t\x1Arest\n", "\x1Arest\n"},
    {"Ctrl+Z in the closing wait", "4\n-1\nab\x1A\ncd\n", "\x1A\ncd\n"},
    {"more than a block left over", "-1\n\n" + std::string(150000, 'x'), std::string(150000, 'x')},
    // The mark was taken, with the first number.
    {"a byte order mark at the start", "\xEF\xBB\xBF-1\nclosing\nnext\n", "next\n"},
};

// Whatever the size of the reads, the next reader starts right after the last byte taken;
// and so it does when standard output is the same open file, whose offset the run's writes
// have moved. (Read a little at a time, a shared file would get the run's own writes between
// its reads; a file is read 64 KiB at a time.)
TEST(Run, TheRestOfAFileIsLeftForTheNextReader) {
    const std::pair<std::size_t, bool> ways[] = {
        {1, false}, {7, false}, {65536, false}, {65536, true}};
    for (const auto& row : RestCases) {
        for (const auto& [limit, shared] : ways) {
            auto& fake = ResetFake();
            fake.input = row.input;
            fake.readLimit = limit;
            fake.sharedWithOutput = shared;
            EXPECT_EQ(RunWithFake(), 0) << row.name;
            EXPECT_EQ(fake.input.substr(static_cast<std::size_t>(fake.offset)), row.rest)
                << row.name << ", reads of " << limit << (shared ? ", shared" : "");
        }
    }
}

// A file that does not start at its beginning: the next reader starts right after the last
// byte taken, counted from where the run began.
TEST(Run, TheRunStartsWhereTheFileStands) {
    auto& fake = ResetFake();
    fake.input = "read by someone else\n4\n-1\n\nrest\n";
    fake.offset = 21;
    fake.sharedWithOutput = true;
    EXPECT_EQ(RunWithFake(), 0);
    EXPECT_EQ(fake.Output(), Prompts(1, 2) + Tail("4, ", "  4.00"));
    EXPECT_EQ(fake.input.substr(static_cast<std::size_t>(fake.offset)), "rest\n");
}

TEST(Run, InputWithNoOffsetChangesNothingElse) {
    auto& fake = ResetFake();
    fake.input = "4\n-1\n\nmore\n";
    fake.seekable = false;
    EXPECT_EQ(RunWithFake(), 0);
    EXPECT_EQ(fake.Output(), Prompts(1, 2) + Tail("4, ", "  4.00"));
    EXPECT_TRUE(fake.errorWrites.empty());
    // Nothing to set, and the bytes stay taken.
    EXPECT_TRUE(fake.seeks.empty());
    EXPECT_EQ(fake.offset, fake.input.size());
}

TEST(Run, OnADeviceEveryStatementIsOneWrite) {
    auto& fake = ResetFake();
    fake.input = "5\n10\n-1\n";
    fake.outputKind = StreamKind::Device;
    RunWithFake();
    const std::vector<std::string> expected = {"Zadej 1 cislo: ",
                                               "Zadej 2 cislo: ",
                                               "Zadej 3 cislo: ",
                                               "Vektor\r\n",
                                               "5, ",
                                               "10, ",
                                               "\r\n",
                                               "Prumer je:   7.50\r\n"};
    EXPECT_EQ(fake.writes, expected);
}

// The report, split into its location and the rest.
struct Report {
    std::string location;
    std::string message;
};

// `shown`: the module name as the report shows it, when it is not the fake's own.
Report ParseReport(const FakeSystem& fake, const std::optional<std::string>& shown = {}) {
    EXPECT_EQ(fake.errorWrites.size(), 2u);
    if (fake.errorWrites.size() != 2) return {};
    EXPECT_EQ(fake.errorWrites[1], "\r\n");
    const std::string& text = fake.errorWrites[0];
    const std::string head =
        "Exception EInOutError in module " + shown.value_or(fake.moduleName) + " at ";
    const auto lineEnd = text.find("\r\n");
    const bool wellFormed =
        text.starts_with(head) && lineEnd == head.size() + 9 && text[head.size() + 8] == '.' &&
        text.ends_with("\r\n") &&
        text.find_first_not_of("0123456789ABCDEF", head.size()) == head.size() + 8;
    EXPECT_TRUE(wellFormed) << text;
    if (!wellFormed) return {};
    return {text.substr(head.size(), 8), text.substr(lineEnd + 2, text.size() - lineEnd - 4)};
}

struct FailedRun {
    const char* name;
    std::string input;
    StreamKind kind;
    std::map<int, std::int32_t> readFailures;
    std::map<int, std::int32_t> writeFailures;
    std::string output;            // what standard output holds in the end
    std::string message;           // second line of the report
    std::size_t readLimit = 65536; // most bytes per read
};

const FailedRun FailedRuns[] = {
    {"letters at the first prompt",
     "abc\n4\n",
     StreamKind::Stream,
     {},
     {},
     Prompts(1, 1),
     "Invalid numeric input."},
    {"an invalid number at a terminal",
     "4\n1.5\n",
     StreamKind::Device,
     {},
     {},
     Prompts(1, 2),
     "Invalid numeric input."},
    {"a failed read", "4\n", StreamKind::Stream, {{1, 1117}}, {}, Prompts(1, 1), "I/O error 1117."},
    {"a failed read in the closing wait",
     "4\n-1\n",
     StreamKind::Stream,
     {{2, 21}},
     {},
     Prompts(1, 2) + Tail("4, ", "  4.00"),
     "I/O error 21."},
    {"access denied",
     "4\n",
     StreamKind::Stream,
     {{1, 5}},
     {},
     Prompts(1, 1),
     "File access denied."},
    {"the first prompt refused", "4\n", StreamKind::Device, {}, {{1, 28}}, "", "I/O error 28."},
    {"the final write-out refused",
     "4\n-1\n",
     StreamKind::Stream,
     {},
     {{1, 32}},
     "",
     "I/O error 32."},
    {"the write-out before a report refused",
     "x\n",
     StreamKind::Stream,
     {},
     {{1, 28}},
     "",
     "I/O error 28."},
    // A later failure within one statement replaces an earlier one: the read that fails
    // while the rest of an invalid number's line is skipped is the one reported.
    {"an invalid number, then a failed read in the rest of its line",
     "abc def\n",
     StreamKind::Stream,
     {{2, 21}},
     {},
     Prompts(1, 1),
     "I/O error 21.",
     3},
    // A number text turns invalid at the byte that makes it so: an eleventh significant
    // decimal digit, a ninth hexadecimal one. The read that fails after it is reported.
    {"an eleventh decimal digit, then a failed read",
     "12345678901",
     StreamKind::Stream,
     {{2, 1117}},
     {},
     Prompts(1, 1),
     "I/O error 1117."},
    {"a ninth hexadecimal digit, then a failed read",
     "$123456789",
     StreamKind::Stream,
     {{2, 1117}},
     {},
     Prompts(1, 1),
     "I/O error 1117."},
    {"ten decimal digits, then a failed read",
     "1234567890",
     StreamKind::Stream,
     {{2, 1117}},
     {},
     Prompts(1, 1),
     "I/O error 1117."},
};

TEST(Run, FailuresEndWithTheReportAndStatusOne) {
    for (const auto& row : FailedRuns) {
        auto& fake = ResetFake();
        fake.input = row.input;
        fake.outputKind = row.kind;
        fake.readFailures = row.readFailures;
        fake.writeFailures = row.writeFailures;
        fake.readLimit = row.readLimit;
        EXPECT_EQ(RunWithFake(), 1) << row.name;
        EXPECT_EQ(fake.Output(), row.output) << row.name;
        EXPECT_EQ(ParseReport(fake).message, row.message) << row.name;
    }
}

TEST(Run, UnusableOutputEndsTheRunAtTheFirstPrompt) {
    auto& fake = ResetFake();
    fake.input = "4\n";
    fake.outputOpenError = 105;
    EXPECT_EQ(RunWithFake(), 1);
    EXPECT_EQ(fake.writeCalls, 0);
    EXPECT_EQ(ParseReport(fake).message, "I/O error 105.");
}

// The longest name shown (255 characters of four bytes each) and the longest message
// together still leave both lines whole.
TEST(Run, TheLongestModuleNameLeavesTheReportWhole) {
    const std::string clef = "\xF0\x9D\x84\x9E"; // U+1D11E, four bytes of UTF-8
    auto& fake = ResetFake();
    fake.input = "4\n";
    fake.moduleName = Lines(300, clef);
    fake.readFailures = {{1, std::numeric_limits<std::int32_t>::min()}};
    EXPECT_EQ(RunWithFake(), 1);
    EXPECT_EQ(ParseReport(fake, Lines(255, clef)).message, "I/O error -2147483648.");
}

// Whatever bytes the program's file name holds, the report keeps its two lines.
TEST(Run, AModuleNameOfControlCharactersLeavesTheReportWhole) {
    auto& fake = ResetFake();
    fake.input = "x\n";
    fake.moduleName = "pru\r\nmer\x1B]0;title\x07";
    EXPECT_EQ(RunWithFake(), 1);
    EXPECT_EQ(ParseReport(fake, "pru??mer?]0;title?").message, "Invalid numeric input.");
}

// The give-back decides where the next reader starts: a failure to make it would lose or
// repeat input unseen, so it fails the run, after everything else was written.
TEST(Run, AGiveBackThatFailsIsAFailureOfTheRun) {
    auto& fake = ResetFake();
    fake.input = "4\n-1\n\nrest\n";
    fake.seekError = 1117;
    EXPECT_EQ(RunWithFake(), 1);
    EXPECT_EQ(fake.Output(), Prompts(1, 2) + Tail("4, ", "  4.00"));
    EXPECT_EQ(ParseReport(fake).message, "I/O error 1117.");
}

// Without the offset the read-ahead could not be given back, and the rest of the file would
// be lost for the next reader, unseen: the run fails before it reads anything.
TEST(Run, AFileWhoseOffsetCannotBeToldFailsTheRun) {
    auto& fake = ResetFake();
    fake.input = "4\n-1\n\nrest\n";
    fake.offsetError = 1117;
    EXPECT_EQ(RunWithFake(), 1);
    EXPECT_EQ(fake.Output(), Prompts(1, 1));
    EXPECT_EQ(fake.reads, 0);
    EXPECT_EQ(ParseReport(fake).message, "I/O error 1117.");
}

// A full buffer refused in the middle of the run.
TEST(Run, AFailureInTheMiddleStopsTheRunThere) {
    auto& fake = ResetFake();
    fake.input = Lines(100, "1000000000\n");
    fake.writeFailures = {{1, 32}};
    EXPECT_EQ(RunWithFake(), 1);
    EXPECT_EQ(ParseReport(fake).message, "I/O error 32.");
    // The refused first kilobyte is gone; the statements up to the check that saw it follow.
    const std::string all = Prompts(1, 100);
    const auto& out = fake.Output();
    ASSERT_GT(all.size(), 1024u);
    EXPECT_EQ(all.substr(1024, out.size()), out);
    EXPECT_LT(out.size(), all.size() - 1024) << "no prompt after the failing one";
}

std::string LocationOf(const std::string& input, StreamKind kind,
                       std::map<int, std::int32_t> writeFailures = {},
                       std::map<int, std::int32_t> readFailures = {}, std::int32_t seekError = 0) {
    auto& fake = ResetFake();
    fake.input = input;
    fake.outputKind = kind;
    fake.writeFailures = std::move(writeFailures);
    fake.readFailures = std::move(readFailures);
    fake.seekError = seekError;
    RunWithFake();
    return ParseReport(fake).location;
}

TEST(Run, EachCheckSiteHasItsOwnLocation) {
    const std::string sites[] = {
        LocationOf("x\n", StreamKind::Device),                 // after a read
        LocationOf("1\n", StreamKind::Device, {{1, 28}}),      // after a prompt
        LocationOf("-1\n", StreamKind::Device, {{2, 28}}),     // the listing's title
        LocationOf("4\n-1\n", StreamKind::Device, {{4, 28}}),  // a listed value
        LocationOf("-1\n", StreamKind::Device, {{3, 28}}),     // the listing's end
        LocationOf("-1\n", StreamKind::Device, {{4, 28}}),     // the mean
        LocationOf("-1\n", StreamKind::Device, {}, {{2, 21}}), // the closing wait
        LocationOf("-1\n", StreamKind::Stream, {{1, 28}}),     // the final write-out
        LocationOf("x\n", StreamKind::Stream, {{1, 28}}),      // the write-out before a report
        LocationOf("-1\n", StreamKind::Stream, {}, {}, 1117),  // the give-back
    };
    EXPECT_EQ(std::set<std::string>(std::begin(sites), std::end(sites)).size(), std::size(sites));
    EXPECT_EQ(LocationOf("1\n2\nx\n", StreamKind::Device), sites[0]) << "same site, same place";
}

} // namespace
