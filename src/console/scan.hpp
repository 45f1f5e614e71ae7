#pragma once
// Searches of a block of input a machine word at a time: skipped runs (blanks, leading
// zeros) can be as long as the input itself, so they are never walked a byte per step.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace console::scan {

inline constexpr char EndOfInputByte = 26; // Ctrl+Z

namespace detail {

using Word = std::uint64_t;
inline constexpr Word Ones = 0x0101010101010101u;
inline constexpr Word Lows = 0x7F7F7F7F7F7F7F7Fu;
inline constexpr Word Highs = 0x8080808080808080u;

// Each mask sets the high bit of exactly the bytes that pass its test; no carry crosses
// from one byte into the next.
constexpr Word NonZeroBytes(Word w) {
    return (((w & Lows) + Lows) | w) & Highs;
}
constexpr Word BytesEqual(Word w, char c) {
    return ~NonZeroBytes(w ^ (Ones * static_cast<unsigned char>(c))) & Highs;
}
constexpr Word BytesNotEqual(Word w, char c) {
    return NonZeroBytes(w ^ (Ones * static_cast<unsigned char>(c)));
}
constexpr Word BytesAbove32(Word w) {
    return (((w & Lows) + Ones * (0x7F - 32)) | w) & Highs;
}

static_assert(std::endian::native == std::endian::little,
              "first-byte search assumes little endian");

// Index of the first byte from `from` on that `hits` flags, or bytes.size().
template <class WordHits, class ByteHit>
std::size_t FindFirst(std::string_view bytes, std::size_t from, WordHits hits, ByteHit hit) {
    std::size_t i = from;
    for (; i + sizeof(Word) <= bytes.size(); i += sizeof(Word)) {
        Word w;
        std::memcpy(&w, bytes.data() + i, sizeof w);
        if (const Word found = hits(w))
            return i + static_cast<std::size_t>(std::countr_zero(found)) / 8;
    }
    while (i < bytes.size() && !hit(static_cast<unsigned char>(bytes[i])))
        ++i;
    return i;
}

} // namespace detail

// First byte that is not blank, or that ends the input; bytes.size() if none.
inline std::size_t FindNonBlankOrEnd(std::string_view bytes, std::size_t from = 0) {
    using namespace detail;
    return FindFirst(
        bytes, from, [](Word w) { return BytesAbove32(w) | BytesEqual(w, EndOfInputByte); },
        [](unsigned char b) { return b > 32 || b == EndOfInputByte; });
}

// First byte that is not the digit 0; bytes.size() if none.
inline std::size_t FindNonZeroDigit(std::string_view bytes, std::size_t from = 0) {
    using namespace detail;
    return FindFirst(
        bytes, from, [](Word w) { return BytesNotEqual(w, '0'); },
        [](unsigned char b) { return b != '0'; });
}

} // namespace console::scan
