// Write statements and when their bytes reach the system.

#include "console/console.hpp"
#include "fake_system.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using console::TakePending;
using console::Write;
using console::WriteLine;
using console::WriteOutHeld;
using sys::StreamKind;

TEST(Output, ACharacterDeviceGetsEachStatementAsItEnds) {
    auto& fake = ResetFake();
    fake.outputKind = StreamKind::Device;
    Write("Zadej ", 1, " cislo: ");
    WriteLine("Vektor");
    Write(INT_MIN, ", ", 0, ", ", INT_MAX);
    WriteLine();
    // Four statements make four writes: the pieces of one statement are joined, and a line end
    // travels with its text.
    const std::vector<std::string> expected = {"Zadej 1 cislo: ", "Vektor\r\n",
                                               "-2147483648, 0, 2147483647", "\r\n"};
    EXPECT_EQ(fake.writes, expected);
    EXPECT_EQ(fake.outputOpened, 1) << "the kind of standard output is asked once";
}

TEST(Output, FilesAndPipesGetFullBuffersThenTheRest) {
    auto& fake = ResetFake();
    std::string expected;
    for (int i = 1; i <= 200; ++i) {
        Write("Zadej ", i, " cislo: ");
        expected += "Zadej " + std::to_string(i) + " cislo: ";
    }
    // A copy, taken before WriteOutHeld adds the remainder to the fake's list. The 200 prompts
    // come to 3292 bytes, so three writes of 1024 are expected here and 220 bytes are still held.
    const auto whileRunning = fake.writes;
    WriteOutHeld();
    EXPECT_EQ(fake.Output(), expected);
    // Without this check an empty list would pass the loop below unnoticed.
    ASSERT_FALSE(whileRunning.empty());
    for (const auto& write : whileRunning)
        EXPECT_EQ(write.size(), 1024u);
    EXPECT_EQ(fake.writes.size(), whileRunning.size() + 1);
}

TEST(Output, ShortWritesLoseNothing) {
    for (auto kind : {StreamKind::Device, StreamKind::Stream}) {
        auto& fake = ResetFake();
        fake.outputKind = kind;
        // On the device, "7919, x\r\n" is 9 bytes and so needs two writes, of 7 and 2. A short
        // write must be continued and is no failure, hence the 0 from TakePending.
        fake.writeLimit = 7;
        std::string expected;
        for (int i = 0; i < 300; ++i) {
            WriteLine(i * 7919, ", x");
            expected += std::to_string(i * 7919) + ", x\r\n";
        }
        WriteOutHeld();
        EXPECT_EQ(fake.Output(), expected);
        EXPECT_EQ(TakePending(), 0);
    }
}

TEST(Output, ARefusedWriteIsPendingAndItsBytesDropped) {
    auto& fake = ResetFake();
    fake.outputKind = StreamKind::Device;
    fake.writeLimit = 4;
    // Keyed by the number of the write call: the first takes "abcd", the second is refused with
    // 28, and "efgh" must not turn up in front of "ij".
    fake.writeFailures = {{2, 28}};
    Write("abcdefgh");
    EXPECT_EQ(TakePending(), 28);
    Write("ij");
    EXPECT_EQ(TakePending(), 0);
    EXPECT_EQ(fake.Output(), "abcdij");
}

TEST(Output, ARefusedFullBufferComesToLightInThatStatement) {
    auto& fake = ResetFake();
    fake.writeFailures = {{1, 32}};
    for (int i = 0; i < 102; ++i)
        Write("0123456789"); // the buffer fills in the 103rd
    // 102 statements hold 1020 bytes, which still fit, so no write has been tried. The next one
    // adds "0123" to reach 1024, and that write is refused.
    EXPECT_EQ(TakePending(), 0);
    Write("0123456789");
    EXPECT_EQ(TakePending(), 32);
    WriteOutHeld();
    EXPECT_EQ(fake.Output(), "456789") << "what overflowed the refused buffer still goes out";
}

TEST(Output, UnusableOutputFailsEveryStatementWithoutWriting) {
    auto& fake = ResetFake();
    fake.outputOpenError = 105;
    Write("Zadej ", 1, " cislo: ");
    EXPECT_EQ(TakePending(), 105);
    WriteLine("Vektor");
    WriteOutHeld();
    // The first check took the code away, yet later statements raise it again from the remembered
    // result, without a second opening.
    EXPECT_EQ(TakePending(), 105);
    EXPECT_EQ(fake.writeCalls, 0);
    EXPECT_EQ(fake.outputOpened, 1);
}

TEST(Output, NothingHeldMeansNoWrite) {
    auto& fake = ResetFake();
    // With an empty buffer this must return before it asks for the kind of output, and must not
    // make a write of zero bytes.
    WriteOutHeld();
    EXPECT_EQ(fake.writeCalls, 0);
    EXPECT_EQ(fake.outputOpened, 0) << "standard output stays unopened until a statement";
}

} // namespace
