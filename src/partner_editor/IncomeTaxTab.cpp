// The income-tax tab: settlement form and advance period, the simplified
// advance, the reliefs, the closing inventory, the rental-only switch, the
// loss from previous years, the monthly revenue and cost increases and the
// rental limit. Its fields follow the company's taxation (book, flat rate,
// return to the book) and the year; a company with neither has none.
#include "partner_editor/EdycjaWspolnikow.h"
#include "partner_editor/PartnerFields.h"
#include "partner_editor/PartnerSlots.h"
#include "partner_editor/RecordFields.h"
#include "platform/db/Table.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PoleZwijane.h"

namespace zv {
namespace {

// Check boxes stored as they stand, and those stored negated.
struct BoxColumn {
    int slot;
    const char *column;
    bool negated;
};
constexpr BoxColumn kBoxes[] = {
    {slot::kMonthlyReturns, "EP_MIES", false}, {slot::kBackToScale, "PNS2022", false},
    {slot::kTaxFreeAmount, "ULGA", true},      {slot::kMiddleClassRelief, "N_ULGA_KS", true},
    {slot::kSeniorRelief, "ULGA_PEME", false}, {slot::kFamilyRelief, "ULGA_R4P", false},
    {slot::kReturnRelief, "ULGA_POW", false},  {slot::kSeparateLimits, "BEZ_2_LIM", true},
    {slot::kInventory, "INWENT12", false},
};

const std::string kNbsp = "\u00a0";

} // namespace

void EdycjaWspolnikow::buildIncomeTaxTab(Widget *page, int nH)
{
    const bool book = m_form.taxBook();
    const bool flat = m_form.taxFlatRate();
    if (!book && !flat)
        return;
    const int year = m_form.year;
    const bool returning = m_form.powrotNaPKPiR;
    int y = nH + 20;
    auto heading = [&](const char *text) {
        make<Napis>(page, Point{10, y - 5}, text);
        y -= 30;
    };
    auto box = [&](int slotNo, const std::string &caption, auto help) {
        auto *b = make<PoleZaznaczenia>(page, Point{10, y}, caption);
        b->create(help);
        Pole[static_cast<std::size_t>(slotNo)] = b;
        y -= 30;
        return b;
    };
    auto plainBox = [&](int slotNo, const std::string &caption) {
        auto *b = make<PoleZaznaczenia>(page, Point{10, y}, caption);
        b->create();
        Pole[static_cast<std::size_t>(slotNo)] = b;
        y -= 30;
        return b;
    };
    auto reliefs = [&](bool bookCaptions) {
        box(slot::kReturnRelief,
            bookCaptions ? "Ulga na powrót (art. 21 ust. 1 pkt 152)"
                         : "Ulga na powrót art. 21 ust. 1 pkt 152",
            std::string(
                "Zaznacz jeżeli chcesz stosować ulgę na powrót do wysokości nieprzekraczającej w roku "
                "podatkowym kwoty 85 528 zł po spełnieniu wszystkich wymagań"));
        box(slot::kFamilyRelief,
            bookCaptions ? "Ulga dla rodzin 4+ (art. 21 ust. 1 pkt 153)"
                         : "Ulga dla rodzin 4+ art. 21 ust. 1 pkt 153",
            std::string(
                "Zaznacz jeżeli chcesz stosować ulgę dla rodzin 4+ do wysokości nieprzekraczającej w roku "
                "podatkowym kwoty 85 528 zł po spełnieniu wszystkich wymagań"));
        box(slot::kSeniorRelief,
            bookCaptions ? "Ulga dla pracujących seniorów (art. 21 ust. 1 pkt 154)"
                         : "Ulga dla seniorów art. 21 ust. 1 pkt 154",
            std::string(
                "Zaznacz jeżeli chcesz stosować ulgę na przychody otrzymane przez podatnika po ukończeniu "
                "60 roku życia w przypadku kobiety i 65 roku życia w przypadku mężczyzny, do wysokości "
                "nieprzekraczającej w roku podatkowym kwoty 85 528 zł po spełnieniu wszystkich wymagań"));
    };
    auto loss = [&](int x) {
        make<Napis>(page, Point{10, y}, "Strata z lat ubiegłych");
        auto *f = make<PoleZlotowki>(page, Point{x, y}, Size{100, 20});
        f->create(std::string("Wprowadź stratę z lat ubiegłych do rozliczenia w danym roku. Strata obliczona "
                              "zgodnie z art. 9 ust. 3 i 3a ustawy o podatku dochodowym."));
        Pole[slot::kLoss] = f;
        y -= 30;
    };
    auto rentLimit = [&] {
        make<Napis>(page, Point{10, y}, "Limit dla przychodów z czynszu najmu");
        auto *limit = make<PoleZwijane>(page, Point{240, y - 180}, Size{100, 200});
        limit->create();
        limit->addItem("100 000 zł", Value(100000));
        limit->addItem("200 000 zł", Value(200000));
        limit->ustawDana(Value(100000));
        Pole[slot::kRentLimit] = limit;
        y -= 30;
        plainBox(slot::kSeparateLimits, "Odrębne limity dla czynszu najmu prywatnego i firmowego")
            ->ustawDana(true);
    };

    if (book) {
        if (returning)
            heading("PIT-5");
        make<Napis>(page, Point{10, y}, "Rozliczenie podatku dochodowego");
        auto *settlement = make<PoleRozliczeniePodatkuDochodowego>(page, Point{200, y}, Size{150, 20});
        settlement->create();
        settlement->itemSelected = [this] { zmianaRozliczeniaPodatkuDochodowego(); };
        Pole[slot::kSettlement] = settlement;
        auto *period = make<PoleZwijane>(page, Point{360, y - 180}, Size{100, 200});
        period->create(1649);
        period->addItem("Miesięczne");
        period->addItem("Kwartalne");
        period->ustawDana(Value(1));
        Pole[slot::kAdvancePeriod] = period;
        y -= 30;

        auto *advance = make<PoleZaznaczenia>(page, Point{10, y}, "Zaliczka uproszczona");
        advance->create(
            "Zaznacz jeżeli chcesz rozliczać się według zaliczki uproszczonej zgodnie z art. 44 ust. 6b" +
            kNbsp + "ustawy o PIT");
        advance->selected = [this](bool ticked, const EventParam &, PoleZaznaczenia &) {
            if (Field *amount = Pole[slot::kSimplifiedAmount])
                ticked ? amount->show() : amount->hide();
        };
        Pole[slot::kSimplifiedAdvance] = advance;
        auto *amount = make<PoleZlotowki>(page, Point{200, y}, Size{150, 20});
        amount->Ustaw(13, 0, false);
        amount->create();
        amount->hide();
        Pole[slot::kSimplifiedAmount] = amount;
        y -= 30;

        if (year == 2022 && !returning)
            plainBox(slot::kBackToScale, "Powrót na skalę podatkową");
        box(slot::kTaxFreeAmount, "Ulga podatkowa (kwota wolna od podatku)", 1721);
        if (year == 2022)
            plainBox(slot::kMiddleClassRelief,
                     "Ulga dla podatników (art. 26 ust. 1 pkt 2aa (dla klasy średniej))");
        if (year >= 2022)
            reliefs(true);
        box(slot::kInventory, "Uwzględniaj inwentaryzację końcową grudnia", 1828);
        if (year <= 2022)
            box(slot::kRentalOnly, "Tylko najem rozliczany w PIT-5", 1200);
        if (returning) {
            heading("Ryczałt");
            loss(180);
        }
        if (m_form.ewidencjaNajmu && year >= 2023)
            rentLimit();

        make<Napis>(page, Point{470, nH + 20}, "Kwota zwiększająca");
        make<Napis>(page, Point{540, nH - 10}, "Przychód");
        make<Napis>(page, Point{650, nH - 10}, "Koszty");
        for (int m = 1; m <= 12; ++m) {
            const int rowY = nH - 10 - 30 * m;
            make<Napis>(page, Point{470, rowY}, monthName(m));
            auto *revenue = make<PoleZlotowki>(page, Point{540, rowY}, Size{90, 20});
            revenue->Ustaw(13, 2, true);
            revenue->create(359);
            Pole[static_cast<std::size_t>(slot::kRevenueIncrease + m)] = revenue;
            auto *costs = make<PoleZlotowki>(page, Point{650, rowY}, Size{90, 20});
            costs->Ustaw(13, 2, true);
            costs->create();
            Pole[static_cast<std::size_t>(slot::kCostIncrease + m)] = costs;
        }
    } else {
        if (year <= 2021)
            box(slot::kMonthlyReturns, "ZUS rozliczany miesięcznie/kwartalnie", 1668);
        if (year >= 2022)
            reliefs(false);
        loss(240);
        if (year >= 2023)
            rentLimit();
    }
}

void EdycjaWspolnikow::zmianaRozliczeniaPodatkuDochodowego()
{
    odswiezZUS();
    auto *settlement = pole<PoleZwijane>(slot::kSettlement);
    const bool linear = settlement && settlement->pobierzZawartosc() == "PIT-5L";
    auto *back = pole<PoleZaznaczenia>(slot::kBackToScale);
    auto *taxFree = pole<PoleZaznaczenia>(slot::kTaxFreeAmount);
    auto *middle = pole<PoleZaznaczenia>(slot::kMiddleClassRelief);
    auto *rentalOnly = pole<PoleZaznaczenia>(slot::kRentalOnly);
    auto set = [](PoleZaznaczenia *b, bool enabled, std::optional<bool> ticked) {
        if (!b)
            return;
        enabled ? b->enable() : b->disable();
        if (ticked)
            b->ustawDana(*ticked);
    };
    if (linear) {
        set(back, true, std::nullopt);
        set(taxFree, false, false);
        set(middle, false, false);
        set(rentalOnly, true, std::nullopt);
    } else {
        set(back, false, false);
        set(taxFree, true, true);
        set(middle, true, true);
        set(rentalOnly, false, false);
    }
}

void EdycjaWspolnikow::loadIncomeTaxTab(const Table *rec)
{
    if (!rec) {
        if (auto *settlement = pole<PoleRozliczeniePodatkuDochodowego>(slot::kSettlement))
            settlement->selectFirstOption();
        if (auto *taxFree = pole<PoleZaznaczenia>(slot::kTaxFreeAmount))
            taxFree->ustawDana(true);
        return;
    }
    if (jest(slot::kRevenueIncrease + 1)) {
        for (int m = 1; m <= 12; ++m)
            setFieldValue(Pole[static_cast<std::size_t>(slot::kRevenueIncrease + m)],
                          column(*rec, monthColumn("C19", m)));
    }
    if (jest(slot::kCostIncrease + 1)) {
        for (int m = 1; m <= 12; ++m)
            setFieldValue(Pole[static_cast<std::size_t>(slot::kCostIncrease + m)],
                          column(*rec, monthColumn("C20", m)));
    }
    if (jest(slot::kSettlement))
        setFieldValue(Pole[slot::kSettlement], Value(columnNumber(*rec, "PIT5L")));
    if (jest(slot::kRentalOnly))
        setFieldValue(Pole[slot::kRentalOnly], Value(columnLogical(*rec, "POD_LIN")));
    if (jest(slot::kAdvancePeriod))
        setFieldValue(Pole[slot::kAdvancePeriod], Value(columnNumber(*rec, "POD_OKRES") + Decimal(1)));
    if (auto *amount = pole<PoleZlotowki>(slot::kSimplifiedAmount)) {
        const Decimal stored = columnNumber(*rec, "ZAL_UPR");
        auto *advance = pole<PoleZaznaczenia>(slot::kSimplifiedAdvance);
        if (advance)
            advance->ustawDana(!stored.isZero());
        advance && advance->pobierzDana() ? amount->show() : amount->hide();
        amount->ustawDana(stored);
    }
    for (const BoxColumn &b : kBoxes) {
        if (jest(b.slot))
            setFieldValue(Pole[static_cast<std::size_t>(b.slot)],
                          Value(columnLogical(*rec, b.column) != b.negated));
    }
    if (jest(slot::kRentLimit))
        setFieldValue(Pole[slot::kRentLimit], Value(columnNumber(*rec, "LIMIT_N")));
    if (jest(slot::kLoss))
        setFieldValue(Pole[slot::kLoss], Value(columnNumber(*rec, "STRATA_LU")));
}

void EdycjaWspolnikow::settleIncomeTaxTab()
{
    for (int slotNo : {slot::kBackToScale, slot::kTaxFreeAmount, slot::kMiddleClassRelief}) {
        if (auto *b = pole<PoleZaznaczenia>(slotNo); b && !b->isEnabled())
            b->ustawDana(false);
    }
}

bool EdycjaWspolnikow::incomeTaxTabChanged(const Table &rec) const
{
    if (jest(slot::kRentalOnly) ? differs(fieldValue(Pole[slot::kRentalOnly]), column(rec, "POD_LIN"))
                                : columnLogical(rec, "POD_LIN"))
        return true;
    // The settlement compares with what the stored number shows as: a 0 from
    // 2022 on shows as "PIT-5" and is no change while the user keeps it.
    if (auto *settlement = pole<PoleRozliczeniePodatkuDochodowego>(slot::kSettlement);
        settlement &&
        settlement->pobierzDana() != settlement->valueShownFor(Value(columnNumber(rec, "PIT5L"))))
        return true;
    if (auto *period = pole<PoleZwijane>(slot::kAdvancePeriod);
        period && Decimal(period->position() - 1) != columnNumber(rec, "POD_OKRES"))
        return true;
    if (auto *advance = pole<PoleZaznaczenia>(slot::kSimplifiedAdvance);
        advance && advance->pobierzDana() != !columnNumber(rec, "ZAL_UPR").isZero())
        return true;
    if (jest(slot::kSimplifiedAmount) &&
        differs(fieldValue(Pole[slot::kSimplifiedAmount]), column(rec, "ZAL_UPR")))
        return true;
    for (const BoxColumn &b : kBoxes) {
        if (jest(b.slot) && fieldValue(Pole[static_cast<std::size_t>(b.slot)]).asLogical() !=
                                (columnLogical(rec, b.column) != b.negated))
            return true;
    }
    if (jest(slot::kRentLimit) &&
        differs(fieldValue(Pole[slot::kRentLimit]), Value(columnNumber(rec, "LIMIT_N"))))
        return true;
    if (jest(slot::kLoss) && differs(fieldValue(Pole[slot::kLoss]), Value(columnNumber(rec, "STRATA_LU"))))
        return true;
    for (int m = 1; m <= 12; ++m) {
        if (jest(slot::kRevenueIncrease + 1) &&
            differs(fieldValue(Pole[static_cast<std::size_t>(slot::kRevenueIncrease + m)]),
                    Value(columnNumber(rec, monthColumn("C19", m)))))
            return true;
        if (jest(slot::kCostIncrease + 1) &&
            differs(fieldValue(Pole[static_cast<std::size_t>(slot::kCostIncrease + m)]),
                    Value(columnNumber(rec, monthColumn("C20", m)))))
            return true;
    }
    return false;
}

void EdycjaWspolnikow::saveIncomeTaxMonths(Table &rec)
{
    if (jest(slot::kRevenueIncrease + 1)) {
        for (int m = 1; m <= 12; ++m)
            put(rec, monthColumn("C19", m),
                fieldValue(Pole[static_cast<std::size_t>(slot::kRevenueIncrease + m)]));
    }
    if (jest(slot::kCostIncrease + 1)) {
        for (int m = 1; m <= 12; ++m)
            put(rec, monthColumn("C20", m),
                fieldValue(Pole[static_cast<std::size_t>(slot::kCostIncrease + m)]));
    }
}

void EdycjaWspolnikow::saveIncomeTaxSettings(Table &rec)
{
    put(rec, "POD_LIN", Value(jest(slot::kRentalOnly) && fieldValue(Pole[slot::kRentalOnly]).asLogical()));
    // A stored number the list does not offer leaves the field blank; the
    // record then keeps it rather than taking the blank's 0 ("both").
    if (auto *settlement = pole<PoleRozliczeniePodatkuDochodowego>(slot::kSettlement);
        settlement && settlement->showsOption())
        put(rec, "PIT5L", Value(settlement->pobierzDana()));
    if (auto *period = pole<PoleZwijane>(slot::kAdvancePeriod))
        put(rec, "POD_OKRES", Value(period->position() - 1));
    if (auto *amount = pole<PoleZlotowki>(slot::kSimplifiedAmount)) {
        auto *advance = pole<PoleZaznaczenia>(slot::kSimplifiedAdvance);
        put(rec, "ZAL_UPR", Value(advance && advance->pobierzDana() ? amount->pobierzDana() : Decimal()));
    }
    for (const BoxColumn &b : kBoxes) {
        if (jest(b.slot))
            put(rec, b.column,
                Value(fieldValue(Pole[static_cast<std::size_t>(b.slot)]).asLogical() != b.negated));
    }
    if (jest(slot::kRentLimit))
        put(rec, "LIMIT_N", fieldValue(Pole[slot::kRentLimit]));
    if (jest(slot::kLoss))
        put(rec, "STRATA_LU", fieldValue(Pole[slot::kLoss]));
}

} // namespace zv
