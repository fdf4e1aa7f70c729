// The fast reads of a field slot in the form our own writes leave, inline
// for scans that read every record: a number right-aligned with exactly the
// field's decimals. Anything else is not read here (false): the general
// readers of DbfFormat.h take it, with its warnings.
#pragma once

#include "platform/runtime/Decimal.h"

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace zv::dbf {

namespace slot_detail {

template <typename T>
inline uint64_t load(const uint8_t *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

#if defined(__SSE2__) && defined(__x86_64__)
// The value of sixteen digit values (0..9, one a byte, lane 0 the most
// significant): pairs, fours and eights joined by vector multiply-adds, the
// two eights in one scalar step.
inline uint64_t sixteenDigits(__m128i digits)
{
    const __m128i pairs =
        _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(digits, _mm_set1_epi16(0xFF)), _mm_set1_epi16(10)),
                      _mm_srli_epi16(digits, 8));
    const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064)); // 100, 1
    const __m128i eights =
        _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(0x00012710)); // 10000, 1
    const uint64_t both = uint64_t(_mm_cvtsi128_si64(eights));
    // Most amounts have eight digits or fewer: no multiplication then.
    if ((both & 0xFFFFFFFFull) == 0)
        return both >> 32;
    return (both & 0xFFFFFFFFull) * 100000000ull + (both >> 32);
}

// `lanes` moved up by `bytes` (1..15) lanes: a shift by a constant, chosen.
inline __m128i shiftedUp(__m128i lanes, int bytes)
{
    switch (bytes) {
    case 1: return _mm_slli_si128(lanes, 1);
    case 2: return _mm_slli_si128(lanes, 2);
    case 3: return _mm_slli_si128(lanes, 3);
    case 4: return _mm_slli_si128(lanes, 4);
    case 5: return _mm_slli_si128(lanes, 5);
    case 6: return _mm_slli_si128(lanes, 6);
    case 7: return _mm_slli_si128(lanes, 7);
    case 8: return _mm_slli_si128(lanes, 8);
    case 9: return _mm_slli_si128(lanes, 9);
    case 10: return _mm_slli_si128(lanes, 10);
    case 11: return _mm_slli_si128(lanes, 11);
    case 12: return _mm_slli_si128(lanes, 12);
    case 13: return _mm_slli_si128(lanes, 13);
    case 14: return _mm_slli_si128(lanes, 14);
    default: return _mm_slli_si128(lanes, 15);
    }
}
#endif

} // namespace slot_detail

// "    -1234.50" in a slot of 4..16 bytes with `decimals` decimals: blanks,
// an optional minus, at least one digit, and the point and exactly
// `decimals` digits when there are decimals. Reads only the slot's bytes.
inline bool readPlainNumber(const uint8_t *s, int length, int decimals, Decimal &value)
{
#if defined(__SSE2__) && defined(__x86_64__)
    using namespace slot_detail;
    if (length < 4 || length > 16 || decimals < 0 || decimals > length - 2 + (decimals == 0))
        return false;
    // The slot's head and tail as two words (overlapping when shorter than
    // 16 bytes): lanes 0..k-1 hold s[0..k), lanes 8..8+k-1 hold s[length-k..length).
    const int k = length >= 8 ? 8 : 4;
    const uint64_t head = k == 8 ? load<uint64_t>(s) : load<uint32_t>(s);
    const uint64_t tail = k == 8 ? load<uint64_t>(s + length - 8) : load<uint32_t>(s + length - 4);
    const __m128i v = _mm_set_epi64x(int64_t(tail), int64_t(head));
    const __m128i digitValues = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digitValues, _mm_set1_epi8(9)), digitValues);
    const __m128i isBlank = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
    // Lane masks -> one bit per byte of the slot.
    const unsigned laneBits = (1u << k) - 1, shift = unsigned(length - k);
    const auto positions = [&](unsigned lanes) {
        return (lanes & laneBits) | ((lanes >> 8 & laneBits) << shift);
    };
    const unsigned digits = positions(unsigned(_mm_movemask_epi8(isDigit)));
    const unsigned blanks = positions(unsigned(_mm_movemask_epi8(isBlank)));

    const int point = decimals > 0 ? length - decimals - 1 : length;
    const unsigned all = (1u << length) - 1, whole = (1u << point) - 1;
    if (decimals > 0 && (s[point] != '.' || (digits & all & ~(whole << 1 | 1)) != (all & ~(whole << 1 | 1))))
        return false;
    // The whole part's digits: one run that ends at the point.
    const unsigned run = digits & whole;
    if (run == 0 || run + (run & -run) != whole + 1)
        return false;
    const int first = std::countr_zero(run);
    const unsigned before = (1u << first) - 1;
    bool negative = false;
    if ((blanks & before) != before) {
        if (s[first - 1] != '-' || (blanks & before >> 1) != before >> 1)
            return false;
        negative = true;
    }

    // The digit values in one 128-bit number, lane i for s[i] (0 for
    // blanks, minus and point); the point's lane taken out; then moved up so
    // that the last digit is in lane 15.
    const __m128i kept = _mm_and_si128(digitValues, isDigit);
    const uint64_t low = uint64_t(_mm_cvtsi128_si64(kept));
    const uint64_t high = uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(kept, kept)));
    __extension__ typedef unsigned __int128 Lanes;
    Lanes lanes = Lanes(low) | Lanes(high) << (8 * shift);
    if (decimals > 0) {
        const Lanes below = (Lanes(1) << (8 * point)) - 1;
        lanes = (lanes & below) << 8 | (lanes & ~below);
    }
    lanes <<= 8 * (16 - length);
    const uint64_t units =
        sixteenDigits(_mm_set_epi64x(int64_t(uint64_t(lanes >> 64)), int64_t(uint64_t(lanes))));
    value = Decimal::fromUnits(negative ? -int64_t(units) : int64_t(units), decimals);
    return true;
