#include "platform/runtime/CodePage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace zv {

namespace {

// Characters of the bytes 0x80..0xFF; the bytes below are ASCII in every
// page. Bytes a Windows page leaves undefined decode to the control
// characters of the same number so that they survive a round trip.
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

constexpr std::uint16_t kCp437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F8
};

constexpr std::uint16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8, // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0, // F8
};

constexpr std::uint16_t kCp1252[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, // C8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, // E8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF, // F8
};

constexpr std::uint16_t kCp866[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // 80
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // 88
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // 90
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // 98
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // A0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // E0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // E8
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0, // F8
};

constexpr std::uint16_t kCp1251[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // F8
};

// Code page 437 with the Polish letters in place of 17 of its characters.
constexpr std::uint16_t kMazovia[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x0105, 0x00E7, // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x0107, 0x00C4, 0x0104, // 88
    0x0118, 0x0119, 0x0142, 0x00F4, 0x00F6, 0x0106, 0x00FB, 0x00F9, // 90
    0x015A, 0x00D6, 0x00DC, 0x00A2, 0x0141, 0x00A5, 0x015B, 0x0192, // 98
    0x0179, 0x017B, 0x00F3, 0x00D3, 0x0144, 0x0143, 0x017A, 0x017C, // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F8
};

// Every character of the single-byte pages lies below this code point.
constexpr char32_t kTableEnd = 0x2600;

struct PageTables {
    // UTF-8 of each byte: length in the low byte, up to three bytes above.
    std::array<std::uint32_t, 256> decoded{};
    // Byte of each character below kTableEnd; 0 when the page has none
    // (U+0000 itself is handled as ASCII).
    std::array<std::uint8_t, kTableEnd> encoded{};
    std::array<std::uint8_t, 256> upper{};
};

// The capital of a letter of the pages above (Latin-1, Latin Extended-A,
// Greek, Cyrillic); any other character is its own capital.
char32_t upperOf(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 0x20;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) ||
        (c >= 0x430 && c <= 0x44F))
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    if (c == 0x3C2)
        return 0x3A3;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    if (c == 0x491)
        return 0x490;
    // Latin Extended-A: capital and small letter side by side, the capital
    // first except in the two runs where the small letter comes first.
    const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    const bool pairs = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    if (pairs && c % 2 == 1)
        return c - 1;
    if (oddCapitals && c % 2 == 0)
        return c - 1;
    return c;
}

