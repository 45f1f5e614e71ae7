#include "app/check.hpp"

#include "console/console.hpp"
#include "console/system.hpp"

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

// Two lines; nothing in them goes through a format, the module name least of all.
Text<1024> ComposeReport(const EInOutError& error) {
    Text<1024> report;
    report << "Exception EInOutError in module " << sys::ModuleName() << " at ";
    const auto offset = static_cast<std::uint32_t>(error.site - sys::ImageBase());
    AppendNumber(report, offset, 16, 8);
    const auto message = error.message.View();
    report << "." << console::LineEnd << message;
    if (!message.empty() && message.back() != '.') report << ".";
    report << console::LineEnd;
    return report;
}

// The outermost failure handler: everything raised ends here.
[[noreturn]] void ReportFailure(const EInOutError& error) {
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
[[gnu::noinline]] void IoCheck() {
    const std::int32_t code = console::TakePending();
    if (code == 0) return;
    ReportFailure(MakeError(code, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0))));
}
