/*
 * Tests the share-history conversions in `udzialy` and the `PoleUdzialuWspolnika` field that edits
 * a history. A history is a list of `WierszUdzialu` rows, each a start date and a share.
 * `udzialy::zapis` folds it into twelve month-start shares plus per-month change texts
 * "DD=share;…"; `udzialy::wiersze` unfolds that for a year; `parsujZmiany` reads one change text.
 * The field tests open and lock the first WSPOLNIK record, build the field in a fresh window, and
 * drive its add, edit, delete, validate and save paths. The fixture's recorder supplies the
 * answers to questions and captures the messages.
 */
#include "partners/Udzialy.h"
#include "PartnersFixture.h"
#include "partners/PoleUdzialuWspolnika.h"

#include "platform/runtime/Text.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/Przegladarka.h"
#include "platform/ui/PrzyciskZIkona.h"

namespace zv::partnerstest {
namespace {

// The year defaults to 2025, the year `wiersze` is given below.
Date d(int m, int day, int y = 2025)
{
    return Date::fromYmd(y, m, day);
}

// `udzial` holds the expected month-start shares as whole numbers, and `zmiana` the expected
// change texts keyed by month 1 to 12.
struct HistoryCase {
    const char *name;
    std::vector<WierszUdzialu> rows;
    std::array<int, 12> udzial;
    std::map<int, std::string> zmiana;
    // The rows a load gives back (empty: the same rows).
    std::vector<WierszUdzialu> loaded;
};

std::vector<HistoryCase> historyCases()
{
    // In "example", 15 March leaves March starting at 50, makes April start at 60 and writes
    // "15=60" for March, while 1 July only sets July's start to 40. A change on the 15th of
    // December gives only a text. A repeated share, or a second 1 January row (the later one
    // wins), loads back as a single row.
    return {
        {"constant", {{d(1, 1), Decimal(50)}}, {50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50}, {}, {}},
        {"example: 15 March and 1 July",
         {{d(1, 1), Decimal(50)}, {d(3, 15), Decimal(60)}, {d(7, 1), Decimal(40)}},
         {50, 50, 50, 60, 60, 60, 40, 40, 40, 40, 40, 40},
         {{3, "15=60"}},
         {}},
        {"1st of a month changes month starts only",
         {{d(1, 1), Decimal(0)}, {d(3, 1), Decimal(50)}},
         {0, 0, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50},
         {},
         {}},
        {"15 December",
         {{d(1, 1), Decimal(30)}, {d(12, 15), Decimal(70)}},
         {30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
         {{12, "15=70"}},
         {}},
        {"two changes in one month in date order",
         {{d(1, 1), Decimal(50)}, {d(3, 5), Decimal(60)}, {d(3, 20), Decimal(70)}},
         {50, 50, 50, 70, 70, 70, 70, 70, 70, 70, 70, 70},
         {{3, "05=60;20=70"}},
         {}},
        {"repeated share leaves no trace",
         {{d(1, 1), Decimal(50)}, {d(4, 10), Decimal(50)}, {d(6, 1), Decimal(50)}},
         {50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50},
         {},
         {{d(1, 1), Decimal(50)}}},
        {"decimals are kept",
         {{d(1, 1), dec("33.333333")}, {d(2, 10), dec("12.5")}},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {{2, "10=12.5"}},
         {}},
        {"second 1 January row folds into row 1",
         {{d(1, 1), Decimal(50)}, {d(1, 1), Decimal(60)}},
         {60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60},
         {},
         {{d(1, 1), Decimal(60)}}},
    };
}

TEST(Udzialy, RowsToStoredFormAndBack)
{
    for (const HistoryCase &c : historyCases()) {
        SCOPED_TRACE(c.name);
        const ZapisUdzialow stored = udzialy::zapis(c.rows);
        // Whole numbers cannot hold 33.333333, so the "decimals" case is checked by hand: January
        // starts at 33.333333, and March starts at 12.5 after the 10 February change.
        if (std::string(c.name) != "decimals are kept") {
            for (std::size_t m = 0; m < 12; ++m)
                EXPECT_EQ(stored.udzial[m], Decimal(c.udzial[m])) << "month " << m + 1;
        } else {
            EXPECT_EQ(stored.udzial[0], dec("33.333333"));
            EXPECT_EQ(stored.udzial[2], dec("12.5"));
        }
        for (int m = 1; m <= 12; ++m) {
            auto it = c.zmiana.find(m);
            EXPECT_EQ(stored.zmiana[m - 1], it == c.zmiana.end() ? "" : it->second) << "month " << m;
        }
        const std::vector<WierszUdzialu> back = udzialy::wiersze(stored, 2025);
        const std::vector<WierszUdzialu> &want = c.loaded.empty() ? c.rows : c.loaded;
        ASSERT_EQ(back.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(back[i].od, want[i].od) << i;
            EXPECT_EQ(back[i].udzial, want[i].udzial) << i;
        }
    }
}

TEST(Udzialy, ChangeTextsAreReadLeniently)
{
    using P = std::vector<std::pair<int, Decimal>>;
    // Blank text gives no changes. Surrounding spaces are ignored, and "05" is read as day 5.
    EXPECT_EQ(udzialy::parsujZmiany(""), P{});
    EXPECT_EQ(udzialy::parsujZmiany("   "), P{});
    EXPECT_EQ(udzialy::parsujZmiany("15=60"), (P{{15, Decimal(60)}}));
    EXPECT_EQ(udzialy::parsujZmiany(" 05=60;20=33.5 "), (P{{5, Decimal(60)}, {20, dec("33.5")}}));
    // Damaged entries are left out instead of being read as other shares.
    EXPECT_EQ(udzialy::parsujZmiany("xx=1;40=5;7=;;9=abc;10=20"), (P{{10, Decimal(20)}}));
    // A day the month does not have gives no date.
    EXPECT_TRUE(udzialy::parsujZmiany("30=10", 2025, 2).empty());
}

class PoleUdzialuTest : public PartnersFixture {
protected:
    PoleUdzialuWspolnika *pole()
    {
        okno = gui().open<OknoModalne>(Size{400, 500}, "Test");
        // Each call opens a new window and replaces `okno`.
        return make<PoleUdzialuWspolnika>(okno->drawingArea(), Point{10, 10}, Size{340, 500});
    }
    void otworzRekord()
    {
        // The table is opened, moved to its first record and locked before any save is tried.
        ASSERT_GT(OTWORZZBIOR("WSPOLNIK"), 0);
        ASSERT_TRUE(tablePool().table()->goTop().isOk());
        ASSERT_TRUE(RECLOCK()); // the editor holds the lock while it saves
    }
    std::shared_ptr<OknoModalne> okno;
};

TEST_F(PoleUdzialuTest, NewFieldHoldsOneRowAndSavesZero)
{
    // The field is not loaded with `wypelnijPola`, so it holds only the 1 January row at 0. That
    // differs from the stored 40, so it counts as a change, and saving overwrites the record with
    // zero shares and blank change texts.
    dodajWspolnika(udzialy({40}, {{5, "10=20"}}));
    otworzRekord();
    PoleUdzialuWspolnika *p = pole();
    ASSERT_EQ(p->wiersze().size(), 1u);
    EXPECT_EQ(p->wiersze()[0].od, d(1, 1));
    EXPECT_EQ(p->wiersze()[0].udzial, Decimal(0));
    EXPECT_TRUE(p->saZmiany());
    ASSERT_TRUE(p->zapiszZmiany());
    EXPECT_FALSE(p->saZmiany());
    Table *t = tablePool().table();
    EXPECT_EQ(t->get("UDZIAL06").asNumber(), Decimal(0));
    EXPECT_TRUE(text::isBlank(t->get("ZMIANA05").asText()));
}

TEST_F(PoleUdzialuTest, LoadCompareAndSaveTheStoredForm)
{
    // The March text is stored with surrounding blanks. Once loaded, the rows are 1 January, 15
    // March and 1 July.
    dodajWspolnika(udzialy({50, 50, 50, 60, 60, 60, 40, 40, 40, 40, 40, 40}, {{3, " 15=60 "}}));
    otworzRekord();
    PoleUdzialuWspolnika *p = pole();
    p->wypelnijPola();
    ASSERT_EQ(p->wiersze().size(), 3u);
    EXPECT_EQ(p->wiersze()[1].od, d(3, 15));
    // Blanks around a stored change text are no change.
    EXPECT_FALSE(p->saZmiany());
    // Row 3 is the 1 July row. Changing it by one millionth alters July's stored month start.
    p->oPrzegladarka->idzDo(3);
    ASSERT_TRUE(p->edytujZapisz(d(7, 1), dec("40.000001")));
    // A month start that differs in any decimal is a change.
    EXPECT_TRUE(p->saZmiany());
    ASSERT_TRUE(p->zapiszZmiany());
    EXPECT_EQ(tablePool().table()->get("UDZIAL07").asNumber(), dec("40.000001"));
}

TEST_F(PoleUdzialuTest, SinglePersonGetsAHundredPercent)
{
    PoleUdzialuWspolnika *p = pole();
    // One row sets 100% for the whole year, which the December entry (index 11) confirms.
    p->ustawDlaJednejOsoby();
    ASSERT_EQ(p->wiersze().size(), 1u);
    EXPECT_EQ(p->udzial()[11], Decimal(100));
}

TEST_F(PoleUdzialuTest, AddRefusesDatesOutsideTheYearAndOnTheFirstDay)
{
    PoleUdzialuWspolnika *p = pole();
    struct Case {
        Date date;
        bool added;
        const char *message;
    };
    // An empty date and dates outside 2025 are refused with one message, and 1 January with
    // another, since that row always exists. A second 15 March is still added. The rows come out
    // in date order: 1 January, 15 March, 15 March, 31 December.
    const std::vector<Case> cases = {
        {Date(), false, "Proszę wprowadzić datę dotyczące obecnego roku księgowego"},
        {d(12, 31, 2024), false, "Proszę wprowadzić datę dotyczące obecnego roku księgowego"},
        {d(1, 1, 2026), false, "Proszę wprowadzić datę dotyczące obecnego roku księgowego"},
        {d(1, 1), false, "Nie można określić po którym okresie wprowadzić wartość"},
        {d(12, 31), true, nullptr},
        {d(3, 15), true, nullptr},
        {d(3, 15), true, nullptr}, // a date another row has is taken
    };
    for (const Case &c : cases) {
        recorder->shown.clear();
        EXPECT_EQ(p->dodajNowy(c.date, Decimal(10)), c.added) << c.date.format();
        if (c.message)
            EXPECT_EQ(recorder->shown, std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(recorder->shown.empty());
    }
    const auto rows = p->wiersze();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].od, d(3, 15));
    EXPECT_EQ(rows[3].od, d(12, 31));
}

TEST_F(PoleUdzialuTest, DeleteRules)
{
    PoleUdzialuWspolnika *p = pole();
    // A field with only its first row refuses deletion. With three rows, the first row is still
    // refused.
    EXPECT_FALSE(p->Usun());
    EXPECT_EQ(recorder->shown.back(), "Nie można usunąć zapisu");
    ASSERT_TRUE(p->dodajNowy(d(5, 1), Decimal(20)));
    ASSERT_TRUE(p->dodajNowy(d(6, 1), Decimal(30)));
    p->oPrzegladarka->idzDo(1);
    EXPECT_FALSE(p->Usun());
    EXPECT_EQ(recorder->shown.back(), "Nie można usunąć pierwszego zapisu");
    p->oPrzegladarka->idzDo(3);
    // The declined question keeps all three rows. The next call deletes row 3 and moves the cursor
    // to row 2, the new last row.
    recorder->answers = {false};
    EXPECT_FALSE(p->Usun());
    EXPECT_EQ(recorder->shown.back(), "Czy chcesz usunąć zapis?");
    EXPECT_EQ(p->wiersze().size(), 3u);
    EXPECT_TRUE(p->Usun());
    EXPECT_EQ(p->wiersze().size(), 2u);
    // The cursor moves to the new last row.
    EXPECT_EQ(p->oPrzegladarka->nPos(), 2);
}

TEST_F(PoleUdzialuTest, ValidationOfMonthStarts)
{
    PoleUdzialuWspolnika *p = pole();
    p->ustawDlaJednejOsoby();
    EXPECT_TRUE(p->waliduj()); // exactly 100 passes
    // A change to 100.5 on 15 March makes April start at 100.5, which fails. The month named is
    // April, not March.
    ASSERT_TRUE(p->dodajNowy(d(3, 15), dec("100.5")));
    EXPECT_FALSE(p->waliduj());
    EXPECT_EQ(recorder->shown.back(),
              "Wielkość udziału wspólnika w miesiącu kwiecień nie może przekraczać 100%");
    // A share above 100 only inside a month is not seen here.
    ASSERT_TRUE(p->dodajNowy(d(3, 20), Decimal(100)));
    EXPECT_TRUE(p->waliduj());
}

TEST_F(PoleUdzialuTest, TooManyChangesInAMonthAreRefusedNotCut)
{
    PoleUdzialuWspolnika *p = pole();
    // Days 2 to 28 alternate between two long shares, producing 27 changes in March. Its change
    // text goes past 100 characters, and validation refuses it instead of cutting it short.
    for (int day = 2; day <= 28; ++day)
        ASSERT_TRUE(p->dodajNowy(d(3, day), dec(day % 2 ? "33.333333" : "66.666667")));
    ASSERT_GT(p->zmiana()[2].size(), 100u);
    EXPECT_FALSE(p->waliduj());
    EXPECT_EQ(recorder->shown.back(), "Zmian udziału wspólnika w miesiącu marzec jest zbyt wiele, aby je "
                                      "zapisać. Proszę ograniczyć ich liczbę.");
}

TEST_F(PoleUdzialuTest, DialogsAddAndEditRows)
{
    PoleUdzialuWspolnika *p = pole();
    // `Nowy` opens the dialog with a default share of 100. OK with a 2024 date is refused by the
    // same rules as `dodajNowy`, and the dialog stays open with its values.
    p->Nowy();
    auto &dlg = p->dialog();
    ASSERT_TRUE(dlg.okno);
    EXPECT_EQ(dlg.okno->title(), "Nowa zmiana udziału");
    EXPECT_EQ(dlg.udzial->pobierzDana(), Decimal(100));
    // A refused OK leaves the dialog open with its values.
    dlg.data->ustawDana(d(1, 1, 2024));
    dlg.ok->press();
    ASSERT_TRUE(p->dialog().okno);
    EXPECT_EQ(p->dialog().data->pobierzDana(), d(1, 1, 2024));
    // A valid date and share close the dialog and add the row after the 1 January row.
    p->dialog().data->ustawDana(d(4, 10));
    p->dialog().udzial->ustawDana(Decimal(25));
    p->dialog().ok->press();
    EXPECT_FALSE(p->dialog().okno);
    ASSERT_EQ(p->wiersze().size(), 2u);
    EXPECT_EQ(p->wiersze()[1].udzial, Decimal(25));

    // Editing the 1 January row keeps its date fixed.
    p->oPrzegladarka->idzDo(1);
    // The first row keeps the new field's share of 0, and its date field is disabled.
    p->Edytuj();
    EXPECT_EQ(p->dialog().okno->title(), "Edycja udziału");
    EXPECT_FALSE(p->dialog().data->isEnabled());
    EXPECT_EQ(p->dialog().udzial->pobierzDana(), Decimal(0));
    // Each Cancel asks a question: "no" keeps the dialog open, "yes" closes it.
    recorder->answers = {false, true};
    p->dialog().anuluj->press();
    ASSERT_TRUE(p->dialog().okno); // "no" keeps it
    p->dialog().anuluj->press();
    EXPECT_FALSE(p->dialog().okno);
}

} // namespace
} // namespace zv::partnerstest