PageTables buildTables(const std::uint16_t *high)
{
    PageTables t;
    for (int b = 0; b < 256; ++b) {
        char32_t c = b < 128 ? char32_t(b) : high[b - 128];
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
    for (int b = 0; b < 256; ++b) {
        char32_t c = b < 128 ? char32_t(b) : high[b - 128];
        char32_t u = upperOf(c);
        std::uint8_t ub = u < 0x80 ? std::uint8_t(u) : (u < kTableEnd ? t.encoded[u] : 0);
        t.upper[b] = ub != 0 ? ub : std::uint8_t(b);
    }
    return t;
}

const std::uint16_t *highHalf(CodePage page)
{
    switch (page) {
    case CodePage::Cp852: return kCp852;
    case CodePage::Cp1250: return kCp1250;
    case CodePage::Cp437: return kCp437;
    case CodePage::Cp850: return kCp850;
    case CodePage::Cp1252: return kCp1252;
    case CodePage::Cp866: return kCp866;
    case CodePage::Cp1251: return kCp1251;
    case CodePage::Mazovia: return kMazovia;
    case CodePage::Utf8: break;
    }
    return nullptr;
}

constexpr int kPageCount = int(CodePage::Utf8) + 1;

// Built once, on first use of each page.
const PageTables &tables(CodePage page)
{
    static const auto all = [] {
        std::array<PageTables, kPageCount> t{};
        for (int i = 0; i < kPageCount; ++i)
            if (const std::uint16_t *high = highHalf(CodePage(i)))
                t[std::size_t(i)] = buildTables(high);
        for (int b = 0; b < 128; ++b) // UTF-8: ASCII upper-cased only
            t[std::size_t(CodePage::Utf8)].upper[std::size_t(b)] = std::uint8_t(upperOf(char32_t(b)));
        for (int b = 128; b < 256; ++b)
            t[std::size_t(CodePage::Utf8)].upper[std::size_t(b)] = std::uint8_t(b);
        return t;
    }();
    return all[std::size_t(page)];
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Writes the UTF-8 of byte `b` at `dst` and returns the end. Four bytes are
// always stored: the caller leaves room for them.
inline char *putDecoded(const PageTables &t, unsigned char b, char *dst)
{
    const std::uint32_t packed = t.decoded[b];
    const std::uint32_t bytes = packed >> 8;
    std::memcpy(dst, &bytes, 4);
    return dst + (packed & 0xFF);
}

#if defined(__SSE2__) && defined(__x86_64__)
__extension__ typedef unsigned __int128 Lanes; // byte i of a block in bits 8i..8i+7

// `count` (1..15) bytes of `s`, the lanes after them zero; no byte after
// them is read.
inline Lanes loadShort(const unsigned char *s, std::size_t count)
{
    std::uint64_t low = 0, high = 0;
    if (count >= 8) {
        std::memcpy(&low, s, 8);
        if (count > 8) {
            std::memcpy(&high, s + count - 8, 8);
            high >>= 8 * (16 - count);
        }
    } else if (count >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, s, 4);
        std::memcpy(&tail, s + count - 4, 4);
        low = head | std::uint64_t(tail) << 8 * (count - 4);
    } else {
        low = s[0] | std::uint64_t(s[count / 2]) << 8 * (count / 2) |
              std::uint64_t(s[count - 1]) << 8 * (count - 1);
    }
    return Lanes(high) << 64 | low;
}

// Decodes the first `count` (1..16) bytes of `s`, whose high bits are
// `high`. The ASCII between the other bytes moves sixteen bytes at a time
// (`ascii(from)`: the block's bytes from `from` on), so a block costs a
// few steps per byte that needs the table, whatever the ASCII around it.
template <typename Ascii>
inline char *decodeBlock(const PageTables &t, const unsigned char *s, unsigned high, std::size_t count,
                         char *dst, Ascii ascii)
{
    std::size_t from = 0;
    for (; high != 0; high &= high - 1) {
        const std::size_t at = std::size_t(std::countr_zero(high));
        ascii(from, dst);
        dst = putDecoded(t, s[at], dst + (at - from));
        from = at + 1;
    }
    if (from < count)
        ascii(from, dst);
    return dst + (count - from);
}
#endif

// Decodes `length` bytes of `s` into `dst` (room for three bytes out per
// byte in, plus sixteen) and returns the end. Blocks are read straight from
// `s` while 32 bytes are left, the rest as numbers, so that no byte after
// `s + length` is read.
char *decodeChunk(const PageTables &t, const unsigned char *s, std::size_t length, char *dst)
{
#if defined(__SSE2__) && defined(__x86_64__)
    std::size_t i = 0;
    for (; i + 32 <= length; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const unsigned high = unsigned(_mm_movemask_epi8(block));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), block);
        if (high == 0) {
            dst += 16;
            continue;
        }
        const unsigned char *b = s + i;
        dst = decodeBlock(t, b, high, 16, dst, [b](std::size_t from, char *to) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to),
                             _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + from)));
        });
    }
    for (; i < length; i += 16) {
        const std::size_t count = std::min<std::size_t>(16, length - i);
        const Lanes lanes = count == 16 ? [&] {
            Lanes v;
            std::memcpy(&v, s + i, 16);
            return v;
        }()
                                        : loadShort(s + i, count);
        const unsigned high = unsigned(_mm_movemask_epi8(
            _mm_set_epi64x(std::int64_t(std::uint64_t(lanes >> 64)), std::int64_t(std::uint64_t(lanes)))));
        dst = decodeBlock(t, s + i, high, count, dst, [lanes](std::size_t from, char *to) {
            const Lanes rest = lanes >> (8 * from);
            std::memcpy(to, &rest, 16);
        });
    }
