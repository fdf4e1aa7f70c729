#include "platform/db/FieldText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#endif

namespace zv::dbf {

namespace {

constexpr int kPageCount = int(CodePage::Utf8) + 1;

// `out` holds `length` characters; the ones it had are overwritten next.
inline void sizeTo(std::string &out, size_t length)
{
    if (out.size() != length)
        out.resize(length);
}

bool hasWideInstructions()
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool supported = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                  __builtin_cpu_supports("avx512vl") &&
                                  __builtin_cpu_supports("avx512vbmi") &&
                                  __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2") &&
                                  __builtin_cpu_supports("popcnt");
    return supported;
#else
    return false;
#endif
}

} // namespace

FieldText::FieldText(CodePage page, bool wide)
    : m_page(page), m_wide(wide), m_read(wide ? readWide : readPlain)
{
    // Each byte's UTF-8 as decode() gives it; a character of any other
    // length than two gets a first byte that sends its slot down the plain path.
    for (int b = 0; b < 128; ++b) {
        const char byte = char(128 + b);
        const std::string utf8 =
            page == CodePage::Utf8 ? std::string() : decode(std::string_view(&byte, 1), page);
        m_first[b] = utf8.size() == 2 ? uint8_t(utf8[0]) : 0xFF;
        m_second[b] = utf8.size() == 2 ? uint8_t(utf8[1]) : 0;
    }
    // And back: where two bytes decode to one character, the later byte is
    // the one encodeInto() writes.
    std::fill(std::begin(m_encoded), std::end(m_encoded), uint8_t(0));
    for (int b = 0; b < 128; ++b)
        if (m_first[b] != 0xFF)
            m_encoded[(m_first[b] & 0x1F) << 6 | (m_second[b] & 0x3F)] = uint8_t(128 + b);
}

const FieldText *FieldText::forPage(CodePage page)
{
    static const auto all = [] {
        std::array<std::unique_ptr<FieldText>, kPageCount> readers;
        for (int i = 0; i < kPageCount; ++i)
            readers[size_t(i)].reset(new FieldText(CodePage(i), hasWideInstructions()));
        return readers;
    }();
    return page == CodePage::Utf8 ? nullptr : all[size_t(page)].get();
}

const FieldText *FieldText::plainForPage(CodePage page)
{
    static const auto all = [] {
        std::array<std::unique_ptr<FieldText>, kPageCount> readers;
        for (int i = 0; i < kPageCount; ++i)
            readers[size_t(i)].reset(new FieldText(CodePage(i), false));
        return readers;
    }();
    return page == CodePage::Utf8 ? nullptr : all[size_t(page)].get();
}

bool FieldText::writeSlow(std::string_view utf8, char *out, size_t length) const
{
    size_t n = 0;
    if (encodeInto(utf8, m_page, out, length, &n) != 0)
        return false;
    std::memset(out + n, ' ', length - n);
    return true;
}

bool FieldText::write(std::string_view utf8, char *out, size_t length) const
{
#if defined(__SSE2__) && defined(__GNUC__)
    static_assert(std::endian::native == std::endian::little);
    const size_t n = utf8.size();
    if (n > length || m_page == CodePage::Utf8)
        return writeSlow(utf8, out, length);
    const auto *s = reinterpret_cast<const uint8_t *>(utf8.data());
    size_t i = 0;
    char *dst = out;
    // The character of two UTF-8 bytes at s[i], or false for anything else.
    const auto national = [&] {
        const unsigned lead = s[i];
        if (lead < 0xC2 || lead > 0xDF || i + 1 >= n || (s[i + 1] & 0xC0) != 0x80)
            return false;
        const uint8_t b = m_encoded[(lead & 0x1F) << 6 | (s[i + 1] & 0x3FU)];
        *dst++ = char(b);
        i += 2;
        return b != 0;
    };
    // Sixteen bytes stored at once; only their ASCII bytes up to the first
    // other one count, and the rest is written over. Never more bytes out
    // than in, so the output stays inside the field but for its slack.
    while (n - i >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), block);
        const unsigned high = unsigned(_mm_movemask_epi8(block));
        if (high == 0) {
            i += 16;
            dst += 16;
            continue;
        }
        const unsigned ascii = unsigned(std::countr_zero(high));
        i += ascii;
        dst += ascii;
        if (!national())
            return writeSlow(utf8, out, length);
    }
    // The last bytes a word at a time: the word ending with the text's last
    // byte, moved down, when fewer than eight are left.
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    while (i < n) {
        const size_t rest = n - i;
        uint64_t word = 0;
        if (rest >= 8) {
            std::memcpy(&word, s + i, 8);
        } else if (n >= 8) {
            std::memcpy(&word, s + n - 8, 8);
            word >>= 8 * (8 - rest);
        } else if (rest >= 4) {
            // Two words of four that overlap where `rest` is less than eight.
            uint32_t first = 0, last = 0;
            std::memcpy(&first, s + i, 4);
            std::memcpy(&last, s + n - 4, 4);
            word = first | uint64_t(last) << (8 * (rest - 4));
        } else {
            // One to three bytes: the first, the middle one and the last.
            word = uint64_t(s[i]) | uint64_t(s[i + rest / 2]) << (8 * (rest / 2)) |
                   uint64_t(s[n - 1]) << (8 * (rest - 1));
        }
        std::memcpy(dst, &word, 8);
        const uint64_t high = word & kHighBits;
        if (high == 0) {
            const size_t step = std::min<size_t>(rest, 8);
            i += step;
            dst += step;
            continue;
        }
        const size_t ascii = size_t(std::countr_zero(high)) / 8;
        i += ascii;
        dst += ascii;
        if (!national())
            return writeSlow(utf8, out, length);
    }
    const __m128i blanks = _mm_set1_epi8(' ');
    for (char *p = dst; p < out + length; p += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p), blanks);
    return true;
