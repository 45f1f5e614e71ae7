// The program's file name as the failure report shows it.

#include "app/name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// ShownName returns a temporary that lives only to the end of the return statement, so the text
// behind View is copied into a string there. No row's name contains the second argument, so its
// use is plain in a comparison.
std::string Shown(const std::string& name) {
    return std::string(ShownName(name, "fallback").View());
}

// Times(255, "\xC5\x99") is 510 bytes but 255 characters, which lets the rows tell a limit on
// characters from one on bytes.
std::string Times(int count, const std::string& text) {
    std::string all;
    for (int i = 0; i < count; ++i)
        all += text;
    return all;
}

struct NameCase {
    const char* what;
    // A string with its own length, because a name may hold a NUL: that row passes 6, without
    // which the text would end after its first letter.
    std::string name;
    std::string shown;
};

// A hidden character becomes one '?' however many bytes encode it, while malformed input gives one
// for each bad byte: E2 82 C3 A9 turns into two, then keeps C3 A9 whole. Hexadecimal escapes take
// every hex digit that follows, so literals are split before "exe" and "b"; octal ones stop at
// three digits, which keeps the '2' after \233 apart.
const NameCase Names[] = {
    {"a plain name", "prumer", "prumer"},
    {"spaces and punctuation", "my prumer (2).exe", "my prumer (2).exe"},
    {"letters of UTF-8, two to four bytes", "pr\xC5\xAFm\xC4\x9Br \xE2\x82\xAC\xF0\x9D\x84\x9E",
     "pr\xC5\xAFm\xC4\x9Br \xE2\x82\xAC\xF0\x9D\x84\x9E"},
    {"a line feed and a carriage return", "pru\nmer\r", "pru?mer?"},
    {"an escape sequence that sets a terminal's title", "\x1B]0;title\x07", "?]0;title?"},
    {"NUL, TAB and DEL", std::string("a\0b\tc\x7F", 6), "a?b?c?"},
    {"a C1 control character (CSI, U+009B)", "a\302\2332J", "a?2J"},
    {"the first character past the C1 controls", "\xC2\xA0", "\xC2\xA0"},
    // These names hold bidirectional controls on purpose: they are what the report must hide.
    // NOLINTBEGIN(misc-misleading-bidirectional)
    {"a right-to-left override before a false ending (U+202E)",
     "a\xE2\x80\xAE"
     "exe.txt.exe",
     "a?exe.txt.exe"},
    {"the Arabic letter mark, marks and isolates (U+061C, U+200E, U+200F, U+2066 to U+2069)",
     "\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "???????"},
    {"embeddings and the pop (U+202A to U+202D)",
     "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD", "????"},
    // NOLINTEND(misc-misleading-bidirectional)
    {"the line and paragraph separators (U+2028, U+2029)",
     "a\xE2\x80\xA8"
     "b\xE2\x80\xA9",
     "a?b?"},
    {"the neighbours of those, kept (U+061B, U+200D, U+2027, U+202F, U+2065, U+206A)",
     "\xD8\x9B\xE2\x80\x8D\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
     "\xD8\x9B\xE2\x80\x8D\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
    {"a lone continuation byte", "a\x80z", "a?z"},
    {"a byte that begins nothing", "\xFF\xFE", "??"},
    {"a character cut short at the end", "ab\xC5", "ab?"},
    {"a character cut short by another", "\342\202a", "??a"},
    {"a character cut short by another's first byte", "\xE2\x82\xC3\xA9", "??\xC3\xA9"},
    {"an overlong form of '/'", "\xC0\xAF", "??"},
    {"an overlong three-byte form", "\xE0\x80\xAF", "???"},
    {"a surrogate", "\xED\xA0\x80", "???"},
    {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
    {"U+10FFFF itself", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    {"nothing at all", "", "fallback"},
    {"255 characters are kept", Times(255, "\xC5\x99"), Times(255, "\xC5\x99")},
    {"more are cut between characters", Times(300, "\xC5\x99"), Times(255, "\xC5\x99")},
    {"a '?' counts as one character", Times(300, "\n"), Times(255, "?")},
};

TEST(Name, ShownOnOneLineAndHarmlessToATerminal) {
    for (const auto& row : Names) {
        // A row that fails does not stop the rows after it.
        EXPECT_EQ(Shown(row.name), row.shown) << row.what;
    }
}

} // namespace