#else
    for (std::size_t i = 0; i < length; ++i)
        dst = putDecoded(t, s[i], dst);
#endif
    return dst;
}

// Length of the run of ASCII bytes at the start of `s`, eight at a time.
std::size_t asciiRun(const unsigned char *s, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s + i, 8);
        if (word & kHighBits)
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

// UTF-8 kept as it is; each byte of a malformed sequence becomes U+FFFD.
void appendValidUtf8(const unsigned char *s, std::size_t n, std::string &out)
{
    std::size_t i = 0;
    while (i < n) {
        std::size_t run = asciiRun(s + i, n - i);
        out.append(reinterpret_cast<const char *>(s + i), run);
        i += run;
        while (i < n && s[i] >= 0x80) {
            char32_t c = 0;
            std::size_t len = readUtf8(s + i, n - i, c);
            if (len == 0) {
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(reinterpret_cast<const char *>(s + i), len);
                i += len;
            }
        }
    }
}

} // namespace

void decodeAppend(std::string_view bytes, CodePage page, std::string &out)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    if (page == CodePage::Utf8) {
        appendValidUtf8(s, n, out);
        return;
    }
    const PageTables &t = tables(page);
    constexpr std::size_t kChunk = 256;
    char buffer[kChunk * 3 + 16]; // three bytes out for each byte in, and room for a block
    for (std::size_t from = 0; from < n; from += kChunk) {
        const std::size_t length = std::min(kChunk, n - from);
        out.append(buffer, std::size_t(decodeChunk(t, s + from, length, buffer) - buffer));
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

// Decoding with AVX-512 byte permutes, expands and compresses, where the
// processor has them (chosen at run time).
#define ZV_WIDE_TEXT                                                                                         \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))

// The two UTF-8 bytes of each byte 0x80..0xFF of a page as 64-byte halves
// for byte permutes; lead bytes of 0xE0 and above mark three-byte characters.
struct WideTables {
    alignas(64) std::uint8_t lead[128];
    alignas(64) std::uint8_t cont[128];
};

// The page's tables for decodeWide(), or nullptr where the processor lacks
// the instructions it needs.
const WideTables *wideTables(CodePage page)
{
    static const auto all = [] {
        std::array<WideTables, kPageCount> w{};
        for (int i = 0; i < kPageCount; ++i)
            for (int b = 0; b < 128; ++b) {
                const std::uint32_t packed = tables(CodePage(i)).decoded[std::size_t(128 + b)];
                w[std::size_t(i)].lead[b] = std::uint8_t(packed >> 8);
                w[std::size_t(i)].cont[b] = std::uint8_t(packed >> 16);
            }
        return w;
    }();
    static const bool supported = __builtin_cpu_supports("avx512bw") &&
                                  __builtin_cpu_supports("avx512vbmi") &&
                                  __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2");
    return supported && page != CodePage::Utf8 ? &all[std::size_t(page)] : nullptr;
}

// Up to 64 bytes of a single-byte page, every character of one or two
// UTF-8 bytes, into `dst` (room for 128 + 64 bytes); the end, or nullptr
// when a character needs three bytes. No byte after s + n is read.
ZV_WIDE_TEXT char *decodeWide(const WideTables &w, const unsigned char *s, std::size_t n, char *dst)
{
    const __m512i in = _mm512_maskz_loadu_epi8(n == 64 ? ~0ull : (1ull << n) - 1, s);
    const std::uint64_t high = _mm512_movepi8_mask(in);
    if (high == 0) {
        _mm512_storeu_si512(dst, in);
        return dst + n;
    }
    const __m512i lead =
        _mm512_permutex2var_epi8(_mm512_load_si512(w.lead), in, _mm512_load_si512(w.lead + 64));
    if (_mm512_mask_cmpge_epu8_mask(high, lead, _mm512_set1_epi8(char(0xE0))) != 0)
        return nullptr;
    const __m512i cont =
        _mm512_permutex2var_epi8(_mm512_load_si512(w.cont), in, _mm512_load_si512(w.cont + 64));
    const __m512i first = _mm512_mask_blend_epi8(high, in, lead);
    constexpr std::uint64_t kEven = 0x5555555555555555ull, kOdd = ~kEven;
    for (std::size_t half = 0; half < n; half += 32) {
        // Each input byte gets two output slots; the second is kept for a
        // two-byte character; pext packs the kept slots' roles.
        const std::uint64_t m = (high >> half) & 0xFFFFFFFFull;
        const std::uint64_t kept = kEven | _pdep_u64(m, kOdd);
        const __m512i f = half ? _mm512_maskz_compress_epi8(~0ull << 32, first) : first;
        const __m512i c = _mm512_maskz_compress_epi8(m << half, cont);
        const __m512i out = _mm512_mask_expand_epi8(_mm512_maskz_expand_epi8(_pext_u64(kEven, kept), f),
                                                    _pext_u64(kOdd, kept), c);
        _mm512_storeu_si512(dst, out);
        dst += std::min<std::size_t>(32, n - half) + std::size_t(std::popcount(m));
    }
    return dst;
}

} // namespace
#endif