#else
    return writeSlow(utf8, out, length);
#endif
}

void FieldText::readPlain(const FieldText &t, const uint8_t *bytes, size_t length, std::string &out)
{
    decodeInto(std::string_view(reinterpret_cast<const char *>(bytes), length), t.m_page, out);
}

#if defined(__x86_64__) && defined(__GNUC__)

#define ZV_FIELD_TEXT_WIDE                                                                                   \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))

namespace {

// One block of up to 64 bytes: how many, their high bits, each byte's
// first UTF-8 byte (the byte itself below 0x80) and second UTF-8 byte.
struct Block {
    size_t count;
    uint64_t high;
    __m512i firsts;
    __m512i seconds;
};

inline uint64_t lanesOf(size_t count)
{
    return count >= 64 ? ~0ull : (1ull << count) - 1;
}

// The length in UTF-8 of the `count` (1..64) bytes at `s`, or 0 when one
// of them decodes to anything but one or two UTF-8 bytes. No byte after
// them is read.
[[gnu::always_inline]] ZV_FIELD_TEXT_WIDE inline size_t decodedLength(const uint8_t *first, const uint8_t *s,
                                                                      size_t count)
{
    const __m512i in = _mm512_maskz_loadu_epi8(lanesOf(count), s);
    const uint64_t high = _mm512_movepi8_mask(in);
    if (high == 0)
        return count;
    const __m512i firsts =
        _mm512_permutex2var_epi8(_mm512_load_si512(first), in, _mm512_load_si512(first + 64));
    if (_mm512_mask_cmpge_epu8_mask(high, firsts, _mm512_set1_epi8(char(0xE0))) != 0)
        return 0;
    return count + size_t(std::popcount(high));
}

// The block of `count` (1..64) bytes at `s`, each of which decodes to one
// or two UTF-8 bytes.
[[gnu::always_inline]] ZV_FIELD_TEXT_WIDE inline Block loadBlock(const uint8_t *first, const uint8_t *second,
                                                                 const uint8_t *s, size_t count)
{
    const __m512i in = _mm512_maskz_loadu_epi8(lanesOf(count), s);
    Block b{count, uint64_t(_mm512_movepi8_mask(in)), in, _mm512_setzero_si512()};
    if (b.high != 0) {
        b.firsts = _mm512_mask_blend_epi8(
            b.high, in,
            _mm512_permutex2var_epi8(_mm512_load_si512(first), in, _mm512_load_si512(first + 64)));
        b.seconds = _mm512_permutex2var_epi8(_mm512_load_si512(second), in, _mm512_load_si512(second + 64));
    }
    return b;
}

// Byte permutes that put byte i of the first operand's lower (or upper)
// half in place 2i and byte i of the second operand's in place 2i + 1.
struct Interleave {
    alignas(64) uint8_t lanes[2][64];
};
constexpr Interleave kInterleave = [] {
    Interleave all{};
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i < 32; ++i) {
            all.lanes[half][2 * i] = uint8_t(32 * half + i);
            all.lanes[half][2 * i + 1] = uint8_t(64 + 32 * half + i);
        }
    return all;
}();

