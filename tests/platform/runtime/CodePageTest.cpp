#include "platform/runtime/CodePage.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <random>

using zv::CodePage;

TEST(CodePage, EveryByteRoundTrips)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    for (CodePage page : {CodePage::Cp852, CodePage::Cp1250, CodePage::Cp437, CodePage::Cp850,
                          CodePage::Cp1252, CodePage::Cp866, CodePage::Cp1251, CodePage::Mazovia}) {
        std::string utf8 = zv::decode(all, page);
        zv::Encoded back = zv::encode(utf8, page);
        EXPECT_TRUE(back.isExact());
        EXPECT_EQ(back.bytes, all);
        EXPECT_TRUE(zv::canEncode(utf8, page));
        // One character per byte, each its own.
        for (int b = 0; b < 256; ++b) {
            std::string one = zv::decode(std::string(1, char(b)), page);
            EXPECT_EQ(zv::encode(one, page).bytes, std::string(1, char(b))) << int(page) << ":" << b;
        }
    }
}

TEST(CodePage, PolishLetters)
{
    const std::string polish = "ĄĆĘŁŃÓŚŹŻąćęłńóśźż";
    struct Case {
        CodePage page;
        const char *bytes;
    } cases[] = {
        {CodePage::Cp852, "\xA4\x8F\xA8\x9D\xE3\xE0\x97\x8D\xBD\xA5\x86\xA9\x88\xE4\xA2\x98\xAB\xBE"},
        {CodePage::Cp1250, "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF"},
        {CodePage::Mazovia, "\x8F\x95\x90\x9C\xA5\xA3\x98\xA0\xA1\x86\x8D\x91\x92\xA4\xA2\x9E\xA6\xA7"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(zv::encode(polish, c.page).bytes, c.bytes);
        EXPECT_EQ(zv::decode(c.bytes, c.page), polish);
    }
}

TEST(CodePage, UnmappableCharactersAreReplacedVisiblyAndCounted)
{
    struct Case {
        CodePage page;
        std::string in;
        std::string out;
        std::size_t unmappable;
    } cases[] = {
        {CodePage::Cp852, "Cena 5 €", "Cena 5 ?", 1}, // no euro sign in 852
        {CodePage::Cp1250, "Cena 5 €", "Cena 5 \x80", 0},
        {CodePage::Cp852,
         "a\xE2\x80\x9C"
         "b\xE2\x80\x9D",
         "a?b?", 2}, // typographic quotes
        {CodePage::Cp1250, "日本", "??", 2},
        {CodePage::Cp852,
         "x\xFF"
         "y",
         "x?y", 1},                        // not UTF-8 at all
        {CodePage::Cp852, "\xC5", "?", 1}, // cut sequence
        {CodePage::Cp1250, "emoji \xF0\x9F\x98\x80!", "emoji ?!", 1},
    };
    for (const Case &c : cases) {
        zv::Encoded e = zv::encode(c.in, c.page);
        EXPECT_EQ(e.bytes, c.out) << c.in;
        EXPECT_EQ(e.unmappable, c.unmappable) << c.in;
        EXPECT_EQ(zv::canEncode(c.in, c.page), c.unmappable == 0) << c.in;
    }
}

TEST(CodePage, AppendingKeepsWhatIsThere)
{
    std::string out = "Dane: ";
    zv::decodeAppend("\xA5\x86", CodePage::Cp852, out); // "ąć", two-byte characters at the very end
    EXPECT_EQ(out, "Dane: ąć");
    std::string bytes = "852:";
    EXPECT_EQ(zv::encodeAppend("żółw €", CodePage::Cp852, bytes), 1u);
    EXPECT_EQ(bytes, "852:\xBE\xA2\x88w ?");
}

// Table text of every shape (blank padded, long, mixed with national
// letters at every position) decodes as each byte decoded on its own.
TEST(CodePage, TextOfAnyLengthDecodesByteByByte)
{
    std::mt19937 random(852);
    // With and without characters of three UTF-8 bytes (box drawing).
    for (const std::string letters :
         {"abc XYZ 019\xA5\x88\xE4\xBE\xB0\xFE\x80", "abc XYZ 019\xA5\x88\xE4\xBE\x80"})
        for (CodePage page : {CodePage::Cp852, CodePage::Cp1250, CodePage::Mazovia}) {
            std::string single[256];
            for (int b = 0; b < 256; ++b) {
                single[b].clear();
                zv::decodeAppend(std::string(1, char(b)), page, single[b]);
            }
            for (std::size_t length :
                 {0,  1,  2,  3,  4,   5,   7,   8,   9,   15,  16,  17,  31,  32,   33,  40,
                  48, 63, 64, 65, 127, 128, 129, 255, 256, 257, 300, 700, 780, 1000, 2000}) {
                for (std::size_t blanks :
                     {std::size_t(0), std::size_t(1), std::size_t(9), length / 2, length}) {
                    if (blanks > length)
                        continue;
                    std::string bytes;
                    for (std::size_t i = 0; i + blanks < length; ++i)
                        bytes += letters[random() % letters.size()];
                    bytes.append(blanks, ' ');
                    std::string expected = "kept ";
                    for (char c : bytes)
                        expected += single[static_cast<unsigned char>(c)];
                    // From a block of exactly that size: a read past it is caught
                    // by the address sanitizer.
                    const auto exact = std::make_unique<char[]>(length);
                    std::copy(bytes.begin(), bytes.end(), exact.get());
                    std::string out = "kept ";
                    zv::decodeAppend(std::string_view(exact.get(), length), page, out);
                    ASSERT_EQ(out, expected) << int(page) << " length " << length << " blanks " << blanks;
                    out = "replaced";
                    zv::decodeInto(std::string_view(exact.get(), length), page, out);
                    ASSERT_EQ("kept " + out, expected)
                        << int(page) << " length " << length << " blanks " << blanks;
                }
            }
        }
}

// Every byte of every single-byte page, in runs longer than one block,
// decodes in a run as it does alone.
TEST(CodePage, EveryByteDecodesInARunAsItDoesAlone)
{
    for (CodePage page : {CodePage::Cp852, CodePage::Cp1250, CodePage::Cp437, CodePage::Cp850,
                          CodePage::Cp1252, CodePage::Cp866, CodePage::Cp1251, CodePage::Mazovia}) {
        std::string bytes, expected;
        for (int round = 0; round < 3; ++round)
            for (int b = 0; b < 256; ++b) {
                const char byte = char((b * 7 + round) & 0xFF);
                bytes += byte;
                zv::decodeAppend(std::string_view(&byte, 1), page, expected);
            }
        std::string out = "replaced";
        zv::decodeInto(bytes, page, out);
        EXPECT_EQ(out, expected) << int(page);
    }
}

TEST(CodePage, OtherPagesOfTablesFromOtherPrograms)
{
    struct Case {
        CodePage page;
        const char *text;
        const char *bytes;
    } cases[] = {
        {CodePage::Cp437, "Café ½ ñ ║", "Caf\x82 \xAB \xA4 \xBA"},
        {CodePage::Cp850, "Ø æ ß", "\x9D \x91 \xE1"},
        {CodePage::Cp1252, "€ Œ é", "\x80 \x8C \xE9"},
        {CodePage::Cp866, "Привет ё", "\x8F\xE0\xA8\xA2\xA5\xE2 \xF1"},
        {CodePage::Cp1251, "Привет ё", "\xCF\xF0\xE8\xE2\xE5\xF2 \xB8"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(zv::encode(c.text, c.page).bytes, c.bytes) << c.text;
        EXPECT_EQ(zv::decode(c.bytes, c.page), c.text);
    }
}

TEST(CodePage, Utf8PageKeepsTextAndMarksBrokenBytes)
{
    EXPECT_EQ(zv::decode("Łąka", CodePage::Utf8), "Łąka");
    EXPECT_EQ(zv::decode("a\xFF"
                         "b\xC5",
                         CodePage::Utf8),
              "a\uFFFD"
              "b\uFFFD");
    zv::Encoded e = zv::encode("Łąka \xFF", CodePage::Utf8);
    EXPECT_EQ(e.bytes, "Łąka ?");
    EXPECT_EQ(e.unmappable, 1u);
}

TEST(CodePage, UpperCaseBytesOfEachPage)
{
    // Code page 852's letters and their capitals, as index keys have always
    // upper-cased them.
    const unsigned char pairs852[][2] = {
        {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0xB6}, {0x84, 0x8E}, {0x85, 0xDE}, {0x86, 0x8F}, {0x87, 0x80},
        {0x88, 0x9D}, {0x89, 0xD3}, {0x8B, 0x8A}, {0x8C, 0xD7}, {0x92, 0x91}, {0x93, 0xE2}, {0x94, 0x99},
        {0x96, 0x95}, {0x98, 0x97}, {0x9C, 0x9B}, {0x9F, 0xAC}, {0xA0, 0xB5}, {0xA1, 0xD6}, {0xA2, 0xE0},
        {0xA3, 0xE9}, {0xA5, 0xA4}, {0xA7, 0xA6}, {0xA9, 0xA8}, {0xAB, 0x8D}, {0xAD, 0xB8}, {0xBE, 0xBD},
        {0xC7, 0xC6}, {0xD0, 0xD1}, {0xD4, 0xD2}, {0xD8, 0xB7}, {0xE4, 0xE3}, {0xE5, 0xD5}, {0xE7, 0xE6},
        {0xEA, 0xE8}, {0xEC, 0xED}, {0xEE, 0xDD}, {0xFB, 0xEB}, {0xFD, 0xFC}};
    std::array<std::uint8_t, 256> expected{};
    for (int b = 0; b < 256; ++b)
        expected[std::size_t(b)] = std::uint8_t(b >= 'a' && b <= 'z' ? b - 32 : b);
    for (const auto &p : pairs852)
        expected[p[0]] = p[1];
    EXPECT_EQ(zv::upperBytes(CodePage::Cp852), expected);
    // Other pages: their own letters.
    struct Case {
        CodePage page;
        const char *lower;
        const char *upper;
    } cases[] = {
        {CodePage::Cp1250, "ąćęłńóśźż", "ĄĆĘŁŃÓŚŹŻ"},
        {CodePage::Mazovia, "ąćęłńóśźż", "ĄĆĘŁŃÓŚŹŻ"},
        {CodePage::Cp1251, "привет ё", "ПРИВЕТ Ё"},
        {CodePage::Cp437, "éñ σ", "ÉÑ Σ"},
    };
    for (const Case &c : cases) {
        std::string bytes = zv::encode(c.lower, c.page).bytes;
        for (char &b : bytes)
            b = char(zv::upperBytes(c.page)[static_cast<unsigned char>(b)]);
        EXPECT_EQ(zv::decode(bytes, c.page), c.upper) << zv::codePageName(c.page);
    }
}

TEST(CodePage, NamesOfCodePageFiles)
{
    struct Case {
        const char *name;
        std::optional<CodePage> page;
    } cases[] = {
        {"1250", CodePage::Cp1250},
        {" CP852\r\n", CodePage::Cp852},
        {"ANSI 1251", CodePage::Cp1251},
        {"windows-1252", CodePage::Cp1252},
        {"OEM 437", CodePage::Cp437},
        {"866", CodePage::Cp866},
        {"UTF-8", CodePage::Utf8},
        {"utf8", CodePage::Utf8},
        {"Mazovia", CodePage::Mazovia},
        {"88591", std::nullopt},
        {"", std::nullopt},
        {"GB2312", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zv::codePageFromName(c.name), c.page) << c.name;
}
