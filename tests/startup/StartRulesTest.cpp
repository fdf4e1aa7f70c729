#include "startup/StartRules.h"
#include "platform/libs/appframe/Aplikacja.h"

#include <gtest/gtest.h>

using namespace zv;

namespace {

StartSwitches switchesOf(std::vector<std::string> tokens)
{
    Aplikacja app("2026.5.4.5199");
    app.aParametry = std::move(tokens);
    return StartSwitches::from(app);
}

} // namespace

TEST(StartSwitches, SwitchesAndPositionalTokens)
{
    StartSwitches s = switchesOf({"-f", "/srv/biuro/ABC.zip", "16711680", "-d"});
    EXPECT_TRUE(s.office);
    EXPECT_TRUE(s.diagnostics);
    EXPECT_FALSE(s.cloud);
    EXPECT_EQ(s.p1, "-f");
    EXPECT_EQ(s.p2, "/srv/biuro/ABC.zip");
    EXPECT_EQ(s.p3, "16711680");

    s = switchesOf({});
    EXPECT_EQ(s.p1, "");
    EXPECT_EQ(s.p3, "");
}

// Every order of the switches reads alike: the source and the colour are
// the tokens that are no switch, wherever the switches stand.
TEST(StartSwitches, EveryOrderOfSwitchesReadsAlike)
{
    const std::string source = "ftps://jan:tajne@biuro.example/ABC.zip";
    struct Case {
        std::vector<std::string> tokens;
        std::string source, colour;
    } cases[] = {
        {{"-f", source}, source, ""},
        {{"-d", "-f", source}, source, ""},
        {{"-f", "-d", source}, source, ""},
        {{"-i", "-d", "-x", "-f", source, "255"}, source, "255"},
        {{"-f", source, "255", "-d", "-i", "-x"}, source, "255"},
        {{source, "-x", "-f", "-d", "255"}, source, "255"},
        {{"-f", source, "", "-d"}, source, ""},
        {{"-d", "255"}, "", "255"},
        {{"-x", "-d"}, "", ""},
    };
    for (const Case &c : cases) {
        std::string order;
        for (const std::string &t : c.tokens)
            order += t + " ";
        StartSwitches s = switchesOf(c.tokens);
        EXPECT_EQ(s.p2, c.source) << order;
        EXPECT_EQ(s.p3, c.colour) << order;
        EXPECT_EQ(s.office, !c.source.empty()) << order;
    }
}

TEST(StartSwitches, ModesAndLoadingScreen)
{
    struct Case {
        std::vector<std::string> tokens;
        StartMode mode;
        bool loadingScreen;
        bool quick;
    } cases[] = {
        {{}, StartMode::Normal, true, false},
        {{"-u"}, StartMode::CreateYear, false, false},
        {{"-e", "-u"}, StartMode::CreateYear, false, false},
        {{"-e"}, StartMode::CompanyEditor, false, false},
        {{"-x"}, StartMode::Normal, false, false},
        {{"-d"}, StartMode::Normal, true, true},
        {{"-i"}, StartMode::Normal, true, true},
        {{"-xd"}, StartMode::Normal, true, false},
    };
    for (const Case &c : cases) {
        StartSwitches s = switchesOf(c.tokens);
        EXPECT_EQ(startMode(s), c.mode) << c.tokens.size();
        EXPECT_EQ(s.showsLoadingScreen(), c.loadingScreen);
        EXPECT_EQ(s.quickDatabaseRun(), c.quick);
    }
}

TEST(StartRules, DataRootBranchesAndYears)
{
    EXPECT_EQ(dataRootBranch(true, true), DataRootBranch::CurrentYear);
    EXPECT_EQ(dataRootBranch(true, false), DataRootBranch::CurrentYear);
    EXPECT_EQ(dataRootBranch(false, true), DataRootBranch::OtherYears);
    EXPECT_EQ(dataRootBranch(false, false), DataRootBranch::NoData);

    EXPECT_EQ(clampToNewestYear(2027, 2026), 2026);
    EXPECT_EQ(clampToNewestYear(2025, 2026), 2025);

    EXPECT_EQ(yearAmongOtherYears(2024, 2026, {2023, 2024}, 2024), 2024);
    EXPECT_EQ(yearAmongOtherYears(2026, 2026, {2023, 2024}, 2024), 2024);
    EXPECT_EQ(yearAmongOtherYears(2027, 2026, {2027, 2024}, 2024), 2024);
}

TEST(StartRules, StartYearQuestionOnlyInJanuary)
{
    EXPECT_TRUE(asksStartYear(2026, 2026, 1));
    EXPECT_FALSE(asksStartYear(2026, 2026, 2));
    EXPECT_FALSE(asksStartYear(2025, 2026, 1));
    EXPECT_EQ(startYearQuestion(), "Wybierz rok od którego chcesz rozpocząć wprowadzanie danych.\r\n\r\n"
                                   "Nowy rok można założyć w Administracja/Załóż nowy rok.");
}

TEST(StartRules, StartYearFromTheButtonChosen)
{
    struct Case {
        int button;
        int year;
    } cases[] = {
        {1, 2025},
        {2, 2026},
        // Closed without a button: the current year, never an earlier one.
        {0, 2026},
        {-1, 2026},
        {3, 2026},
    };
    for (const Case &c : cases)
        EXPECT_EQ(startYearFromButton(c.button, 2026), c.year) << c.button;
}

TEST(StartRules, ExecutableNameNoticeComparesTheWholeName)
{
    EXPECT_FALSE(executableNameNotice("zv"));
    EXPECT_FALSE(executableNameNotice("ZV"));
    for (const char *other : {"zv.old", "zv2", "program"})
        EXPECT_TRUE(executableNameNotice(other)) << other;
    EXPECT_EQ(*executableNameNotice("zv.old"),
              "Zmieniono nazwę pliku wykonywalnego na \"zv.old\".\r\n\r\n"
              "Zmiana może zaburzyć działanie programu oraz możliwość zainstalowania uaktualnień.\r\n\r\n"
              "Proszę zmienić nazwę pliku wykonywalnego na \"zv\".");
}

TEST(StartRules, ScalingQuestionWhenTheSystemScalesMore)
{
    EXPECT_EQ(*scalingQuestion(1.25, 100), "W systemie ustawione jest skalowanie 125% natomiast w programie "
                                           "ustawione jest skalowanie 100%.\r\n\r\n"
                                           "Czy chcesz zmienić ustawienia teraz?");
    EXPECT_FALSE(scalingQuestion(1.0, 125));
    EXPECT_FALSE(scalingQuestion(1.0, 100));
}

TEST(StartRules, BackupContactQuestionWhenBothAreEmpty)
{
    EXPECT_TRUE(backupContactQuestion("", ""));
    EXPECT_FALSE(backupContactQuestion("a@b.pl", ""));
    EXPECT_FALSE(backupContactQuestion("", "600100200"));
}
