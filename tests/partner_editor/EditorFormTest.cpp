// Which fields, tabs and buttons the partner editor builds for a year and a
// company, and the rule that only one editor is open at a time.
#include "PartnerEditorFixture.h"

#include "platform/ui/GrupaZakladek.h"

namespace zv::test {
namespace {

using FormTest = PartnerEditorTest;

struct FieldCase {
    const char *name;
    CompanyCase company;
    std::vector<int> present;
    std::vector<int> absent;
};

TEST_F(FormTest, FieldsExistByYearAndCompany)
{
    using namespace slot;
    const FieldCase cases[] = {
        {"book 2021, one owner",
         {.year = 2021, .pkpir = true},
         {kZusPosting, kFpPosting, kStartDate, kSuspended, kSuspendedMonths, kSettlement, kAdvancePeriod,
          kRentalOnly, kActivityBase1 + kActivityZus + 1, kActivityBase2 + kActivityHealth + 12,
          kRentalShare + 1, kPrivateRental, kRevenueIncrease + 1, kCostIncrease + 12},
         {kHealthPosting, kAutoHealth, kHealthFromRevenue, kBackToScale, kMiddleClassRelief, kReturnRelief,
          kRentLimit, kMonthlyReturns, kHoliday, kLoss}},
        {"book 2022, no return",
         {.year = 2022, .pkpir = true},
         {kHealthPosting, kAutoHealth, kBackToScale, kMiddleClassRelief, kReturnRelief, kFamilyRelief,
          kSeniorRelief, kRentalOnly, kRentalShare + 12},
         {kActivityBase1 + kActivityZus + 1, kRentLimit, kHoliday, kLoss}},
        {"book 2023 with the rental register, two partners",
         {.year = 2023, .pkpir = true, .ewidencja = true, .partners = 2, .persons = 2},
         {kRentLimit, kSeparateLimits, kRegisterShare + 1, kRegisterSource},
         {kStartDate, kSuspended, kSuspendedMonths, kRentalOnly, kRentalShare + 1, kPrivateRental,
          kBackToScale, kMiddleClassRelief}},
        {"flat rate 2021, two partners",
         {.year = 2021, .pkpir = false, .ryczalt = true, .partners = 2, .persons = 2},
         {kHealthFromRevenue, kPreviousRevenue, kMonthlyReturns, kLoss},
         {kZusPosting, kFpPosting, kAutoHealth, kSettlement, kReturnRelief, kRentLimit}},
        {"flat rate 2024",
         {.year = 2024, .pkpir = false, .ryczalt = true},
         {kHealthFromRevenue, kAutoHealth, kReturnRelief, kFamilyRelief, kSeniorRelief, kLoss, kRentLimit,
          kSeparateLimits, kHoliday, kHolidayMonth, kHolidaySickness},
         {kZusPosting, kMonthlyReturns, kSettlement, kSimplifiedAdvance}},
        {"tax card 2024",
         {.year = 2024, .pkpir = false, .karta = true},
         {kHoliday, kTitleCode, kMainOwner, kContributionAccount, kDeductedWhen, kPayerShortName,
          kActivityForm2},
         {kZusPosting, kHealthFromRevenue, kAutoHealth, kSettlement, kLoss, kRentLimit}},
        {"flat rate returning to the book, 2022",
         {.year = 2022, .pkpir = false, .ryczalt = true, .powrot = true},
         {kSettlement, kMiddleClassRelief, kLoss, kHealthFromRevenue},
         {kBackToScale, kZusPosting}},
    };
    for (const FieldCase &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        company(c.company);
        ASSERT_TRUE(open());
        for (int s : c.present)
            EXPECT_NE(field(s), nullptr) << "slot " << s;
        for (int s : c.absent)
            EXPECT_EQ(field(s), nullptr) << "slot " << s;
        int used = 0;
        for (int s = 1; s <= slot::kCount; ++s)
            used += field(s) ? 1 : 0;
        EXPECT_LE(used, 269);
        for (int never : {2, 18, 40, 53, 86, 129, 139, 177})
            EXPECT_EQ(field(never), nullptr) << "slot " << never;
    }
}

TEST_F(FormTest, TaxTabCaptionAndHiddenTabs)
{
    struct Case {
        CompanyCase company;
        const char *caption;
        std::vector<int> hidden;
    };
    // A new record (the editor opens record 0): the company's first owner
    // is its one person; with a person stored already, a second one.
    const Case cases[] = {
        {{.year = 2022, .pkpir = true, .partners = 0, .persons = 0}, "PIT-5/PIT-5L", {2}},
        {{.year = 2023, .pkpir = true, .partners = 0, .persons = 0}, "PIT-5/PIT-5L", {2, 6}},
        {{.year = 2023, .pkpir = true, .partners = 1, .persons = 1}, "PIT-5/PIT-5L", {}},
        {{.year = 2022,
          .pkpir = false,
          .ryczalt = true,
          .powrot = true,
          .partners = 2,
          .persons = 2,
          .forma = "P"},
         "Podatek ryczałtowy/PIT-5",
         {}},
        {{.year = 2024, .pkpir = false, .ryczalt = true, .partners = 2, .persons = 2, .forma = "P"},
         "Podatek ryczałtowy",
         {}},
        {{.year = 2021, .pkpir = false, .karta = true, .partners = 2, .persons = 2, .forma = "P"},
         "Karta podatkowa/brak formy opodatkowania",
         {4, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        TearDown();
        SetUp();
        company(c.company);
        ASSERT_TRUE(open());
        const auto &pages = editor->oGrupaZakladek->Zakladka;
        ASSERT_EQ(pages.size(), 7u);
        EXPECT_EQ(pages[3]->caption(), c.caption);
        EXPECT_EQ(pages[0]->caption(), "Informacje ogólne");
        EXPECT_EQ(pages[6]->caption(), "ZUS/Płatnik");
        for (int tab = 1; tab <= 7; ++tab) {
            const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), tab) != c.hidden.end();
            EXPECT_EQ(editor->oGrupaZakladek->isHidden(tab), hidden) << "tab " << tab;
        }
    }
}

std::vector<std::string> captions(const EdycjaWspolnikow &e)
{
    std::vector<std::string> out;
    for (auto *b : e.Przycisk) {
        if (b)
            out.push_back(b->caption());
    }
    return out;
}

TEST_F(FormTest, ExtraButtonsFollowTheRecordAndTheCompany)
{
    company({.year = 2024, .pkpir = true});
    const long owner = addPartner({{"NAZWISKO", Value("Nowak")}, {"PESEL", Value("80010112340")}});
    ASSERT_TRUE(open(owner));
    EXPECT_EQ(captions(*editor),
              (std::vector<std::string>{"OK", "Anuluj", "Nowy", "Drukuj", "   Księguj ZUS"}));
    EXPECT_FALSE(editor->Poruszanie);
    EXPECT_EQ(editor->Przycisk[3 + 1]->shortcut(), 65652);
    editor->destroy();

    ASSERT_TRUE(open(0, "Nowe dane właściciela"));
    EXPECT_EQ(captions(*editor), (std::vector<std::string>{"OK", "Anuluj", "Drukuj"}));
    editor->destroy();

    setCompanyObject({.year = 2024, .pkpir = true, .partners = 2, .persons = 2});
    ASSERT_TRUE(open(owner));
    EXPECT_EQ(captions(*editor), (std::vector<std::string>{"OK", "Anuluj", "Drukuj"}));
    EXPECT_TRUE(editor->Poruszanie);
    EXPECT_EQ(editor->currentSize().height, 625);
}

TEST_F(FormTest, OnlyOneEditorIsOpenAtATime)
{
    company({.year = 2024});
    auto first = open();
    ASSERT_TRUE(first);
    EXPECT_EQ(EdycjaWspolnikow::nLiczbaInstancji, 1);
    EXPECT_EQ(EdycjaWspolnikow::otworz("Nowy wspólnik"), nullptr);
    EXPECT_TRUE(ui->shown.empty());
    EXPECT_EQ(EdycjaWspolnikow::nLiczbaInstancji, 1);
    EXPECT_FALSE(first->isDestroyed());
    first->destroy();
    EXPECT_EQ(EdycjaWspolnikow::nLiczbaInstancji, 0);
    auto second = EdycjaWspolnikow::otworz("Nowy wspólnik");
    ASSERT_TRUE(second);
    second->destroy();
    EXPECT_EQ(EdycjaWspolnikow::nLiczbaInstancji, 0);
}

TEST_F(FormTest, NewButtonOpensAFreshEditorInItsPlace)
{
    company({.year = 2024, .pkpir = true});
    const long owner = addPartner({{"NAZWISKO", Value("Nowak")}, {"PESEL", Value("80010112340")}});
    ASSERT_TRUE(open(owner));
    editor->Przycisk[3]->press();
    EXPECT_TRUE(editor->isDestroyed());
    EXPECT_EQ(EdycjaWspolnikow::nLiczbaInstancji, 1);
    auto next = std::dynamic_pointer_cast<EdycjaWspolnikow>(gui().findWindow("Nowy wspólnik"));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Rekord, 0);
    next->destroy();
}

} // namespace
} // namespace zv::test

namespace zv::test {
namespace {

TEST_F(PartnerEditorTest, TaxationFromTheCompanyRecordWhenTheCompanyObjectNamesNone)
{
    struct Case {
        const char *name;
        const char *column; // set true in FIRMA, or none
        int present;
        int absent;
    };
    const Case cases[] = {
        {"the book", nullptr, slot::kZusPosting, slot::kHealthFromRevenue},
        {"the flat rate", "RYCZALT", slot::kHealthFromRevenue, slot::kZusPosting},
        {"the tax card", "KARTA_POD", slot::kHoliday, slot::kZusPosting},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        company({.year = 2024});
        if (c.column) {
            auto firma = openTable("FIRMA", 2024);
            ASSERT_TRUE(firma->goTop());
            ASSERT_TRUE(firma->lockRecord());
            const Status set = firma->set(c.column, Value(true));
            ASSERT_TRUE(set) << set.message();
            ASSERT_TRUE(firma->close());
        }
        globals().set("oFirma", Value());
        WYBIERZTAFIRME();
        ASSERT_TRUE(open());
        EXPECT_NE(field(c.present), nullptr);
        EXPECT_EQ(field(c.absent), nullptr);
    }
}

} // namespace
} // namespace zv::test
