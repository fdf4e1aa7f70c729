#include "YearsFixture.h"

#include "platform/libs/basics/StawkiVat.h"
#include "years/PlanStawekVAT.h"

#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/ProstaPrzegladarka.h"

#include <algorithm>

namespace zv::test {

class StawkiVatTest : public YearsTest {
protected:
    void sets(std::vector<Date> dates)
    {
        std::vector<Record> rows;
        for (const Date &d : dates)
            rows.push_back({{"DATA", Value(d)}, {"PTU_A", Value(Decimal(23))}, {"PTU_B", Value(Decimal(8))}});
        addRecords(root / "Tabele" / "STVAT", "STVAT", rows);
    }
    std::shared_ptr<EdycjaStawekVAT> editor(const std::string &title)
    {
        return std::dynamic_pointer_cast<EdycjaStawekVAT>(gui().findWindow(title));
    }
};

TEST_F(StawkiVatTest, TheListOpensOnItsLastSetAfterClosingTheOtherWindows)
{
    sets({Date::fromYmd(2011, 1, 1), Date::fromYmd(2017, 1, 1)});
    struct Case {
        int windows;
        const char *script;
        bool opens;
    };
    const Case cases[] = {{0, "", true}, {1, "answer no\n", false}, {1, "answer yes\n", true}};
    for (const Case &c : cases) {
        script(c.script);
        openWindows(c.windows);
        auto plan = gui().open<PlanStawekVAT>();
        EXPECT_EQ(plan != nullptr, c.opens) << c.windows << c.script;
        if (!plan)
            continue;
        EXPECT_EQ(plan->title(), "Stawki VAT");
        EXPECT_EQ(plan->Przegladarka->rowCount(), 2);
        EXPECT_EQ(plan->Przegladarka->nPos(), 2);
        EXPECT_EQ(plan->Przegladarka->rowTexts(1).back(), "Nie podlega");
        plan->destroy();
    }
}

TEST_F(StawkiVatTest, TheLastSetIsNeverDeleted)
{
    sets({Date::fromYmd(2011, 1, 1)});
    HeadlessFrontEnd &run = script("");
    auto plan = gui().open<PlanStawekVAT>();
    ASSERT_NE(plan, nullptr);
    plan->Usun();
    EXPECT_EQ(run.transcript().back(), "NIEPOWODZENIE: Nie można usunąć wybranych stawek VAT");
    EXPECT_EQ(plan->Przegladarka->rowCount(), 1);
    plan->destroy();

    // With two sets the question names the highlighted set's date.
    sets({Date::fromYmd(2017, 1, 1)});
    HeadlessFrontEnd &second = script("answer yes\n");
    plan = gui().open<PlanStawekVAT>();
    const int reads = STAWKIVAT::iloscWczytan();
    plan->Usun();
    EXPECT_EQ(second.transcript().back(), "PYTANIE: Czy jesteś pewien, że chcesz usunąć stawki VAT "
                                          "obowiązujące od dnia 01.01.2017? (domyślnie: nie) => tak");
    EXPECT_EQ(plan->Przegladarka->rowCount(), 1);
    EXPECT_EQ(STAWKIVAT::iloscWczytan(), reads + 1); // the modules see the sets at once
    plan->destroy();
}

TEST_F(StawkiVatTest, ANewSetStartsWithTheDefaultRates)
{
    sets({Date::fromYmd(2011, 1, 1)});
    HeadlessFrontEnd &run = script("");
    auto plan = gui().open<PlanStawekVAT>();
    const int reads = STAWKIVAT::iloscWczytan();
    plan->nowy("Nowe stawki VAT");
    auto okno = editor("Nowe stawki VAT");
    ASSERT_NE(okno, nullptr);
    const int expected[] = {23, 8, 5, 3, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(static_cast<PoleLiczby *>(okno->fieldByNumber(2 + i))->pobierzDana(), Decimal(expected[i]));
    EXPECT_FALSE(okno->fieldByNumber(6)->isEnabled());
    EXPECT_TRUE(okno->fieldByNumber(1)->isEnabled());
    EXPECT_EQ(static_cast<PoleTekstowe *>(okno->fieldByNumber(7))->pobierzDana(), "Zwolnione");
    EXPECT_EQ(static_cast<PoleTekstowe *>(okno->fieldByNumber(8))->pobierzDana(), "Nie podlega");

    // Not the first of a month: refused.
    static_cast<PoleDaty *>(okno->fieldByNumber(1))->ustawDana(Date::fromYmd(2026, 3, 15));
    okno->zatwierdz();
    EXPECT_EQ(run.transcript().back(),
              "NIEPOWODZENIE: Zmiany stawek VAT można dokonać jedynie w pierwszym dniu miesiąca");
    EXPECT_EQ(okno->status(), 1);
    // The first: saved, and the cache reloaded.
    static_cast<PoleDaty *>(okno->fieldByNumber(1))->ustawDana(Date::fromYmd(2026, 3, 1));
    okno->zatwierdz();
    EXPECT_EQ(okno->status(), 0);
    auto stored = records(root / "Tabele" / "STVAT");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1]["DATA"].asDate(), Date::fromYmd(2026, 3, 1));
    EXPECT_EQ(number(stored[1]["PTU_C"]), Decimal(5));
    EXPECT_EQ(STAWKIVAT::iloscWczytan(), reads + 1); // the modules see the sets at once
    plan->destroy();
}

