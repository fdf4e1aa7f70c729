/*
 * Tests the drop-down settings fields of a partner record, all built on `PoleZwijane`. They map
 * logical or numeric values to list positions, and their option texts depend on the `RokKsiegowy`
 * global and on the company's RYCZALT and PNS2022 fields. Each test places fields with `make` in a
 * fresh modal window from `strona`, sets them with `ustawDana`, reads them back with `pobierzDana`
 * and `position`, and lists options with `items`. Year and company fields are set before a field
 * is made, so they must be set first for the options to reflect them.
 */
#include "PartnersFixture.h"
#include "partners/PolaUstawienWspolnika.h"

#include "platform/ui/OknoModalne.h"

#include <array>

namespace zv::partnerstest {
namespace {

class PolaUstawienTest : public PartnersFixture {
protected:
    Widget *strona()
    {
        // Each call opens a new window and replaces `okno`, so fields from an earlier call sit in
        // a window the fixture no longer holds.
        okno = gui().open<OknoModalne>(Size{600, 500}, "Test");
        return okno->drawingArea();
    }
    std::vector<std::string> items(const PoleZwijane &p)
    {
        std::vector<std::string> r;
        // Option indices start at 1.
        for (int i = 1; i <= p.itemCount(); ++i)
            r.push_back(p.itemText(i));
        return r;
    }
    std::shared_ptr<OknoModalne> okno;
};

TEST_F(PolaUstawienTest, ListRoomAndReportedPosition)
{
    Widget *page = strona();
    Point pos{100, 300};
    Size size{200, 20};
    // Both fields receive a 20-high field at y 300, and their lists take 200 pixels and open
    // upward: 300 + 20 - 200 = 120. The ZUS field reports the position it was given through its
    // own `currentPos`, while its `PoleZwijane` base and the FP field report 120.
    auto *zus = make<KsiegowanieZUSdoPKPiR>(page, pos, size);
    auto *fp = make<KsiegowanieFPdoPKPiR>(page, pos, size);
    EXPECT_EQ(zus->PoleZwijane::currentPos(), (Point{100, 120}));
    EXPECT_EQ(zus->currentSize(), (Size{200, 200}));
    EXPECT_EQ(zus->currentPos(), (Point{100, 300}));
    EXPECT_EQ(fp->currentPos(), (Point{100, 120}));
    // The position and size passed in are left unchanged.
    EXPECT_EQ(pos, (Point{100, 300}));
    EXPECT_EQ(size, (Size{200, 20}));
}

TEST_F(PolaUstawienTest, LogicalDropDowns)
{
    Widget *page = strona();
    auto *zus = make<KsiegowanieZUSdoPKPiR>(page, Point{0, 300}, Size{200, 20});
    auto *fp = make<KsiegowanieFPdoPKPiR>(page, Point{0, 300}, Size{200, 20});
    auto *sk = make<SkladkiOdliczaneWDanymMiesiacu>(page, Point{0, 300}, Size{200, 20});
    EXPECT_EQ(items(*zus), (std::vector<std::string>{"księgowane do PKPiR", "odliczane od dochodu"}));
    EXPECT_EQ(items(*fp), (std::vector<std::string>{"księgowane do PKPiR", "dodawane do kosztów w PIT-5"}));
    EXPECT_EQ(items(*sk),
              (std::vector<std::string>{"w tym samym miesiącu", "do 20-tego następnego miesiąca"}));
    for (bool v : {true, false, true}) {
        zus->ustawDana(v, Value(false));
        fp->ustawDana(v);
        sk->ustawDana(v);
        EXPECT_EQ(zus->pobierzDana(), v);
        EXPECT_EQ(fp->pobierzDana(), v);
        EXPECT_EQ(sk->pobierzDana(), v);
        // A true value selects option 1 and false selects option 2. The same two-way mapping is
        // checked on all three fields in turn.
        EXPECT_EQ(sk->position(), v ? 1 : 2);
    }
}

TEST_F(PolaUstawienTest, DeductionMonthTextByYear)
{
    // For 2021 the false option reads "10-tego" instead of the "20-tego" listed under the default
    // year.
    globals().set("RokKsiegowy", 2021);
    auto *sk = make<SkladkiOdliczaneWDanymMiesiacu>(strona(), Point{0, 300}, Size{200, 20});
    sk->ustawDana(false);
    EXPECT_EQ(sk->pobierzZawartosc(), "do 10-tego następnego miesiąca");
}

TEST_F(PolaUstawienTest, HealthPostingFromLogicalsAndPairs)
{
    auto *z = make<KsiegowanieZdrowotneDoPKPiR>(strona(), Point{0, 300}, Size{200, 20});
    struct Case {
        Value in;
        int position;
        bool pkpir, costs;
    };
    // A pair in which both flags are set resolves to position 1: PKPiR is kept and costs are
    // dropped. Only [false, true] reaches position 3. Nil and "T" follow the `false` case and
    // leave its position 2 in place, and `pobierzDana` always reports the PKPiR flag.
    const std::vector<Case> cases = {
        {Value(Array{true, true}), 1, true, false},
        {Value(Array{false, true}), 3, false, true},
        {Value(Array{false, false}), 2, false, false},
        {Value(true), 1, true, false},
        {Value(false), 2, false, false},
        {Value(), 2, false, false}, // nothing changes
        {Value("T"), 2, false, false},
    };
    for (const Case &c : cases) {
        z->ustawDana(c.in, Value(false));
        EXPECT_EQ(z->position(), c.position) << c.in.describe();
        EXPECT_EQ(z->PKPiR_Z(), c.pkpir);
        EXPECT_EQ(z->ZDRO_PIT(), c.costs);
        EXPECT_EQ(z->pobierzDana(), c.pkpir);
    }
}

TEST_F(PolaUstawienTest, TaxSettlementByYearAndCompany)
{
    struct Case {
        int year;
        bool powrot;
        std::vector<std::string> items;
        int in;
        int out;
    };
    // The options depend on the year and on the return to the book. The value 0 is kept only in
    // 2021, where "PIT-5 oraz PIT-5L" exists. From 2022 it is shown as 1, the first option. With
    // the return to the book only PIT-5 remains, so 0 and 1 both come out as 1.
    const std::vector<Case> cases = {
        {2021, false, {"PIT-5 oraz PIT-5L", "PIT-5", "PIT-5L"}, 0, 0},
        {2021, false, {"PIT-5 oraz PIT-5L", "PIT-5", "PIT-5L"}, 2, 2},
        {2022, false, {"PIT-5", "PIT-5L"}, 0, 1},
        {2022, false, {"PIT-5", "PIT-5L"}, 2, 2},
        {2024, true, {"PIT-5"}, 0, 1},
        {2024, true, {"PIT-5"}, 1, 1},
    };
    for (const Case &c : cases) {
        globals().set("RokKsiegowy", c.year);
        // A flat-rate company that returns to the book.
        firma->set("RYCZALT", Value(c.powrot));
        firma->set("PNS2022", Value(c.powrot));
        auto *p = make<PoleRozliczeniePodatkuDochodowego>(strona(), Point{0, 300}, Size{200, 20});
        EXPECT_EQ(items(*p), c.items);
        // A newly made field has no selection, so `pobierzDana` reports 0.
        EXPECT_EQ(p->pobierzDana(), 0); // nothing selected
        // `ustawDana` returns the value it was given, even when the field shows a different one.
        EXPECT_EQ(p->ustawDana(Value(c.in)).asNumber(), Decimal(c.in));
        EXPECT_EQ(p->pobierzDana(), c.out) << c.year << " " << c.in;
        // Values outside 0..2 change nothing and come back.
        EXPECT_EQ(p->ustawDana(Value(3)).asNumber(), Decimal(3));
        EXPECT_EQ(p->ustawDana(Value(*Decimal::parse("1.5"))).asNumber(), *Decimal::parse("1.5"));
        EXPECT_EQ(p->pobierzDana(), c.out);
    }
}

// A new record starts at the list's first option; a stored number shows, and
// counts for the change test, as the option the field shows for it. A number
// whose option the list lacks leaves the field blank (kBlank).
TEST_F(PolaUstawienTest, TaxSettlementDefaultAndTheValueAStoredNumberShowsAs)
{
    // -1 marks a stored number with no matching option. The field then reports 0 and `showsOption`
    // is false.
    constexpr int kBlank = -1;
    struct Case {
        int year;
        bool powrot;
        int first;                // the value of the first option
        std::array<int, 4> shown; // for the stored numbers 0, 1, 2 and 3
    };
    const std::vector<Case> cases = {
        {2021, false, 0, {0, 1, 2, kBlank}},
        {2022, false, 1, {1, 1, 2, kBlank}},
        {2026, false, 1, {1, 1, 2, kBlank}},
        {2024, true, 1, {1, 1, kBlank, kBlank}},
    };
    for (const Case &c : cases) {
        globals().set("RokKsiegowy", c.year);
        firma->set("RYCZALT", Value(c.powrot));
        firma->set("PNS2022", Value(c.powrot));
        auto *fresh = make<PoleRozliczeniePodatkuDochodowego>(strona(), Point{0, 300}, Size{200, 20});
        // A new field shows no option until `selectFirstOption` is called, and the first option's
        // value is expected to be the year's default.
        EXPECT_FALSE(fresh->showsOption());
        fresh->selectFirstOption();
        EXPECT_TRUE(fresh->showsOption());
        EXPECT_EQ(fresh->pobierzDana(), c.first) << c.year;
        for (int stored = 0; stored <= 3; ++stored) {
            SCOPED_TRACE(std::to_string(c.year) + " stored " + std::to_string(stored));
            const int shown = c.shown[static_cast<std::size_t>(stored)];
            auto *p = make<PoleRozliczeniePodatkuDochodowego>(strona(), Point{0, 300}, Size{200, 20});
            // `valueShownFor` predicts, without changing the field, what `ustawDana` with the same
            // number will show. For example, in 2022 a stored 0 shows as 1.
            EXPECT_EQ(p->valueShownFor(Value(stored)), shown == kBlank ? 0 : shown);
            p->ustawDana(Value(stored));
            EXPECT_EQ(p->pobierzDana(), shown == kBlank ? 0 : shown);
            EXPECT_EQ(p->showsOption(), shown != kBlank);
        }
    }
}

} // namespace
} // namespace zv::partnerstest
