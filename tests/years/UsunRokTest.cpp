#include "years/UsunRok.h"
#include "YearsFixture.h"

namespace zv::test {

class UsunRokTest : public YearsTest {
protected:
    void SetUp() override
    {
        YearsTest::SetUp();
        for (const char *year : {"2024", "2025"}) {
            fs::create_directories(root / year / "ST-01");
            std::ofstream(root / year / "FIRMA.dbf") << "x";
            std::ofstream(root / year / "ST-01" / "SRODKI.dbf") << "x";
        }
        addRecords(root / "Tabele" / "ROK", "ROK", {{{"ROK_KS", Value(Decimal(2025))}}});
        // The program a removal starts again: here one that ends at once, as
        // a run with nothing left to do would.
        const fs::path program = base / "zv";
        std::ofstream(program) << "#!/bin/sh\nexit 0\n";
        fs::permissions(program, fs::perms::owner_all);
    }
};

TEST_F(UsunRokTest, OnlyATickedConfirmationDeletesTheWorkingYear)
{
    struct Case {
        const char *script;
        bool deleted;
    };
    const Case cases[] = {
        {"window \"Kreator usuwania roku\"\npress \"Dalej\"\npress \"Dalej\"\npress \"Dalej\"\n", false},
        {"window \"Kreator usuwania roku\"\npress \"Dalej\"\ntick \"Chcę usunąć rok 2025\"\npress \"Dalej\"\n"
         "press \"Dalej\"\n",
         true},
        // Back to the confirmation: the box comes back unticked, and the last step follows it.
        {"window \"Kreator usuwania roku\"\npress \"Dalej\"\npress \"Dalej\"\npress \"Wstecz\"\n"
         "tick \"Chcę usunąć rok 2025\"\npress \"Dalej\"\npress \"Dalej\"\n",
         true},
    };
    for (const Case &c : cases) {
        fs::create_directories(root / "2025" / "ST-01");
        HeadlessFrontEnd &run = script(c.script);
        UsunRok usun;
        EXPECT_EQ(usun.Rok, 2025);
        // A deleted year restarts the program: this run ends with the exit
        // code of the run started again, which the scripted run waits for.
        std::optional<int> ended;
        try {
            ASSERT_TRUE(usun.kreator());
        } catch (const ProcessEnded &end) {
            ended = end.exitCode;
        }
        EXPECT_TRUE(run.allStepsUsed()) << c.script;
        EXPECT_EQ(fs::exists(root / "2025"), !c.deleted) << c.script;
        EXPECT_EQ(ended, c.deleted ? std::optional<int>(0) : std::nullopt);
        resetQuitState();
        // Other years and the single tables stay.
        EXPECT_TRUE(fs::exists(root / "2024" / "ST-01" / "SRODKI.dbf"));
        EXPECT_EQ(records(root / "Tabele" / "ROK").size(), 1u);
        EXPECT_EQ(okno->IloscOkien(), 0);
    }
}

TEST_F(UsunRokTest, DecliningToCloseTheWindowsDeletesNothing)
{
    HeadlessFrontEnd &run = script("answer no\n");
    openWindows(1);
    UsunRok usun;
    EXPECT_FALSE(usun.kreator());
    EXPECT_TRUE(fs::exists(root / "2025"));
    EXPECT_EQ(run.transcript().back(),
              "PYTANIE: Przed usunięciem danych roku księgowego należy zamknąć wszystkie "
              "okna. Czy chcesz to zrobić teraz? => nie");
}

TEST_F(UsunRokTest, OnlyAYearFolderOfTheDataRootIsEverRemoved)
{
    // Outside data a link points to: it must survive.
    const fs::path outside = base / "elsewhere";
    fs::create_directories(outside);
    std::ofstream(outside / "keep.dbf") << "x";
    fs::create_directory_symlink(outside, root / "2023");
    struct Case {
        long year;
        const char *why;
    };
    const Case cases[] = {{0, "no year"}, {2022, "no folder"}, {2023, "a link"}, {12025, "not a year"}};
    for (const Case &c : cases) {
        HeadlessFrontEnd &run = script("");
        UsunRok usun;
        usun.Rok = c.year;
        EXPECT_FALSE(usun.usun()) << c.why;
        EXPECT_EQ(run.transcript().back(),
                  "NIEPOWODZENIE: Nie można usunąć danych roku " + std::to_string(c.year) + ".")
            << c.why;
    }
    EXPECT_TRUE(fs::exists(outside / "keep.dbf"));
    EXPECT_TRUE(fs::exists(root / "2024"));
    EXPECT_TRUE(fs::exists(root / "2025"));
    EXPECT_TRUE(fs::exists(root / "Tabele"));
}

} // namespace zv::test
