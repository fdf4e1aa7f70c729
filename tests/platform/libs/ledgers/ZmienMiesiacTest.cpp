#include "platform/libs/ledgers/ZmienMiesiac.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"

#include "support/MainWindow.h"
#include "support/ScriptedFrontEnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <unistd.h>

using namespace zv;
namespace fs = std::filesystem;

namespace {

class ZmienMiesiacTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        globals().declare("MiesiacKsiegowy", 4);
        globals().declare("RokKsiegowy", 2026);
        globals().declare("MiesiacE",
                          Value(Array{"Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec", "Lipiec",
                                      "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"}));
        okno = zv::testing::openMainWindow();
        okno->Aktualizuj(); // the toolbar with its labels
        registerLedgersPublicNames(publicNames());
    }
    void TearDown() override
    {
        Gui::reset();
        resetSession();
        if (!root.empty())
            fs::remove_all(root);
    }
    // A data root holding these years' folders, and a stand-in for the year
    // switch that notes the year and makes it the working year.
    void years(const std::vector<int> &list)
    {
        root = fs::temp_directory_path() / ("zv-zmienmiesiac-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Dokumenty"); // not a year
        for (int year : list)
            fs::create_directories(root / std::to_string(year));
        globals().declare("KatalogKorzenia", root.string() + "/");
        publicNames().addFunction("ZMIANAROKUKSIEGOWEGO", [this](const Args &args) {
            switched = static_cast<int>(args.at(0).asNumber().toInteger());
            globals().set("RokKsiegowy", Value(*switched));
            return Value();
        });
    }
    HeadlessFrontEnd &script(std::string_view text) { return zv::testing::useScript(text); }
    long miesiac() const
    {
        return static_cast<long>(globals().get("MiesiacKsiegowy").asNumber().toInteger());
    }

    long rokKsiegowy() const
    {
        return static_cast<long>(globals().get("RokKsiegowy").asNumber().toInteger());
    }

    std::shared_ptr<Okno> okno;
    fs::path root;
    std::optional<int> switched;
};

TEST_F(ZmienMiesiacTest, TheChosenMonthBecomesTheAccountingMonthAndTheWindowRefreshes)
{
    struct Case {
        const char *answer;
        long month;
        int refreshes;
    };
    for (const Case &c : {Case{"answer \"Marzec\"", 3, 1}, Case{"answer 12", 12, 1}, Case{"answer 1", 1, 1},
                          Case{"answer closed", 4, 0}}) {
        SCOPED_TRACE(c.answer);
        globals().set("MiesiacKsiegowy", Value(4));
        const int before = okno->ileUkladowPaska();
        HeadlessFrontEnd &fe = script(c.answer);
        ASSERT_TRUE(publicNames().create("ZMIENMIESIAC"));
        EXPECT_TRUE(fe.finish().isOk()) << fe.failure();
        EXPECT_EQ(miesiac(), c.month);
        EXPECT_EQ(okno->ileUkladowPaska() - before, c.refreshes);
    }
}

TEST_F(ZmienMiesiacTest, WithSeveralYearsTheYearIsAskedFirstAndSwitchedToByName)
{
    struct Case {
        const char *name;
        std::vector<int> years;
        const char *answers;
        std::optional<int> switchedTo; // the year switch's argument, none when not called
        long year, month;
        int refreshes;
        std::vector<std::string> questions; // what the transcript shows
    };
    const std::string pRok = "PYTANIECUSTOMOWE: Wybierz rok księgowy => ";
    const std::string pMiesiac = "PYTANIECUSTOMOWE: Wybierz miesiąc księgowy => ";
    const Case cases[] = {
        {"one year: the month only",
         {2026},
         "answer \"Marzec\"",
         std::nullopt,
         2026,
         3,
         1,
         {pMiesiac + "Marzec"}},
        {"no years: the month only", {}, "answer 2", std::nullopt, 2026, 2, 1, {pMiesiac + "Luty"}},
        {"another year",
         {2024, 2025, 2026},
         "answer \"2025\"\nanswer \"Marzec\"",
         2025,
         2025,
         3,
         1,
         {pRok + "2025", pMiesiac + "Marzec"}},
        {"the working year is the first button",
         {2025, 2026},
         "answer 1\nanswer 5",
         std::nullopt,
         2026,
         5,
         1,
         {pRok + "2026", pMiesiac + "Maj"}},
        {"the other years follow, oldest first",
         {2024, 2025, 2026},
         "answer 2\nanswer 1",
         2024,
         2024,
         1,
         1,
         {pRok + "2024", pMiesiac + "Styczeń"}},
        {"the year question closed",
         {2025, 2026},
         "answer closed",
         std::nullopt,
         2026,
         4,
         0,
         {pRok + "zamknięte"}},
        {"the month question closed after a year",
         {2025, 2026},
         "answer \"2025\"\nanswer closed",
         std::nullopt,
         2026,
         4,
         0,
         {pRok + "2025", pMiesiac + "zamknięte"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        years(c.years);
        switched.reset();
        globals().set("RokKsiegowy", Value(2026));
        globals().set("MiesiacKsiegowy", Value(4));
        const int before = okno->ileUkladowPaska();
        HeadlessFrontEnd &fe = script(c.answers);
        ASSERT_TRUE(publicNames().create("ZMIENMIESIAC"));
        EXPECT_TRUE(fe.finish().isOk()) << fe.failure();
        EXPECT_EQ(switched, c.switchedTo);
        EXPECT_EQ(rokKsiegowy(), c.year);
        EXPECT_EQ(miesiac(), c.month);
        EXPECT_EQ(okno->ileUkladowPaska() - before, c.refreshes);
        // The question lines; the buttons each is followed by (PRZYCISKI)
        // are the years and months offered, tested below.
        std::vector<std::string> questions;
        for (const std::string &line : fe.transcript()) {
            if (!line.starts_with("PRZYCISKI: "))
                questions.push_back(line);
        }
        EXPECT_EQ(questions, c.questions);
    }
}

TEST_F(ZmienMiesiacTest, TheYearsOfferedPutTheWorkingYearFirst)
{
    EXPECT_EQ(lataDoWyboru({2024, 2025, 2026}, 2025), (std::vector<int>{2025, 2024, 2026}));
    EXPECT_EQ(lataDoWyboru({2025, 2026}, 2026), (std::vector<int>{2026, 2025}));
    // A working year without data is not offered; the years are.
    EXPECT_EQ(lataDoWyboru({2024, 2025}, 2026), (std::vector<int>{2024, 2025}));
    EXPECT_TRUE(lataDoWyboru({2026}, 2026).empty());
    EXPECT_TRUE(lataDoWyboru({}, 2026).empty());
}

TEST_F(ZmienMiesiacTest, OnlyMonthsOfTheYearAreTaken)
{
    for (int bad : {0, 13, -1}) {
        EXPECT_FALSE(zmienMiesiacKsiegowy(bad)) << bad;
        EXPECT_EQ(miesiac(), 4);
    }
    EXPECT_EQ(okno->ileUkladowPaska(), 0);
    EXPECT_TRUE(zmienMiesiacKsiegowy(7));
    EXPECT_EQ(miesiac(), 7);
}

TEST_F(ZmienMiesiacTest, WorksWithoutAMainWindowOrTheVariable)
{
    resetSession();
    EXPECT_TRUE(zmienMiesiacKsiegowy(9));
    EXPECT_EQ(miesiac(), 9);
}

} // namespace
