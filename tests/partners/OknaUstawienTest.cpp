#include "PartnersFixture.h"
#include "partners/OknoOkresowZwolnieniaWspolnika.h"
#include "partners/PrzegladarkaUstawienUbezpieczeniaZdrowotnegoWspolnika.h"

#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/Przegladarka.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "support/Today.h"

namespace zv::partnerstest {
namespace {

Date ymd(int y, int m, int day)
{
    return Date::fromYmd(y, m, day);
}

Value okres(const char *reason, Date from, Date to, int code)
{
    return Value(Array{Value(reason), Value(from), Value(to), Value(code)});
}

class OkresyTest : public PartnersFixture {
protected:
    zv::testing::FixedToday fixedToday{Date::fromYmd(2023, 6, 10)};
    void SetUp() override
    {
        PartnersFixture::SetUp();
        globals().set("RokKsiegowy", 2023);
    }
    std::shared_ptr<OknoOkresowZwolnieniaWspolnika> otworz(const Array &periods)
    {
        return OknoOkresowZwolnieniaWspolnika::otworz(periods,
                                                      [this](const ArrayRef &a) { handed.push_back(a); });
    }
    std::vector<std::string> captions(const OknoOkresowZwolnieniaWspolnika &w)
    {
        std::vector<std::string> r;
        for (auto *b : w.aPrzyciski)
            r.push_back(b->caption());
        return r;
    }
    std::vector<ArrayRef> handed;
};

TEST_F(OkresyTest, ButtonsSortingAndTheCopy)
{
    Array given{okres("Inny", ymd(2023, 5, 1), ymd(2023, 5, 3), 0),
                okres("L4", ymd(2023, 2, 1), ymd(2023, 2, 9), 313)};
    auto w = otworz(given);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->title(), "Okresy zwolnień");
    EXPECT_EQ(captions(*w), (std::vector<std::string>{"Dodaj", "Edytuj", "Usuń", "Zamknij"}));
    EXPECT_EQ(w->aPrzyciski[0]->currentPos(), (Point{55, 10}));
    EXPECT_EQ(w->oPrzegladarka->headings(), (std::vector<std::string>{"Powód", "Kod", "Od", "Do"}));
    EXPECT_EQ(w->oPrzegladarka->rowTexts(1)[0], "L4");
    EXPECT_EQ(w->oPrzegladarka->rowTexts(1)[1], "313");
    EXPECT_EQ(w->oPrzegladarka->rowTexts(2)[1], "");
    // The window works on a copy: the caller's rows stay as they were.
    w->oPrzegladarka->idzDo(1);
    w->edytujZapisz("Inny", ymd(2023, 12, 1), ymd(2023, 12, 2), 0);
    EXPECT_EQ(given[1].asArray()[0].asText(), "L4");
    // Sorted by first day after the store.
    EXPECT_EQ(w->oPrzegladarka->rowTexts(2)[2], "01.12.2023");
    w->zamknij();
    ASSERT_EQ(handed.size(), 1u);
    ASSERT_EQ(handed[0]->size(), 2u);
    EXPECT_EQ((*handed[0])[1].asArray()[1].asDate(), ymd(2023, 12, 1));
    EXPECT_EQ(w->status(), 0);
}

TEST_F(OkresyTest, WithoutWriteBackOnlyClose)
{
    auto w = OknoOkresowZwolnieniaWspolnika::otworz({});
    ASSERT_TRUE(w);
    EXPECT_EQ(captions(*w), std::vector<std::string>{"Zamknij"});
    EXPECT_EQ(w->aPrzyciski[0]->currentPos(), (Point{200, 10}));
    EXPECT_EQ(w->aPrzyciski[0]->icon(), 24);
    // Edit and delete on an empty list do nothing.
    w->edytuj();
    w->usun();
    EXPECT_FALSE(w->dialog().okno);
    EXPECT_TRUE(recorder->shown.empty());
}

// A new period joins the list only when its dialog is confirmed: "Anuluj"
// answered yes and the dialog's close box leave the list, and what closing
// hands back, as they were, whatever was typed; "Anuluj" answered no keeps
// the dialog open. "OK" adds the period, sorted by its first day.
TEST_F(OkresyTest, ANewPeriodIsAddedOnlyWhenConfirmed)
{
    enum class End { Cancel, CloseBox, Ok };
    struct Case {
        const char *name;
        bool typed; // the first day changed to 5 January and the reason to "Inny"
        End end;
        std::vector<std::string> firstDays; // the list's "Od" column afterwards
        const char *reason;                 // the new row's reason, when added
    } const cases[] = {
        {"cancelled", false, End::Cancel, {"01.02.2023"}, nullptr},
        {"typed and cancelled", true, End::Cancel, {"01.02.2023"}, nullptr},
        {"close box", false, End::CloseBox, {"01.02.2023"}, nullptr},
        {"typed, close box", true, End::CloseBox, {"01.02.2023"}, nullptr},
        {"confirmed", false, End::Ok, {"01.02.2023", "10.06.2023"}, "L4"},
        {"typed and confirmed", true, End::Ok, {"05.01.2023", "01.02.2023"}, "Inny"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        handed.clear();
        recorder->shown.clear();
        auto w = otworz({okres("L4", ymd(2023, 2, 1), ymd(2023, 2, 3), 313)});
        w->nowy();
        const auto &dlg = w->dialog();
        ASSERT_TRUE(dlg.okno);
        EXPECT_EQ(dlg.okno->title(), "Edycja okresu zwolnienia");
        // Loaded with the defaults: "L4" from today to today, no illness code.
        EXPECT_EQ(dlg.powod->pobierzDana().asText(), "L4");
        EXPECT_EQ(dlg.od->pobierzDana(), ymd(2023, 6, 10));
        EXPECT_EQ(dlg.do_->pobierzDana(), ymd(2023, 6, 10));
        EXPECT_EQ(dlg.kod->pobierzDana().asNumber(), Decimal(0));
        EXPECT_TRUE(dlg.kod->isEnabled());
        EXPECT_EQ(dlg.kod->itemText(1), "<Brak>");
        EXPECT_EQ(dlg.kod->itemText(4), "313 - Zasiłek chorobowy");
        if (c.typed) {
            dlg.od->ustawDana(ymd(2023, 1, 5));
            w->dataZmieniona(1, *dlg.od, *dlg.do_);
            gui().dispatch({ev::kUserValue, EventParam(2), {}, dlg.powod->id()}); // "Inny"
        }
        switch (c.end) {
        case End::Cancel:
            recorder->answers = {false, true};
            dlg.anuluj->press(); // no: the dialog stays
            ASSERT_TRUE(w->dialog().okno);
            dlg.anuluj->press(); // yes: discarded
            EXPECT_EQ(recorder->shown, (std::vector<std::string>{"Czy chcesz porzucić zmiany?",
                                                                 "Czy chcesz porzucić zmiany?"}));
            break;
        case End::CloseBox:
            gui().dispatch({ev::kClose, {}, {}, dlg.okno->id()});
            EXPECT_TRUE(recorder->shown.empty());
            break;
        case End::Ok: dlg.ok->press(); break;
        }
        EXPECT_FALSE(w->dialog().okno);
        std::vector<std::string> firstDays;
        for (int row = 1; row <= w->oPrzegladarka->iloscWierszy(); ++row)
            firstDays.push_back(w->oPrzegladarka->rowTexts(row)[2]);
        EXPECT_EQ(firstDays, c.firstDays);
        w->zamknij();
        ASSERT_EQ(handed.size(), 1u);
        ASSERT_EQ(handed[0]->size(), c.firstDays.size());
        if (c.reason) {
            const Array &added = (*handed[0])[c.typed ? 0 : 1].asArray();
            EXPECT_EQ(added[0].asText(), c.reason);
            EXPECT_EQ(added[1].asDate(), c.typed ? ymd(2023, 1, 5) : ymd(2023, 6, 10));
            EXPECT_EQ(added[2].asDate(), ymd(2023, 6, 10));
            EXPECT_EQ(added[3].asNumber(), Decimal(0));
        }
        // The period that was there keeps its values.
        const Array &kept = (*handed[0])[c.typed && c.reason ? 1 : 0].asArray();
        EXPECT_EQ(kept[0].asText(), "L4");
        EXPECT_EQ(kept[3].asNumber(), Decimal(313));
    }
}

TEST_F(OkresyTest, DialogClampsAndOrdersDatesAndFollowsTheReason)
{
    auto w = otworz({okres("Inny", ymd(2023, 3, 1), ymd(2023, 3, 10), 0)});
    w->oPrzegladarka->idzDo(1);
    w->edytuj();
    const auto &dlg = w->dialog();
    EXPECT_FALSE(dlg.kod->isEnabled());
    struct Case {
        int which;
        Date first, last;
        Date wantFirst, wantLast;
    };
    const std::vector<Case> cases = {
        {1, ymd(2024, 2, 1), ymd(2023, 3, 10), ymd(2023, 12, 31), ymd(2023, 12, 31)},
        {1, ymd(2023, 4, 1), ymd(2023, 3, 10), ymd(2023, 4, 1), ymd(2023, 4, 1)},
        {2, ymd(2023, 4, 1), ymd(2023, 2, 1), ymd(2023, 2, 1), ymd(2023, 2, 1)},
        {2, Date(), ymd(2022, 5, 5), ymd(2023, 1, 1), ymd(2023, 1, 1)},
    };
    for (const Case &c : cases) {
        dlg.od->ustawDana(c.first);
        dlg.do_->ustawDana(c.last);
        w->dataZmieniona(c.which, *dlg.od, *dlg.do_);
        EXPECT_EQ(dlg.od->pobierzDana(), c.wantFirst);
        EXPECT_EQ(dlg.do_->pobierzDana(), c.wantLast);
    }
    gui().dispatch({ev::kUserValue, EventParam(1), {}, dlg.powod->id()}); // "L4"
    EXPECT_TRUE(dlg.kod->isEnabled());
    gui().dispatch({ev::kUserValue, EventParam(4), {}, dlg.kod->id()});
    dlg.ok->press();
    EXPECT_FALSE(w->dialog().okno);
    const Array &row = w->aOkresyZwolnien->at(0).asArray();
    EXPECT_EQ(row[0].asText(), "L4");
    EXPECT_EQ(row[3].asNumber(), Decimal(313));
    // Delete asks first; the last period gone hands back an empty array.
    recorder->answers = {false, true};
    w->usun();
    EXPECT_EQ(recorder->shown.back(), "Czy na pewno chcesz usunąć ten okres zwolnienia?");
    EXPECT_EQ(w->aOkresyZwolnien->size(), 1u);
    w->usun();
    EXPECT_TRUE(w->aOkresyZwolnien->empty());
    gui().dispatch({ev::kClose, {}, {}, w->id()});
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_TRUE(handed[0]->empty());
}

TEST_F(OkresyTest, HealthSettingsBrowserEditsTheCreatorsArray)
{
    auto okno = gui().open<OknoModalne>(Size{400, 400}, "Test");
    const int n = ZUSWSPOLNIKA::KolumnaZdrowotneLicz();
    auto rows = std::make_shared<Array>();
    for (const char *m : {"01", "02", "03"}) {
        Array row(static_cast<std::size_t>(n), Value(0));
        row[0] = Value(m);
        rows->push_back(Value(std::move(row)));
    }
    auto *b = make<PrzegladarkaUstawienUbezpieczeniaZdrowotnegoWspolnika>(okno->drawingArea(), Point{0, 0},
                                                                          Size{300, 200}, rows);
    EXPECT_EQ(b->aArray, rows);
    EXPECT_EQ(b->headings(), (std::vector<std::string>{"Miesiąc", "Składka zdrowotna"}));
    const MapaWartosci &mapa = ZUSWSPOLNIKA::MapaZdrowotneLicz();
    EXPECT_EQ(b->rowTexts(1)[1], mapa[0].second);
    // A month cell opens no editor.
    b->editCell(2, 1);
    EXPECT_EQ(b->editor(), nullptr);
    b->editCell(2, 2);
    auto *cell = dynamic_cast<PoleZwijane *>(b->editor());
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->itemCount(), static_cast<int>(mapa.size()));
    EXPECT_EQ(cell->itemText(1), mapa[0].second);
    EXPECT_EQ(cell->position(), 1);
    gui().dispatch({ev::kUserValue, EventParam(3), {}, cell->id()});
    EXPECT_EQ((*rows)[1].asArray()[static_cast<std::size_t>(n - 1)].asNumber(), Decimal(2));
    EXPECT_EQ(b->rowTexts(2)[1], mapa[2].second);
    EXPECT_EQ(b->rowCount(), 3);
    EXPECT_EQ(b->pustyWiersz().asArray().size(), 2u);
    EXPECT_TRUE(b->pelnyWiersz(1));
}

} // namespace
} // namespace zv::partnerstest
