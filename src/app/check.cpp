#include "app/check.hpp"

#include "app/name.hpp"
#include "console/console.hpp"
#include "console/system.hpp"

#include <cstddef>
#include <string_view>

namespace {

EInOutError MakeError(std::int32_t code, std::uintptr_t site) {
    EInOutError error{code, site, {}};
    if (code == console::InvalidNumber) {
        error.message << "Invalid numeric input";
    } else if (code == sys::AccessDenied) {
        error.message << "File access denied";
    } else {
        error.message << "I/O error ";
        AppendNumber(error.message, code);
    }
    return error;
}

constexpr std::string_view Head = "Exception EInOutError in module ";
constexpr std::string_view At = " at ";
constexpr std::size_t LocationDigits = 8;
// The name the program is built with, for a run whose file's own name cannot be told.
constexpr std::string_view BuiltName = PRUMER_FILE_NAME;

// Room for every part at its longest, so that no name, however long, cuts off the location
// or the message.
constexpr std::size_t ReportMax = Head.size() + ShownNameBytes + At.size() + LocationDigits +
                                  MessageMax + 2 * (1 + console::LineEnd.size());

// Two lines; nothing in them goes through a format, the module name least of all.
Text<ReportMax> ComposeReport(const EInOutError& error) {
    Text<ReportMax> report;
    report << Head << ShownName(sys::ModuleName(), BuiltName).View() << At;
    const auto offset = static_cast<std::uint32_t>(error.site - sys::ImageBase());
    AppendNumber(report, offset, 16, LocationDigits);
    const auto message = error.message.View();
    report << "." << console::LineEnd << message;
    if (!message.empty() && message.back() != '.') report << ".";
    report << console::LineEnd;
    return report;
}

// The outermost failure handler: everything raised ends here.
// It calls IoCheck, which may call it again, but only once: the second call comes after the
// buffer has been written out (or dropped), so nothing is pending when it checks again.
[[noreturn]] void ReportFailure( // NOLINT(misc-no-recursion): bounded, see above
    const EInOutError& error) {
    // What was written before the failure comes out ahead of the report. If that write
    // fails, its own failure is raised here and reported in place of this one.
    console::WriteOutHeld();
    IoCheck();
    sys::WriteError(ComposeReport(error).View());
    sys::WriteError(console::LineEnd);
    sys::Exit(1);
}

} // namespace

// Never inlined: each call site's own return address is its location in the report.
[[gnu::noinline]] void IoCheck() { // NOLINT(misc-no-recursion): bounded, see ReportFailure
    const std::int32_t code = console::TakePending();
    if (code == 0) return;
    ReportFailure(MakeError(code, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0))));
}