void decodeInto(std::string_view bytes, CodePage page, std::string &out)
{
    out.clear();
#if defined(__x86_64__) && defined(__GNUC__)
    if (const WideTables *w = wideTables(page)) {
        const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
        char buffer[128 + 64];
        for (std::size_t from = 0; from < bytes.size(); from += 64) {
            const std::size_t length = std::min<std::size_t>(64, bytes.size() - from);
            if (const char *end = decodeWide(*w, s + from, length, buffer))
                out.append(buffer, std::size_t(end - buffer));
            else
                decodeAppend(bytes.substr(from, length), page, out);
        }
        return;
    }
#endif
    decodeAppend(bytes, page, out);
}

std::string decode(std::string_view bytes, CodePage page)
{
    std::string out;
    decodeInto(bytes, page, out);
    return out;
}

namespace {

// encodeInto() for a single-byte page with room for the whole text: never
// more bytes out than in, so eight bytes of ASCII go over in one store and
// a character of two UTF-8 bytes (every letter of the Latin pages) is looked
// up without the general reader.
std::size_t encodeWhole(const PageTables &t, const unsigned char *s, std::size_t n, char *out,
                        std::size_t *written)
{
    std::size_t i = 0, unmappable = 0;
    char *dst = out;
    while (i < n) {
        if (i + 8 <= n) {
            // The whole word is stored; only its ASCII bytes up to the first
            // other one count, the rest is written over. Room enough: the
            // output is never ahead of the input.
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            std::memcpy(dst, &word, 8);
            const std::uint64_t high = word & kHighBits;
            if (high == 0) {
                dst += 8;
                i += 8;
                continue;
            }
            if constexpr (std::endian::native == std::endian::little) {
                const std::size_t ascii = std::size_t(std::countr_zero(high)) / 8;
                dst += ascii;
                i += ascii;
            }
        }
        const unsigned char lead = s[i];
        if (lead < 0x80) {
            *dst++ = char(lead);
            ++i;
            continue;
        }
        char32_t c = 0;
        std::size_t len = 0;
        if (lead >= 0xC2 && lead <= 0xDF && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
            c = char32_t(lead & 0x1F) << 6 | (s[i + 1] & 0x3F);
            len = 2;
        } else {
            len = readUtf8(s + i, n - i, c);
        }
        std::uint8_t b = len != 0 && c < kTableEnd ? t.encoded[c] : 0;
        if (b == 0) {
            b = '?';
            ++unmappable;
        }
        *dst++ = char(b);
        i += len != 0 ? len : 1;
    }
    *written = std::size_t(dst - out);
    return unmappable;
}

} // namespace

