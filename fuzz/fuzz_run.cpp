// Arbitrary bytes as standard input to a whole run in-process. The run must end, touch no
// memory it should not (the sanitizers watch), and write either prompts, the listing and
// the mean, or prompts and a failure report.

#include "fake_system.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool holds) {
    if (!holds) std::abort();
}

// Takes "Zadej 1 cislo: Zadej 2 cislo: ..." off the front; returns how many there were.
int TakePrompts(std::string_view& out) {
    int slot = 0;
    for (;;) {
        const std::string prompt = "Zadej " + std::to_string(slot + 1) + " cislo: ";
        if (!out.starts_with(prompt)) return slot;
        out.remove_prefix(prompt.size());
        ++slot;
    }
}

// The listing and the mean line, with `values` values on the values line.
bool IsListingAndMean(std::string_view out, int values) {
    if (!out.starts_with("Vektor\r\n")) return false;
    out.remove_prefix(8);
    for (int i = 0; i < values; ++i) {
        const auto separator = out.find(", ");
        if (separator == 0 || separator > 10) return false;
        if (out.substr(0, separator).find_first_not_of("0123456789") != out.npos) return false;
        out.remove_prefix(separator + 2);
    }
    if (!out.starts_with("\r\nPrumer je: ") || !out.ends_with("\r\n")) return false;
    out.remove_prefix(13);
    return out.size() >= 8 && out.find_first_not_of(" 0123456789.\r\n") == out.npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    auto& fake = ResetFake();
    // The first byte sets up the streams: the kind of output, the size of the reads, and
    // perhaps a read that fails.
    const unsigned setup = data[0];
    fake.outputKind = setup & 1 ? sys::StreamKind::Device : sys::StreamKind::Stream;
    constexpr std::size_t ReadSizes[] = {1, 2, 7, 65536};
    fake.readLimit = ReadSizes[(setup >> 1) & 3];
    if (const int failing = static_cast<int>(setup >> 3)) fake.readFailures = {{failing, 1117}};
    fake.input.assign(reinterpret_cast<const char*>(data + 1), size - 1);

    const int status = RunWithFake();
    const std::string all = fake.Output();
    std::string_view out = all;
    const int prompts = TakePrompts(out);
    Require(prompts >= 1 && prompts <= 100);
    const bool listed = IsListingAndMean(out, prompts - 1) || IsListingAndMean(out, prompts);
    if (status == 0) {
        Require(listed && fake.errorWrites.empty());
    } else {
        Require(status == 1 && (out.empty() || listed));
        Require(fake.errorWrites.size() == 2 &&
                fake.errorWrites[0].starts_with("Exception EInOutError in module prumer at "));
    }
    return 0;
}