TEST_F(StawkiVatTest, EqualRatesAreAskedAboutOnce)
{
    sets({Date::fromYmd(2011, 1, 1)});
    struct Case {
        std::vector<int> rates; // one to four; five stays 0
        const char *answer;
        bool saved;
        int focus; // the field that gets the focus on no
    };
    const Case cases[] = {
        {{8, 8, 5, 5}, "answer yes\n", true, 0},
        {{23, 8, 23, 3}, "answer no\n", false, 4},
        {{23, 8, 5, 0}, "answer no\n", false, 6},
    };
    for (const Case &c : cases) {
        HeadlessFrontEnd &run = script(c.answer);
        auto plan = gui().open<PlanStawekVAT>();
        plan->edytuj("Edycja stawek VAT");
        auto okno = editor("Edycja stawek VAT");
        ASSERT_NE(okno, nullptr);
        EXPECT_FALSE(okno->fieldByNumber(1)->isEnabled());
        for (int i = 0; i < 4; ++i)
            static_cast<PoleLiczby *>(okno->fieldByNumber(2 + i))
                ->ustawDana(Decimal(c.rates[std::size_t(i)]));
        okno->zatwierdz();
        EXPECT_EQ(
            std::count_if(run.transcript().begin(), run.transcript().end(),
                          [](const std::string &line) { return line.starts_with("PYTANIE: Wprowadzono"); }),
            1);
        EXPECT_EQ(okno->status() == 0, c.saved);
        if (!c.saved) {
            EXPECT_TRUE(okno->fieldByNumber(c.focus)->hasFocus());
            okno->destroy();
        }
        plan->destroy();
    }
}

// A set another user holds at the save is not written: the user is told
// that the record is held (the cause, not a guess between causes), the
// input stays, and the same OK saves once the other user lets go.
TEST_F(StawkiVatTest, ASetHeldByAnotherUserIsToldAsHeldAndSavedOnceFree)
{
    sets({Date::fromYmd(2011, 1, 1)});
    auto other = Table::open((root / "Tabele" / "STVAT.dbf").string());
    ASSERT_TRUE(other);
    ASSERT_TRUE((*other)->lockRecord(1).isOk());
    // The fixture's set has equal rates: the question is answered each OK.
    HeadlessFrontEnd &run = script("answer yes\nanswer yes\n");
    auto plan = gui().open<PlanStawekVAT>();
    plan->edytuj("Edycja stawek VAT");
    auto okno = editor("Edycja stawek VAT");
    ASSERT_NE(okno, nullptr);
    static_cast<PoleTekstowe *>(okno->fieldByNumber(10))->ustawDana("Podstawowa");
    okno->zatwierdz();
    EXPECT_EQ(run.transcript().back(), "NIEPOWODZENIE: Nie udało się zapisać zmian.\\r\\nWprowadzone dane "
                                       "pozostały w oknie.\\r\\nRekord jest zablokowany przez innego "
                                       "użytkownika.");
    EXPECT_EQ(okno->status(), 1);
    EXPECT_EQ(static_cast<PoleTekstowe *>(okno->fieldByNumber(10))->pobierzDana(), "Podstawowa");

    ASSERT_TRUE((*other)->unlockRecord(1).isOk());
    okno->zatwierdz();
    EXPECT_EQ(okno->status(), 0);
    auto stored = records(root / "Tabele" / "STVAT");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["PTU_A_N"].asText().substr(0, 10), "Podstawowa");
    plan->destroy();
}

} // namespace zv::test