#else
    (void)s, (void)length, (void)decimals, (void)value;
    return false;
#endif
}

// Where a number slot of a given width and decimals keeps what, as bits of
// sixteen bytes that hold the slot and `trail` bytes after it: worked out
// once per field for readNumberInSixteen().
struct NumberShape {
    uint32_t slot = 0;     // the slot's bytes
    uint32_t whole = 0;    // the whole part's bytes
    uint32_t fraction = 0; // the decimals' bytes
    int point = 16;        // the point's byte; the byte after the slot without decimals
    int trail = 0;
    // Byte masks (lanes of 0xFF) once the point is taken out: the lanes
    // after the point, and the lanes the slot's digits can occupy.
    uint64_t fractionLanes[2] = {0, 0};
    uint64_t digitLanes[2] = {0, 0};

    // Whether readPlainNumber() takes slots of this shape.
    static bool fits(int length, int decimals)
    {
        return length >= 4 && length <= 16 && decimals >= 0 && decimals <= length - 2 + (decimals == 0);
    }
    static NumberShape of(int length, int decimals, int trail = 0)
    {
        NumberShape s;
        const int end = 16 - trail;
        s.trail = trail;
        s.slot = ((1u << end) - 1) & ~((1u << (end - length)) - 1);
        s.point = decimals > 0 ? end - 1 - decimals : end;
        s.whole = s.slot & ((1u << s.point) - 1);
        s.fraction = decimals > 0 ? s.slot & ~((1u << (s.point + 1)) - 1) : 0;
        const int firstDigit = end - (length - (decimals > 0));
        for (int lane = 0; lane < 16; ++lane) {
            const uint64_t byte = 0xFFull << (8 * (lane % 8));
            if (lane > s.point)
                s.fractionLanes[lane / 8] |= byte;
            if (lane >= firstDigit && lane < end)
                s.digitLanes[lane / 8] |= byte;
        }
        return s;
    }
};

// readPlainNumber() of a slot among the sixteen bytes at `s`, laid out as
// `shape` says, with one load: the caller guarantees the sixteen bytes are
// readable (they lie in the slot's record). The bytes around the slot are
// only masked out. Always inline: the value then stays in registers.
[[gnu::always_inline]] inline bool readNumberInSixteen(const uint8_t *s, const NumberShape &shape,
                                                       int decimals, Decimal &value)
{
#if defined(__SSE2__) && defined(__x86_64__)
    using namespace slot_detail;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
    const __m128i digitValues = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digitValues, _mm_set1_epi8(9)), digitValues);
    const unsigned digits = unsigned(_mm_movemask_epi8(isDigit));
    if ((digits & shape.fraction) != shape.fraction || (decimals > 0 && s[shape.point] != '.'))
        return false;
    // The whole part's digits: one run that ends at the point.
    const unsigned run = digits & shape.whole, lowest = run & (0u - run);
    if (run == 0 || run + lowest != 1u << shape.point)
        return false;
    const unsigned blanks = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
    const unsigned before = (lowest - 1) & shape.slot;
    bool negative = false;
    if ((blanks & before) != before) {
        const unsigned minus = lowest >> 1, rest = before & ~minus;
        if (s[std::countr_zero(minus)] != '-' || (blanks & rest) != rest)
            return false;
        negative = true;
    }
    // The digit values with the point's lane taken out (the whole part moves
    // up into it), the bytes around the slot cleared, the last digit moved
    // to the last lane (a shift chosen per field: its trail is fixed).
    const auto lanes = [](const uint64_t(&mask)[2]) {
        return _mm_set_epi64x(int64_t(mask[1]), int64_t(mask[0]));
    };
    __m128i kept = _mm_and_si128(digitValues, isDigit);
    if (decimals > 0) {
        const __m128i fraction = lanes(shape.fractionLanes);
        kept =
            _mm_or_si128(_mm_and_si128(fraction, kept), _mm_andnot_si128(fraction, _mm_slli_si128(kept, 1)));
    }
    kept = _mm_and_si128(kept, lanes(shape.digitLanes));
    if (shape.trail > 0)
        kept = shiftedUp(kept, shape.trail);
    const uint64_t units = sixteenDigits(kept);
    value = Decimal::fromUnits(negative ? -int64_t(units) : int64_t(units), decimals);
    return true;
#else
    (void)s, (void)shape, (void)decimals, (void)value;
    return false;
#endif
}

} // namespace zv::dbf
