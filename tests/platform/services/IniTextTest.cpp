// The INI text of the files that set outside services for a run.
#include "platform/services/IniText.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

TEST(IniTextTest, SectionsKeysQuotesAndComments)
{
    const IniText ini = IniText::parse("\xEF\xBB\xBF"
                                       "orphan=ignored\n"
                                       "; comment\r\n"
                                       "[Portal]\r\n"
                                       "  Zalogowany = tak \r\n"
                                       "# another comment\n"
                                       "Pobranie=\"\"\n"
                                       "Spacje=\"  a b  \"\n"
                                       "Zalogowany=nie\n"
                                       "bez znaku równości\n"
                                       "[Żółw]\n"
                                       "Łoś=ĄĘ=ż\n");
    EXPECT_EQ(ini.sectionNames(), (std::vector<std::string>{"Portal", "Żółw"}));
    struct Case {
        const char *section, *key, *value;
        bool present;
    };
    const Case cases[] = {
        {"portal", "ZALOGOWANY", "tak", true}, // the first of two keys, any letter case
        {"Portal", "Pobranie", "", true},      // quoted empty text
        {"Portal", "Spacje", "  a b  ", true}, {"Portal", "orphan", "", false},
        {"ŻÓŁW", "łoś", "ĄĘ=ż", true},         {"Brak", "Zalogowany", "", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ini.get(c.section, c.key), c.value) << c.section << "/" << c.key;
        EXPECT_EQ(ini.has(c.section, c.key), c.present) << c.section << "/" << c.key;
    }
    EXPECT_TRUE(ini.hasSection("PORTAL"));
    EXPECT_TRUE(ini.section("Brak").empty());
    EXPECT_FALSE(IniText::read("/nonexistent/zv-ini-test.ini"));
}

} // namespace
} // namespace zv
