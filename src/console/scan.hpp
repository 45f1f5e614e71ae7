#pragma once
// Searches of a block of input, many bytes a step: skipped runs (blanks, leading zeros,
// the rest of a line) can be as long as the input itself, and must cost little more than
// reading it.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// PRUMER_SCAN_NO_AVX2 leaves the 32-byte tier out, for bench/run, which measures what the
// tier gains.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && !defined(PRUMER_SCAN_NO_AVX2)
#define PRUMER_SCAN_AVX2 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace console::scan {

inline constexpr char EndOfInputByte = 26; // Ctrl+Z

// What a search looks for: a test of one byte here, and below the same test on a machine
// word and on 16- and 32-byte vectors.
struct NonBlankOrEnd {
    static bool Byte(unsigned char b) { return b > 32 || b == EndOfInputByte; }
};
struct NonZeroDigit {
    static bool Byte(unsigned char b) { return b != '0'; }
};
struct LineEndOrEnd {
    static bool Byte(unsigned char b) { return b == '\n' || b == EndOfInputByte; }
};

namespace words {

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
constexpr Word BytesAbove32(Word w) {
    return (((w & Lows) + Ones * (0x7F - 32)) | w) & Highs;
}

inline Word Hits(NonBlankOrEnd, Word w) {
    return BytesAbove32(w) | BytesEqual(w, EndOfInputByte);
}
inline Word Hits(NonZeroDigit, Word w) {
    return NonZeroBytes(w ^ (Ones * '0'));
}
inline Word Hits(LineEndOrEnd, Word w) {
    return BytesEqual(w, '\n') | BytesEqual(w, EndOfInputByte);
}

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "a word's first byte in memory is its lowest or its highest");

// Index of the first byte in memory whose mark is set. Each byte is marked in its own high
// bit, so the marks keep the bytes' order: the first byte is the word's lowest on a
// little-endian machine and its highest on a big-endian one.
constexpr std::size_t FirstMarked(Word found) {
    const int bits =
        std::endian::native == std::endian::big ? std::countl_zero(found) : std::countr_zero(found);
    return static_cast<std::size_t>(bits) / 8;
}

template <class Test> std::size_t FindFirst(std::string_view bytes, std::size_t i) {
    for (; i + sizeof(Word) <= bytes.size(); i += sizeof(Word)) {
        Word w;
        std::memcpy(&w, bytes.data() + i, sizeof w);
        if (const Word found = Hits(Test{}, w)) return i + FirstMarked(found);
    }
    while (i < bytes.size() && !Test::Byte(static_cast<unsigned char>(bytes[i])))
        ++i;
    return i;
}

} // namespace words

#if defined(__SSE2__)
namespace vectors {

inline __m128i Hits(NonBlankOrEnd, __m128i v) {
    // Unsigned b >= 33 is max(b, 33) == b.
    const __m128i above = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(33)), v);
    return _mm_or_si128(above, _mm_cmpeq_epi8(v, _mm_set1_epi8(EndOfInputByte)));
}
inline __m128i Hits(NonZeroDigit, __m128i v) {
    return _mm_xor_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('0')), _mm_set1_epi8(-1));
}
inline __m128i Hits(LineEndOrEnd, __m128i v) {
    return _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                        _mm_cmpeq_epi8(v, _mm_set1_epi8(EndOfInputByte)));
}

template <class Test> __m128i HitsAt(const char* p) {
    return Hits(Test{}, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

template <class Test> std::size_t FindFirst(std::string_view bytes, std::size_t i) {
    const char* const data = bytes.data();
    for (; i + 64 <= bytes.size(); i += 64) {
        const __m128i a = HitsAt<Test>(data + i), b = HitsAt<Test>(data + i + 16);
        const __m128i c = HitsAt<Test>(data + i + 32), d = HitsAt<Test>(data + i + 48);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0) continue;
        const std::uint64_t mask =
            static_cast<std::uint32_t>(_mm_movemask_epi8(a)) |
            std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(b))} << 16 |
            std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(c))} << 32 |
            std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(d))} << 48;
        return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
    return words::FindFirst<Test>(bytes, i);
}

} // namespace vectors
#endif

#if defined(PRUMER_SCAN_AVX2)

// The same on 32-byte vectors, for processors that have them.
namespace wide {

#define PRUMER_AVX2 [[gnu::target("avx2"), gnu::always_inline]] inline

PRUMER_AVX2 __m256i Hits(NonBlankOrEnd, __m256i v) {
    const __m256i above = _mm256_cmpeq_epi8(_mm256_max_epu8(v, _mm256_set1_epi8(33)), v);
    return _mm256_or_si256(above, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(EndOfInputByte)));
}
PRUMER_AVX2 __m256i Hits(NonZeroDigit, __m256i v) {
    return _mm256_xor_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('0')), _mm256_set1_epi8(-1));
}
PRUMER_AVX2 __m256i Hits(LineEndOrEnd, __m256i v) {
    return _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')),
                           _mm256_cmpeq_epi8(v, _mm256_set1_epi8(EndOfInputByte)));
}

template <class Test> PRUMER_AVX2 __m256i HitsAt(const char* p) {
    return Hits(Test{}, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}

template <class Test>
[[gnu::target("avx2")]] std::size_t FindFirst(std::string_view bytes, std::size_t i) {
    const char* const data = bytes.data();
    for (; i + 128 <= bytes.size(); i += 128) {
        const __m256i a = HitsAt<Test>(data + i), b = HitsAt<Test>(data + i + 32);
        const __m256i c = HitsAt<Test>(data + i + 64), d = HitsAt<Test>(data + i + 96);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
        if (_mm256_testz_si256(any, any) != 0) continue;
        const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(a)) |
                         std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(b))} << 32;
        if (low != 0) return i + static_cast<std::size_t>(std::countr_zero(low));
        const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(c)) |
                          std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(d))} << 32;
        return i + 64 + static_cast<std::size_t>(std::countr_zero(high));
    }
    return vectors::FindFirst<Test>(bytes, i);
}

#undef PRUMER_AVX2

} // namespace wide

// Whether the processor and the system support 32-byte vectors.
inline bool HasAvx2() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0)
        return false;
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0)); // the system saves vector state
    if ((low & 6) != 6) return false;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & bit_AVX2) != 0;
}

// Asked once, and only when there is a long stretch to scan: in a virtual machine each
// cpuid instruction traps to the host, which costs more than the rest of a short run.
inline bool UseWide(std::size_t stretch) {
    enum class Known : unsigned char { No, Yes, NotAsked };
    static Known wide = Known::NotAsked;
    if (stretch < 4096) return false;
    if (wide == Known::NotAsked) wide = HasAvx2() ? Known::Yes : Known::No;
    return wide == Known::Yes;
}
#endif

// Index of the first byte from `from` on that passes the test, or bytes.size().
template <class Test> std::size_t FindFirst(std::string_view bytes, std::size_t from = 0) {
#if defined(PRUMER_SCAN_AVX2)
    if (UseWide(bytes.size() - from)) return wide::FindFirst<Test>(bytes, from);
#endif
#if defined(__SSE2__)
    return vectors::FindFirst<Test>(bytes, from);
#else
    return words::FindFirst<Test>(bytes, from);
#endif
}

} // namespace console::scan