std::size_t encodeInto(std::string_view utf8, CodePage page, char *out, std::size_t capacity,
                       std::size_t *written)
{
    const PageTables &t = tables(page);
    const bool keepUtf8 = page == CodePage::Utf8;
    if (!keepUtf8 && utf8.size() <= capacity)
        return encodeWhole(t, reinterpret_cast<const unsigned char *>(utf8.data()), utf8.size(), out,
                           written);
    const auto *s = reinterpret_cast<const unsigned char *>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0, unmappable = 0, room = capacity;
    char *dst = out;
    const auto put = [&](const void *bytes, std::size_t count) {
        const std::size_t fits = std::min(count, room);
        std::memcpy(dst, bytes, fits);
        dst += fits;
        room -= fits;
    };
    while (i < n) {
        std::size_t run = asciiRun(s + i, n - i);
        put(s + i, run);
        i += run;
        while (i < n && s[i] >= 0x80) {
            char32_t c = 0;
            std::size_t len = readUtf8(s + i, n - i, c);
            if (keepUtf8 && len != 0) {
                put(s + i, len);
                i += len;
                continue;
            }
            std::uint8_t b = len != 0 && c < kTableEnd && !keepUtf8 ? t.encoded[c] : 0;
            if (b == 0) {
                b = '?';
                ++unmappable;
            }
            if (room != 0) {
                *dst++ = char(b);
                --room;
            }
            i += len != 0 ? len : 1;
        }
    }
    *written = std::size_t(dst - out);
    return unmappable;
}

std::size_t encodeAppend(std::string_view utf8, CodePage page, std::string &out)
{
    // Never more bytes out than in: room for all, trimmed at the end.
    const std::size_t start = out.size();
    out.resize(start + utf8.size());
    std::size_t written = 0;
    const std::size_t unmappable = encodeInto(utf8, page, out.data() + start, utf8.size(), &written);
    out.resize(start + written);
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
        if (len == 0 || (page != CodePage::Utf8 && (c >= kTableEnd || t.encoded[c] == 0)))
            return false;
        i += len;
    }
    return true;
}

const std::array<std::uint8_t, 256> &upperBytes(CodePage page)
{
    return tables(page).upper;
}

std::string_view codePageName(CodePage page)
{
    switch (page) {
    case CodePage::Cp852: return "852";
    case CodePage::Cp1250: return "1250";
    case CodePage::Cp437: return "437";
    case CodePage::Cp850: return "850";
    case CodePage::Cp1252: return "1252";
    case CodePage::Cp866: return "866";
    case CodePage::Cp1251: return "1251";
    case CodePage::Mazovia: return "Mazovia";
    case CodePage::Utf8: return "UTF-8";
    }
    return "?";
}

std::optional<CodePage> codePageFromName(std::string_view name)
{
    std::string key;
    for (char c : name)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '-' && c != '_')
            key += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    for (std::string_view prefix : {"WINDOWS", "ANSI", "OEM", "IBM", "CP"})
        if (key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0) {
            key.erase(0, prefix.size());
            break;
        }
    struct Name {
        const char *text;
        CodePage page;
    };
    static const Name kNames[] = {
        {"852", CodePage::Cp852},   {"1250", CodePage::Cp1250},     {"437", CodePage::Cp437},
        {"850", CodePage::Cp850},   {"1252", CodePage::Cp1252},     {"866", CodePage::Cp866},
        {"1251", CodePage::Cp1251}, {"MAZOVIA", CodePage::Mazovia}, {"620", CodePage::Mazovia},
        {"667", CodePage::Mazovia}, {"790", CodePage::Mazovia},     {"UTF8", CodePage::Utf8},
        {"65001", CodePage::Utf8},
    };
    for (const Name &n : kNames)
        if (key == n.text)
            return n.page;
    return std::nullopt;
}

} // namespace zv