// Writes the UTF-8 of half `half` (0 or 1) of a block with national
// letters at `dst` and returns the end. Each byte of the half gets two
// places, its first and second UTF-8 bytes side by side; the second is kept
// for a character of two bytes, and the kept places are packed together.
[[gnu::always_inline]] ZV_FIELD_TEXT_WIDE inline char *
storeHalf(__m512i firsts, __m512i seconds, uint64_t high, size_t count, size_t half, char *dst)
{
    constexpr uint64_t kEven = 0x5555555555555555ull, kOdd = ~kEven;
    const __m512i pairs =
        _mm512_permutex2var_epi8(firsts, _mm512_load_si512(kInterleave.lanes[half]), seconds);
    const uint64_t m = (high >> (32 * half)) & 0xFFFFFFFFull;
    const __m512i out = _mm512_maskz_compress_epi8(kEven | _pdep_u64(m, kOdd), pairs);
    const size_t written = std::min<size_t>(32, count - 32 * half) + size_t(std::popcount(m));
    _mm512_mask_storeu_epi8(dst, lanesOf(written), out);
    return dst + written;
}

// Writes the block's UTF-8 at `dst` (exactly its length, nothing after it)
// and returns the end.
[[gnu::always_inline]] ZV_FIELD_TEXT_WIDE inline char *storeBlock(const Block &b, char *dst)
{
    if (b.high == 0) {
        _mm512_mask_storeu_epi8(dst, lanesOf(b.count), b.firsts);
        return dst + b.count;
    }
    dst = storeHalf(b.firsts, b.seconds, b.high, b.count, 0, dst);
    return b.count > 32 ? storeHalf(b.firsts, b.seconds, b.high, b.count, 1, dst) : dst;
}

} // namespace

// A slot of up to 64 bytes (most are) is loaded once and decoded without a
// call: the function then needs no stack frame, which is a good part of its
// time. Growing the string is a call (readGrown()); shrinking is not.
ZV_FIELD_TEXT_WIDE void FieldText::readWide(const FieldText &t, const uint8_t *bytes, size_t length,
                                            std::string &out)
{
    if (length > 64)
        return readLong(t, bytes, length, out);
    const uint64_t lanes = lanesOf(length);
    const __m512i in = _mm512_maskz_loadu_epi8(lanes, bytes);
    const uint64_t high = _mm512_movepi8_mask(in);
    const size_t total = length + size_t(std::popcount(high));
    if (total > out.size())
        return readGrown(t, bytes, length, out, total);
    if (total < out.size())
        out.resize(total);
    if (high == 0) {
        _mm512_mask_storeu_epi8(out.data(), lanes, in);
        return;
    }
    const __m512i firsts = _mm512_mask_blend_epi8(
        high, in,
        _mm512_permutex2var_epi8(_mm512_load_si512(t.m_first), in, _mm512_load_si512(t.m_first + 64)));
    if (_mm512_mask_cmpge_epu8_mask(high, firsts, _mm512_set1_epi8(char(0xE0))) != 0)
        return readPlain(t, bytes, length, out); // a character of three bytes
    const __m512i seconds =
        _mm512_permutex2var_epi8(_mm512_load_si512(t.m_second), in, _mm512_load_si512(t.m_second + 64));
    char *dst = storeHalf(firsts, seconds, high, length, 0, out.data());
    if (length > 32)
        storeHalf(firsts, seconds, high, length, 1, dst);
}

[[gnu::noinline]] ZV_FIELD_TEXT_WIDE void FieldText::readGrown(const FieldText &t, const uint8_t *bytes,
                                                               size_t length, std::string &out, size_t total)
{
    if (total == length) { // no national letter: the bytes are the text
        out.assign(reinterpret_cast<const char *>(bytes), length);
        return;
    }
    out.resize(total);
    readWide(t, bytes, length, out);
}

[[gnu::noinline]] ZV_FIELD_TEXT_WIDE void FieldText::readLong(const FieldText &t, const uint8_t *bytes,
                                                              size_t length, std::string &out)
{
    // The length first: growing the string is a call, across which no
    // vector stays live; the blocks are loaded again after it.
    size_t total = 0;
    for (size_t from = 0; from < length; from += 64) {
        const size_t part = decodedLength(t.m_first, bytes + from, std::min<size_t>(64, length - from));
        if (part == 0) // a character of three bytes
            return readPlain(t, bytes, length, out);
        total += part;
    }
    sizeTo(out, total);
    char *dst = out.data();
    for (size_t from = 0; from < length; from += 64)
        dst = storeBlock(loadBlock(t.m_first, t.m_second, bytes + from, std::min<size_t>(64, length - from)),
                         dst);
}

#else

void FieldText::readWide(const FieldText &t, const uint8_t *bytes, size_t length, std::string &out)
{
    readPlain(t, bytes, length, out);
}

#endif

} // namespace zv::dbf
