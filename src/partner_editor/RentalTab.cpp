// "Najem": the income-tax rental section (years up to 2022) and the rental
// register section "Ewidencja najmu" (every year).
#include "partner_editor/EdycjaWspolnikow.h"
#include "partner_editor/PartnerSlots.h"
#include "partner_editor/RecordFields.h"
#include "platform/db/Table.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZaznaczenia.h"

namespace zv {
namespace {

struct Family {
    int slot;
    const char *family;
    const char *suffix;
};
constexpr Family kPit5[] = {{slot::kRentalShare, "NAUDZ", ""},
                            {slot::kRentalRevenue, "NAPRZ", ""},
                            {slot::kRentalCosts, "NAKOS", ""}};
constexpr Family kRegister = {slot::kRegisterShare, "NAUDZ", "E"};

struct Single {
    int slot;
    const char *column;
};
constexpr Single kPit5Singles[] = {
    {slot::kPrivateRental, "NAPRYW"}, {slot::kRentalSource, "NANIP"}, {slot::kRentalPlace, "NAMIEJSCE"}};
constexpr Single kRegisterSingles[] = {{slot::kRegisterSource, "NANIPE"},
                                       {slot::kRegisterPlace, "NAMIEJSCEE"}};

} // namespace

void EdycjaWspolnikow::buildRentalTab(Widget *page, int nH)
{
    auto rowY = [nH](int row) { return nH + 20 - 30 * row; };
    auto label = [page](int x, int y, const std::string &text) { make<Napis>(page, Point{x, y}, text); };
    auto text = [&](int slotNo, int x, int y, int help) {
        auto *f = make<PoleTekstowe>(page, Point{x, y}, Size{190, 20}, 60);
        f->create(help);
        Pole[static_cast<std::size_t>(slotNo)] = f;
    };
    auto share = [&](int slotNo, int x, int y, int help) {
        auto *f = make<PoleZlotowki>(page, Point{x, y}, Size{60, 20}, "%");
        f->Ustaw(3, 6, false);
        f->create(help);
        Pole[static_cast<std::size_t>(slotNo)] = f;
    };
    const bool pit5 = m_form.year <= 2022;
    if (pit5) {
        label(10, rowY(0), "PIT-5");
        auto *privateRental = make<PoleZaznaczenia>(page, Point{190, rowY(0)}, "Najem prywatny");
        privateRental->create(std::string("Zazna jeżeli wprowadzane kwoty mają dotyczyć najmu prywatnego."));
        Pole[slot::kPrivateRental] = privateRental;
        label(10, rowY(1), "Źródło przychodu");
        text(slot::kRentalSource, 190, rowY(1), 1166);
        label(10, rowY(2) + 10, "Miejsce położenia");
        label(10, rowY(2) - 5, "źródła przychodu");
        text(slot::kRentalPlace, 190, rowY(2), 1167);
        label(100, rowY(3), "Udział");
        label(180, rowY(3), "Przychód");
        label(280, rowY(3), "Koszty");
        for (int m = 1; m <= 12; ++m) {
            const int y = rowY(3 + m);
            label(10, y, monthName(m));
            share(slot::kRentalShare + m, 100, y, 360);
            for (auto [slotNo, x, help] : {std::tuple{slot::kRentalRevenue + m, 180, 361},
                                           std::tuple{slot::kRentalCosts + m, 280, 362}}) {
                auto *f = make<PoleZlotowki>(page, Point{x, y}, Size{70, 20});
                f->create(help);
                Pole[static_cast<std::size_t>(slotNo)] = f;
            }
        }
    }
    const int x0 = pit5 ? 380 : 10;
    label(x0 + 10, rowY(0), "Ewidencja najmu");
    label(x0 + 10, rowY(1), "Źródło przychodu");
    text(slot::kRegisterSource, x0 + 200, rowY(1), 1168);
    label(x0 + 10, rowY(2) + 10, "Miejsce położenia");
    label(x0 + 10, rowY(2) - 5, "źródła przychodu");
    text(slot::kRegisterPlace, x0 + 200, rowY(2), 1169);
    label(x0 + 100, rowY(3), "Udział");
    for (int m = 1; m <= 12; ++m) {
        label(x0 + 10, rowY(3 + m), monthName(m));
        share(slot::kRegisterShare + m, x0 + 100, rowY(3 + m), 1165);
    }
}

void EdycjaWspolnikow::loadRentalTab(const Table &rec)
{
    if (jest(slot::kRentalShare + 1)) {
        for (const Family &f : kPit5) {
            for (int m = 1; m <= 12; ++m)
                setFieldValue(Pole[static_cast<std::size_t>(f.slot + m)],
                              column(rec, monthColumn(f.family, m)));
        }
    }
    for (int m = 1; m <= 12; ++m)
        setFieldValue(Pole[static_cast<std::size_t>(kRegister.slot + m)],
                      column(rec, monthColumn(kRegister.family, m, kRegister.suffix)));
    for (const Single &s : kPit5Singles) {
        if (jest(s.slot))
            setFieldValue(Pole[static_cast<std::size_t>(s.slot)], column(rec, s.column));
    }
    for (const Single &s : kRegisterSingles)
        setFieldValue(Pole[static_cast<std::size_t>(s.slot)], column(rec, s.column));
}

bool EdycjaWspolnikow::rentalTabChanged(const Table &rec) const
{
    for (int m = 1; m <= 12; ++m) {
        if (differs(fieldValue(Pole[static_cast<std::size_t>(kRegister.slot + m)]),
                    column(rec, monthColumn(kRegister.family, m, kRegister.suffix))))
            return true;
    }
    for (const Single &s : kRegisterSingles) {
        if (differs(fieldValue(Pole[static_cast<std::size_t>(s.slot)]), column(rec, s.column)))
            return true;
    }
    if (jest(slot::kRentalShare + 1)) {
        for (const Family &f : kPit5) {
            for (int m = 1; m <= 12; ++m) {
                if (differs(fieldValue(Pole[static_cast<std::size_t>(f.slot + m)]),
                            column(rec, monthColumn(f.family, m))))
                    return true;
            }
        }
    }
    for (const Single &s : kPit5Singles) {
        if (jest(s.slot) &&
            differs(fieldValue(Pole[static_cast<std::size_t>(s.slot)]), column(rec, s.column)))
            return true;
    }
    return false;
}

void EdycjaWspolnikow::saveRentalRegister(Table &rec)
{
    for (int m = 1; m <= 12; ++m)
        put(rec, monthColumn(kRegister.family, m, kRegister.suffix),
            fieldValue(Pole[static_cast<std::size_t>(kRegister.slot + m)]));
    for (const Single &s : kRegisterSingles)
        put(rec, s.column, fieldValue(Pole[static_cast<std::size_t>(s.slot)]));
}

void EdycjaWspolnikow::saveRentalPit5(Table &rec)
{
    if (jest(slot::kRentalShare + 1)) {
        for (const Family &f : kPit5) {
            for (int m = 1; m <= 12; ++m)
                put(rec, monthColumn(f.family, m), fieldValue(Pole[static_cast<std::size_t>(f.slot + m)]));
        }
    }
    for (const Single &s : kPit5Singles) {
        if (jest(s.slot))
            put(rec, s.column, fieldValue(Pole[static_cast<std::size_t>(s.slot)]));
    }
}

} // namespace zv
