#pragma once
// Console byte input and output, and the pending I/O error.
//
// Console operations never stop the run: a failure leaves its code pending, a statement
// always runs to its end, and the caller's I/O check decides what happens next.

#include "console/fixed.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

inline constexpr std::int32_t InvalidNumber = 106;

// Puts the console layer into its state at the start of a run.
void StartUp();

// The pending I/O error: 0 for none. A later failure replaces an earlier one.
void SetPending(std::int32_t code);
// Returns the pending code and clears it.
std::int32_t TakePending();

// Reads one whole number. Nothing when the input ends before a number text begins; an
// invalid text leaves InvalidNumber pending.
std::optional<std::int32_t> ReadInteger();
// Discards the input up to and including the next line feed, or up to the end of input.
void SkipRestOfLine();
// At the normal end of a run: what was read but not taken goes back to standard input, so
// the next reader of the same open file starts right after the last byte the run took, even
// when the run's writes to that same file have moved its offset. Only a file can take back;
// a file that refuses leaves the code pending.
void GiveBackUnread();

// One write statement: its items, in order, then a flush when standard output is a
// character device. Items are texts, integers and fixed-point fields.
void BeginStatement();
void Put(std::string_view text);
void Put(std::int32_t value);
void Put(const Fixed& field);
void EndStatement();

template <class... Items> void Write(const Items&... items) {
    BeginStatement();
    (Put(items), ...);
    EndStatement();
}

inline constexpr std::string_view LineEnd = "\r\n";

template <class... Items> void WriteLine(const Items&... items) {
    Write(items..., LineEnd);
}

// Hands what the output buffer holds to the system.
void WriteOutHeld();

} // namespace console
