// "Inne działalności": up to two other business activities of the person,
// each with its NIP, REGON, taxation form, name and place, and twelve month
// rows of share, revenue and costs (and, up to 2021, ZUS and health).
//
// When the company setting PIT5P is set, years before 2022 show the rows
// and identities blank and locked; they are then neither compared nor
// written, so the stored values survive a save of the other tabs.
#include "partner_editor/EdycjaWspolnikow.h"
#include "partner_editor/PartnerFields.h"
#include "partner_editor/PartnerSlots.h"
#include "partner_editor/RecordFields.h"
#include "platform/db/Table.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/PoleZwijane.h"

namespace zv {
namespace {

struct Form {
    const char *text;
    const char *code;
};
constexpr Form kForms[] = {{"PIT-5", "PIT5"},
                           {"PIT-5L", "PIT5L"},
                           {"Ryczałt", "RYCZALT"},
                           {"Karta podatkowa", "KARTA"},
                           {"Spółka komandytowa", "SP_KOM"},
                           {"Spółka z o.o.", "SP_ZOO"},
                           {"Bez formy opodatkowania", "BEZ"}};

struct Activity {
    int base;
    int formSlot;
    const char *prefix; // "D1" / "D2"
    int labelX, identityX, shareX, revenueX, costX2021, costX2022, zusX, healthX;
};
constexpr Activity kActivities[] = {
    {slot::kActivityBase1, slot::kActivityForm1, "D1", 10, 145, 70, 145, 210, 265, 275, 330},
    {slot::kActivityBase2, slot::kActivityForm2, "D2", 390, 535, 460, 535, 600, 655, 665, 720},
};

// The monthly families from the activity's base: offset and column family.
struct Family {
    int offset;
    const char *family;
};
constexpr Family kGrid[] = {
    {slot::kActivityShare, "UDZ"}, {slot::kActivityRevenue, "PRZ"}, {slot::kActivityCosts, "KOS"}};
constexpr Family kZusGrid[] = {{slot::kActivityZus, "ZUS"}, {slot::kActivityHealth, "ZD"}};
constexpr const char *kIdentity[] = {"NIP", "REGON", "NAZWA", "MIEJSCE"};

std::string col(const Activity &a, const char *name)
{
    return std::string(a.prefix) + name;
}

} // namespace

bool EdycjaWspolnikow::activitiesBlanked() const
{
    return m_form.pit5p && m_form.year < 2022;
}

void EdycjaWspolnikow::buildOtherActivitiesTab(Widget *page, int nH)
{
    const bool upTo2021 = m_form.year <= 2021;
    for (const Activity &a : kActivities) {
        const int n = a.formSlot == slot::kActivityForm1 ? 1 : 2;
        auto label = [&](int y, const char *text) { make<Napis>(page, Point{a.labelX, y}, text); };
        const int nipSlot = a.base + slot::kActivityNip;

        int y = nH + 20;
        label(y, "NIP");
        auto *nip = make<PoleNipu>(page, Point{a.identityX, y});
        nip->create();
        Pole[static_cast<std::size_t>(nipSlot)] = nip;
        y = nH - 5;
        label(y, "REGON");
        auto *regon = make<PoleRegonu>(page, Point{a.identityX, y}, Size{155, 20});
        regon->create();
        Pole[static_cast<std::size_t>(nipSlot + 1)] = regon;
        y = nH - 30;
        label(y + 10, "Forma");
        label(y - 5, "opodatkowania");
        auto *form = make<PoleZwijane>(page, Point{a.identityX, y - 180}, Size{230, 200});
        form->create();
        for (const Form &f : kForms)
            form->addItem(f.text, Value(f.code));
        form->itemSelected = [this, n] { zmianaFormyOpodatkowaniaInnejDzialalnosci(n); };
        form->ustawDana(Value("PIT5"));
        Pole[static_cast<std::size_t>(a.formSlot)] = form;
        y = nH - 55;
        label(y, "Nazwa pełna");
        auto *name = make<PoleTekstowe>(page, Point{a.identityX, y}, Size{230, 20}, 200);
        name->create();
        Pole[static_cast<std::size_t>(nipSlot + 2)] = name;
        y = nH - 80;
        label(y + 10, "Miejsce prowadzenia");
        label(y - 5, "działalności");
        auto *place = make<PoleTekstowe>(page, Point{a.identityX, y}, Size{230, 20}, 60);
        place->create();
        Pole[static_cast<std::size_t>(nipSlot + 3)] = place;

        y = nH - 105;
        make<Napis>(page, Point{a.shareX, y}, "Udział");
        make<Napis>(page, Point{a.revenueX, y}, "Przychód");
        make<Napis>(page, Point{upTo2021 ? a.costX2021 : a.costX2022, y}, "Koszty");
        if (upTo2021) {
            make<Napis>(page, Point{a.zusX, y}, "ZUS");
            make<Napis>(page, Point{a.healthX, y}, "Ub. zd.");
        }
        for (int m = 1; m <= 12; ++m) {
            const int rowY = nH - 130 - 30 * (m - 1);
            label(rowY, monthName(m).c_str());
            auto *share = make<PoleZlotowki>(page, Point{a.shareX, rowY}, Size{60, 20}, "%");
            share->Ustaw(3, 6, false);
            share->create();
            Pole[static_cast<std::size_t>(a.base + slot::kActivityShare + m)] = share;
            auto money = [&](int offset, int x, int width) {
                auto *cell = make<PoleZlotowki>(page, Point{x, rowY}, Size{width, 20}, "");
                cell->create();
                Pole[static_cast<std::size_t>(a.base + offset + m)] = cell;
            };
            if (upTo2021) {
                money(slot::kActivityRevenue, a.revenueX, 60);
                money(slot::kActivityCosts, a.costX2021, 60);
                money(slot::kActivityZus, a.zusX, 50);
                money(slot::kActivityHealth, a.healthX, 50);
            } else {
                money(slot::kActivityRevenue, a.revenueX, 110);
                money(slot::kActivityCosts, a.costX2022, 110);
            }
        }
    }

    if (activitiesBlanked()) {
        for (int s = slot::kActivityRunFirst; s <= slot::kActivityRunLast; ++s) {
            Field *f = Pole[static_cast<std::size_t>(s)];
            if (!f)
                continue;
            if (auto *amount = dynamic_cast<PoleLiczby *>(f))
                amount->ustawDana(Decimal());
            else
                setFieldValue(f, Value(std::string()));
            f->disable();
        }
    }
}

void EdycjaWspolnikow::loadOtherActivitiesTab(const Table &rec)
{
    for (const Activity &a : kActivities) {
        if (jest(a.formSlot))
            setFieldValue(Pole[static_cast<std::size_t>(a.formSlot)],
                          Value(text::trim(columnText(rec, col(a, "FORMA").c_str()))));
    }
    if (activitiesBlanked())
        return;
    for (const Activity &a : kActivities) {
        for (const Family &f : kGrid) {
            for (int m = 1; m <= 12; ++m)
                setFieldValue(Pole[static_cast<std::size_t>(a.base + f.offset + m)],
                              column(rec, monthColumn(col(a, f.family), m)));
        }
        if (jest(a.base + slot::kActivityZus + 1)) {
            for (const Family &f : kZusGrid) {
                for (int m = 1; m <= 12; ++m)
                    setFieldValue(Pole[static_cast<std::size_t>(a.base + f.offset + m)],
                                  column(rec, monthColumn(col(a, f.family), m)));
            }
        }
        for (int i = 0; i < 4; ++i)
            setFieldValue(Pole[static_cast<std::size_t>(a.base + slot::kActivityNip + i)],
                          column(rec, col(a, kIdentity[i])));
    }
}

bool EdycjaWspolnikow::otherActivitiesFormsChanged(const Table &rec) const
{
    for (const Activity &a : kActivities) {
        if (jest(a.formSlot) && differs(fieldValue(Pole[static_cast<std::size_t>(a.formSlot)]),
                                        Value(text::trim(columnText(rec, col(a, "FORMA").c_str())))))
            return true;
    }
    return false;
}

bool EdycjaWspolnikow::otherActivitiesChanged(const Table &rec) const
{
    if (activitiesBlanked())
        return false;
    for (const Activity &a : kActivities) {
        for (const Family &f : kGrid) {
            for (int m = 1; m <= 12; ++m) {
                if (differs(fieldValue(Pole[static_cast<std::size_t>(a.base + f.offset + m)]),
                            column(rec, monthColumn(col(a, f.family), m))))
                    return true;
            }
        }
        for (int i = 0; i < 4; ++i) {
            if (differs(fieldValue(Pole[static_cast<std::size_t>(a.base + slot::kActivityNip + i)]),
                        column(rec, col(a, kIdentity[i]))))
                return true;
        }
    }
    if (!jest(slot::kActivityBase1 + slot::kActivityZus + 1))
        return false;
    for (const Activity &a : kActivities) {
        for (const Family &f : kZusGrid) {
            for (int m = 1; m <= 12; ++m) {
                if (differs(fieldValue(Pole[static_cast<std::size_t>(a.base + f.offset + m)]),
                            column(rec, monthColumn(col(a, f.family), m))))
                    return true;
            }
        }
    }
    return false;
}

void EdycjaWspolnikow::saveOtherActivitiesGrid(Table &rec)
{
    if (activitiesBlanked())
        return;
    for (const Activity &a : kActivities) {
        for (int i = 0; i < 4; ++i)
            put(rec, col(a, kIdentity[i]),
                fieldValue(Pole[static_cast<std::size_t>(a.base + slot::kActivityNip + i)]));
        for (const Family &f : kGrid) {
            for (int m = 1; m <= 12; ++m)
                put(rec, monthColumn(col(a, f.family), m),
                    fieldValue(Pole[static_cast<std::size_t>(a.base + f.offset + m)]));
        }
    }
}

void EdycjaWspolnikow::saveOtherActivitiesZus(Table &rec)
{
    if (activitiesBlanked() || !jest(slot::kActivityBase1 + slot::kActivityZus + 1))
        return;
    for (const Activity &a : kActivities) {
        for (const Family &f : kZusGrid) {
            for (int m = 1; m <= 12; ++m)
                put(rec, monthColumn(col(a, f.family), m),
                    fieldValue(Pole[static_cast<std::size_t>(a.base + f.offset + m)]));
        }
    }
}

void EdycjaWspolnikow::saveOtherActivitiesForms(Table &rec)
{
    for (const Activity &a : kActivities) {
        if (jest(a.formSlot))
            put(rec, col(a, "FORMA"), fieldValue(Pole[static_cast<std::size_t>(a.formSlot)]));
    }
}

void EdycjaWspolnikow::zmianaFormyOpodatkowaniaInnejDzialalnosci(int activity)
{
    if (activity != 1 && activity != 2)
        return;
    const Activity &a = kActivities[activity - 1];
    const Value chosen = fieldValue(Pole[static_cast<std::size_t>(a.formSlot)]);
    const std::string code = chosen.isText() ? chosen.asText() : std::string();
    // Which of revenue, costs, ZUS and health stay open for the form.
    bool open[4];
    if (code == "PIT5" || code == "PIT5L") {
        open[0] = open[1] = open[2] = open[3] = true;
    } else if (code == "RYCZALT") {
        open[0] = true;
        open[1] = open[2] = open[3] = false;
    } else if (code == "KARTA" || code == "BEZ" || code == "SP_KOM" || code == "SP_ZOO") {
        open[0] = open[1] = open[2] = open[3] = false;
    } else {
        return;
    }
    constexpr int kOffsets[] = {slot::kActivityRevenue, slot::kActivityCosts, slot::kActivityZus,
                                slot::kActivityHealth};
    for (int m = 1; m <= 12; ++m) {
        for (int i = 0; i < 4; ++i) {
            auto *cell = pole<PoleLiczby>(a.base + kOffsets[i] + m);
            if (!cell)
                continue;
            if (open[i]) {
                cell->enable();
            } else {
                cell->disable();
                cell->ustawDana(Decimal());
            }
        }
    }
}

} // namespace zv
