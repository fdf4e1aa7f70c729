#include "platform/runtime/CodePage.h"

#include <gtest/gtest.h>

using zv::CodePage;

TEST(CodePage, EveryByteRoundTrips)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    for (CodePage page : {CodePage::Cp852, CodePage::Cp1250}) {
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
