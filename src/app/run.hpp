#pragma once

// The whole run, from start-up to the exit status.
[[noreturn]] void RunProgram(const char* programPath);
