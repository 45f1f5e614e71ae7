#include "app/run.hpp"

#include "app/check.hpp"
#include "console/console.hpp"
#include "console/system.hpp"
#include "series/series.hpp"

void RunProgram(const char* programPath) {
    sys::StartUp(programPath);
    console::StartUp();

    Vector vector{};
    std::int32_t valueCount = 0;
    double mean = 0.0;

    EnterValues(vector, valueCount);
    ListVector(vector, valueCount);
    mean = ComputeMean(vector, valueCount);
    ReportMean(mean);

    // The closing wait: one more line, with no prompt of its own.
    console::SkipRestOfLine();
    IoCheck();

    // A failure to write what is still held is a failure of the run, not a success.
    console::WriteOutHeld();
    IoCheck();
    // Like any careful tool that stops before the end of a file, leave the rest of it to
    // the next reader, as in ( prumer; cat ) < answers.txt.
    console::GiveBackUnread();
    IoCheck();
    sys::Exit(0);
}
