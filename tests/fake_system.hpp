#pragma once
// A scripted operating system for running the console layer and the whole program
// in-process: it serves standard input from a string, takes standard output and standard
// error into strings, and fails exactly the calls a test tells it to.

#include "console/system.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

struct FakeSystem {
    // Standard input.
    std::string input;
    std::size_t readLimit = std::numeric_limits<std::size_t>::max(); // most bytes per read
    std::map<int, std::int32_t> readFailures;                        // read number (from 1) -> code
    sys::StreamKind inputKind = sys::StreamKind::Stream;
    std::int32_t inputOpenError = 0; // not 0: standard input unusable, with this code
    bool seekable = true;            // a file on disk, which has an offset that can be set
    std::int32_t seekError = 0;      // not 0: setting the offset fails with this code
    std::int32_t offsetError = 0;    // not 0: asking for the offset fails with this code
    bool sharedWithOutput = false;   // one open file for both streams: writes move its offset

    // Standard output.
    sys::StreamKind outputKind = sys::StreamKind::Stream;
    std::int32_t outputOpenError = 0; // not 0: standard output unusable, with this code
    std::size_t writeLimit = std::numeric_limits<std::size_t>::max(); // most bytes per write
    std::map<int, std::int32_t> writeFailures; // write number (from 1) -> code

    std::string moduleName = "prumer";

    // What the program did.
    std::uint64_t offset = 0; // where the next reader of the same open file starts
    int reads = 0;
    std::vector<std::size_t> readSizes; // how many bytes each read asked for
    std::vector<std::uint64_t> seeks;   // each offset the program asked for
    int outputOpened = 0;
    int writeCalls = 0;
    std::vector<std::string> writes;      // accepted writes to standard output, in order
    std::vector<std::string> errorWrites; // writes to standard error, in order
    int status = -1;

    std::string Output() const;
    std::string ErrorOutput() const;
};

// The fake that the sys:: calls of the test binary serve.
FakeSystem& Fake();

// A fresh fake and a fresh console layer, as at the start of a run.
FakeSystem& ResetFake();

// Runs the whole program against the fake and returns its exit status.
int RunWithFake();
