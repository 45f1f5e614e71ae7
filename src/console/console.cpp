#include "console/console.hpp"

#include "console/startup.hpp"

namespace console {
namespace {

// One for the program's one thread.
std::int32_t pending = 0;

} // namespace

void StartUp() {
    pending = 0;
    StartInput();
    StartOutput();
}

void SetPending(std::int32_t code) {
    pending = code;
}

std::int32_t TakePending() {
    const std::int32_t code = pending;
    pending = 0;
    EndInputStatement();
    return code;
}

} // namespace console
