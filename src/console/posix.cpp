// The console layer's system calls on Linux and other POSIX systems.

// 64-bit file offsets on 32-bit systems too: without them even fstat fails (EOVERFLOW) on a
// file of 2 GiB or more, and such a file on standard input would look unusable.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the C library's switch
#define _FILE_OFFSET_BITS 64

#include "console/errno_codes.hpp"
#include "console/system.hpp"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

// The linker's symbol for the first byte of the executable's image.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the linker names it
extern "C" const char __ehdr_start[];

namespace sys {
namespace {

// The program's file as it was at start-up: a package upgrade may replace it during the run,
// and /proc would then name it "... (deleted)". argv[0] where /proc cannot tell.
char executable[PATH_MAX];
std::string_view executablePath;

// A descriptor inherited in non-blocking mode is waited on, never reported. 0 once it is
// ready, or the code of a wait that failed (as under a limit of no open files at all), which
// ends the call instead of trying it again at once, for ever.
std::int32_t AwaitReady(int fd, short events) {
    pollfd ready{fd, events, 0};
    while (poll(&ready, 1, -1) < 0) {
        if (errno != EINTR) return CodeFor(errno);
    }
    return 0;
}

// EWOULDBLOCK is EAGAIN on Linux, but not on every POSIX system.
bool WouldBlock(int error) {
    switch (error) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return true;
    default:
        return false;
    }
}

// After a call that failed: 0 to try it again, or the code to report.
std::int32_t Retry(int fd, short events) {
    if (errno == EINTR) return 0;
    if (!WouldBlock(errno)) return CodeFor(errno);
    return AwaitReady(fd, events);
}

// What kind of file the descriptor is; nothing when it cannot be asked, and errno says why.
std::optional<StreamKind> KindOf(int fd) {
    struct stat info = {};
    if (fstat(fd, &info) != 0) return std::nullopt;
    return S_ISCHR(info.st_mode) ? StreamKind::Device : StreamKind::Stream;
}

Transfer WriteOnce(int fd, std::span<const char> bytes) {
    for (;;) {
        const ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done > 0) return {static_cast<std::size_t>(done), 0};
        if (done == 0) return {0, DeviceError};
        if (const auto error = Retry(fd, POLLOUT)) return {0, error};
    }
}

} // namespace

void StartUp(const char* programPath) {
    // A path that fills the buffer may have been cut.
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof executable) {
        executablePath = {executable, static_cast<std::size_t>(length)};
    } else if (programPath != nullptr) {
        executablePath = programPath;
    }
    // A reader that has gone makes a write fail with EPIPE, and a file-size limit makes it
    // fail with EFBIG: each is reported like any other refused write, not a silent death.
    // Neither can fail for these signals; were one to, the signal would keep its default.
    (void)std::signal(SIGPIPE, SIG_IGN);
    (void)std::signal(SIGXFSZ, SIG_IGN);
}

// Only a descriptor that is not open is the program's own 104; any other failure to ask is
// the system's own.
Opened OpenInput() {
    if (const auto kind = KindOf(STDIN_FILENO)) return {*kind, 0};
    return {StreamKind::Stream, errno == EBADF ? InputUnusable : CodeFor(errno)};
}

Transfer Read(std::span<char> block) {
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, block.data(), block.size());
        if (got >= 0) return {static_cast<std::size_t>(got), 0};
        if (const auto error = Retry(STDIN_FILENO, POLLIN)) return {0, error};
    }
}

// A pipe, a FIFO or a socket has no offset (ESPIPE); a terminal is never asked.
Offset InputOffset() {
    const off_t offset = lseek(STDIN_FILENO, 0, SEEK_CUR);
    if (offset >= 0) return {static_cast<std::uint64_t>(offset), 0};
    if (errno == ESPIPE) return {};
    return {std::nullopt, CodeFor(errno)};
}

std::int32_t SeekInput(std::uint64_t offset) {
    if (lseek(STDIN_FILENO, static_cast<off_t>(offset), SEEK_SET) < 0) return CodeFor(errno);
    return 0;
}

// Standard output whose kind cannot be told is unusable, whatever the reason.
Opened OpenOutput() {
    if (const auto kind = KindOf(STDOUT_FILENO)) return {*kind, 0};
    return {StreamKind::Stream, OutputUnusable};
}

Transfer Write(std::span<const char> bytes) {
    return WriteOnce(STDOUT_FILENO, bytes);
}

void WriteError(std::string_view text) {
    while (!text.empty()) {
        const auto done = WriteOnce(STDERR_FILENO, text);
        if (done.error != 0) return;
        text.remove_prefix(done.count);
    }
}

std::string_view ModuleName() {
    std::string_view name = executablePath;
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    return name;
}

std::uintptr_t ImageBase() {
    return reinterpret_cast<std::uintptr_t>(__ehdr_start);
}

void Exit(int status) {
#if PRUMER_COVERAGE
    // A coverage build ends through the C library, whose handlers at exit write its counts,
    // which _exit would skip.
    std::exit(status);
#else
    _exit(status);
#endif
}

} // namespace sys
