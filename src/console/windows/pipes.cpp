// Pipes, files and NUL: their reads and writes, and the waits of a pipe in nonblocking mode.

#include "console/windows/layer.hpp"

#include <optional>

namespace sys {
namespace {

// A pipe's writer, as PeekNamedPipe tells: there, gone (the broken pipe), or not to be told
// (Wine's answer for a pipe from outside Wine).
enum class Writer { There, Gone, Unknown };

Writer WriterOf(HANDLE input) {
    DWORD available = 0;
    if (windows.PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) != 0)
        return Writer::There;
    return windows.GetLastError() == ERROR_BROKEN_PIPE ? Writer::Gone : Writer::Unknown;
}

} // namespace

// A file, a pipe, or a character device that is no console (NUL). None of them waits for an
// interrupt: Ctrl+C does not interrupt their reads.
// On Windows a pipe's read of no bytes means only that its writer wrote none (an empty
// message); its end is the broken pipe. A pipe that cannot be asked is taken at its word:
// Wine's pipe from outside Wine reads no bytes at its end. A pipe in nonblocking mode
// (PIPE_NOWAIT, which Git Bash's, MSYS2's and Cygwin's runtimes can leave a pipe they share
// in) fails a read that finds nothing yet with ERROR_NO_DATA: while its writer is there, it
// is tried again after a short wait; one that cannot be asked is reported, since its end
// cannot be told from a writer that is slow.
std::optional<Transfer> FromStream(HANDLE input, std::span<char> block, bool pipe) {
    DWORD got = 0;
    if (windows.ReadFile(input, block.data(), Clamp(block.size()), &got, nullptr)) {
        if (got == 0 && pipe && WriterOf(input) == Writer::There) return std::nullopt;
        return Transfer{got, 0};
    }
    const DWORD error = windows.GetLastError();
    // The writing end of a pipe has closed: that is the end of input, not a failure.
    if (error == ERROR_BROKEN_PIPE) return Transfer{0, 0};
    // A message on a message-mode pipe longer than the block: its first part was delivered,
    // and the next read goes on with the rest.
    if (error == ERROR_MORE_DATA && got > 0) return Transfer{got, 0};
    if (error == ERROR_NO_DATA && pipe) {
        const Writer writer = WriterOf(input);
        if (writer == Writer::Gone) return Transfer{0, 0};
        if (writer == Writer::There) {
            windows.Sleep(PipeRetryWait);
            return std::nullopt;
        }
    }
    return Transfer{0, static_cast<std::int32_t>(error)};
}

// A pipe in nonblocking mode whose reader's buffer is full takes nothing and says so by
// success: it is tried again after a short wait, as a pipe in blocking mode would wait.
// Anywhere else a write that takes nothing would take nothing again: it is a failure.
Transfer WriteSome(HANDLE handle, std::span<const char> bytes, bool pipe) {
    for (;;) {
        DWORD done = 0;
        if (!windows.WriteFile(handle, bytes.data(), Clamp(bytes.size()), &done, nullptr))
            return {0, static_cast<std::int32_t>(windows.GetLastError())};
        if (done > 0) return {done, 0};
        if (!pipe) return {0, ERROR_WRITE_FAULT};
        windows.Sleep(PipeRetryWait);
    }
}

} // namespace sys
