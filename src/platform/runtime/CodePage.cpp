#include "platform/runtime/CodePage.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace zv {

namespace {

// Characters of the bytes 0x80..0xFF; the bytes below are ASCII in both
// pages. Windows-1250 leaves 0x81, 0x83, 0x88, 0x90 and 0x98 undefined: they
// decode to the control characters of the same number so that they survive
// a round trip.
constexpr std::uint16_t kCp852[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7, // 80
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106, // 88
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A, // 90
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E, // A0
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A, // B0
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, // C8
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE, // D0
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580, // D8
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161, // E0
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4, // E8
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8, // F0
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0, // F8
};

constexpr std::uint16_t kCp1250[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

// Every character of both pages lies below this code point.
constexpr char32_t kTableEnd = 0x2600;

struct PageTables {
    // UTF-8 of each byte: length in the low byte, up to three bytes above.
    std::array<std::uint32_t, 256> decoded{};
    // Byte of each character below kTableEnd; 0 when the page has none
    // (U+0000 itself is handled as ASCII).
    std::array<std::uint8_t, kTableEnd> encoded{};
};

PageTables buildTables(const std::uint16_t *upper)
{
    PageTables t;
    for (int b = 0; b < 256; ++b) {
        char32_t c = b < 128 ? char32_t(b) : upper[b - 128];
        std::uint32_t packed;
        if (c < 0x80)
            packed = 1 | (c << 8);
        else if (c < 0x800)
            packed = 2 | ((0xC0 | (c >> 6)) << 8) | ((0x80 | (c & 0x3F)) << 16);
        else
            packed = 3 | ((0xE0 | (c >> 12)) << 8) | ((0x80 | ((c >> 6) & 0x3F)) << 16) |
                     ((0x80 | (c & 0x3F)) << 24);
        t.decoded[b] = packed;
        if (b >= 128)
            t.encoded[c] = std::uint8_t(b);
    }
    return t;
}

const PageTables &tables(CodePage page)
{
    static const PageTables k852 = buildTables(kCp852);
    static const PageTables k1250 = buildTables(kCp1250);
    return page == CodePage::Cp852 ? k852 : k1250;
}

// Length of the run of ASCII bytes at the start of `s`, eight at a time.
std::size_t asciiRun(const unsigned char *s, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s + i, 8);
        if (word & 0x8080808080808080ull)
            break;
    }
    while (i < n && s[i] < 0x80)
        ++i;
    return i;
}

// Reads one UTF-8 sequence at s[0..n). Returns its length and sets `c`, or
// returns 0 for a malformed sequence (one byte is then skipped).
std::size_t readUtf8(const unsigned char *s, std::size_t n, char32_t &c)
{
    unsigned char b = s[0];
    if (b >= 0xC2 && b <= 0xDF && n >= 2 && (s[1] & 0xC0) == 0x80) {
        c = char32_t(b & 0x1F) << 6 | (s[1] & 0x3F);
        return 2;
    }
    if (b >= 0xE0 && b <= 0xEF && n >= 3 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80) {
        c = char32_t(b & 0x0F) << 12 | char32_t(s[1] & 0x3F) << 6 | (s[2] & 0x3F);
        return c >= 0x800 && (c < 0xD800 || c > 0xDFFF) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4 && n >= 4 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80 &&
        (s[3] & 0xC0) == 0x80) {
        c = char32_t(b & 0x07) << 18 | char32_t(s[1] & 0x3F) << 12 | char32_t(s[2] & 0x3F) << 6 |
            (s[3] & 0x3F);
        return c >= 0x10000 && c <= 0x10FFFF ? 4 : 0;
    }
    return 0;
}

} // namespace

void decodeAppend(std::string_view bytes, CodePage page, std::string &out)
{
    const PageTables &t = tables(page);
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    // First the exact length, then one pass writing through a pointer.
    std::size_t length = 0;
    for (std::size_t i = 0; i < n; ++i)
        length += t.decoded[s[i]] & 0xFF;
    const std::size_t start = out.size();
    out.resize(start + length);
    char *dst = out.data() + start;
    std::size_t i = 0;
    while (i < n) {
        std::size_t run = asciiRun(s + i, n - i);
        std::memcpy(dst, s + i, run);
        dst += run;
        i += run;
        for (; i < n && s[i] >= 0x80; ++i) {
            std::uint32_t packed = t.decoded[s[i]];
            dst[0] = char(packed >> 8);
            dst[1] = char(packed >> 16);
            // For a two-byte character this third byte is 0 and lands on the
            // next character or, at the very end, on the terminating null.
            dst[2] = char(packed >> 24);
            dst += packed & 0xFF;
        }
    }
}

std::string decode(std::string_view bytes, CodePage page)
{
    std::string out;
    decodeAppend(bytes, page, out);
    return out;
}

std::size_t encodeAppend(std::string_view utf8, CodePage page, std::string &out)
{
    const PageTables &t = tables(page);
    const auto *s = reinterpret_cast<const unsigned char *>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0, unmappable = 0;
    // Never more bytes out than in: room for all, trimmed at the end.
    const std::size_t start = out.size();
    out.resize(start + n);
    char *const begin = out.data() + start;
    char *dst = begin;
    while (i < n) {
        std::size_t run = asciiRun(s + i, n - i);
        std::memcpy(dst, s + i, run);
        dst += run;
        i += run;
        while (i < n && s[i] >= 0x80) {
            char32_t c = 0;
            std::size_t len = readUtf8(s + i, n - i, c);
            std::uint8_t b = len != 0 && c < kTableEnd ? t.encoded[c] : 0;
            if (b == 0) {
                *dst++ = '?';
                ++unmappable;
            } else {
                *dst++ = char(b);
            }
            i += len != 0 ? len : 1;
        }
    }
    out.resize(start + std::size_t(dst - begin));
    return unmappable;
}

Encoded encode(std::string_view utf8, CodePage page)
{
    Encoded result;
    result.unmappable = encodeAppend(utf8, page, result.bytes);
    return result;
}

bool canEncode(std::string_view utf8, CodePage page)
{
    const PageTables &t = tables(page);
    const auto *s = reinterpret_cast<const unsigned char *>(utf8.data());
    std::size_t n = utf8.size(), i = 0;
    while (i < n) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t c = 0;
        std::size_t len = readUtf8(s + i, n - i, c);
        if (len == 0 || c >= kTableEnd || t.encoded[c] == 0)
            return false;
        i += len;
    }
    return true;
}

} // namespace zv
