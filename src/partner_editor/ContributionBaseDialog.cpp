#include "partner_editor/ContributionBaseDialog.h"

#include "partner_editor/RecordFields.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/PrzyciskZIkona.h"

namespace zv {
namespace {

struct Variant {
    const char *code;
    const char *text;
    int fromYear;
    int toYear;
    const char *prefix;
};

constexpr Variant kVariants[] = {
    {" ", "Brak", 0, 9999, "0510"},
    {"S", "Najniższa podstawa ubezpieczenia społecznego", 0, 9999, "0510"},
    {"M", "Mały ZUS", 2019, 2019, "0510"},
    {"M+", "Mały ZUS plus", 2020, 9999, "0590"},
    {"U", "Ulga na start", 0, 9999, "0540"},
    {"P", "Ubezpieczenie społeczne na warunkach preferencyjnych", 0, 9999, "0570"},
    {"W", "Osoba współpracująca", 2023, 9999, "0511"},
};

std::string dialogTitle(int year)
{
    std::string t = "Wprowadzanie podstawy ubezpieczenia społecznego";
    if (year <= 2021)
        t += " oraz zdrowotnego";
    return t;
}

} // namespace

ContributionBaseDialog::ContributionBaseDialog(int year, const std::string &titleCode, Apply apply)
    : OknoModalne(Size{540, year <= 2021 ? 160 : 130}, dialogTitle(year)), m_year(year),
      m_titleCode(titleCode), m_apply(std::move(apply))
{}

std::string ContributionBaseDialog::prefixFor(const std::string &variant)
{
    for (const Variant &v : kVariants) {
        if (variant == v.code)
            return v.prefix;
    }
    return "0510";
}

std::string ContributionBaseDialog::variantFor(const std::string &titleCode, int)
{
    const std::string first = text::left(text::trim(titleCode), 4);
    for (const char *code : {"M+", "U", "P", "W"}) {
        if (first == prefixFor(code))
            return code;
    }
    return "S";
}

bool ContributionBaseDialog::init()
{
    Widget *area = drawingArea();
    int y = m_year <= 2021 ? 130 : 100;
    make<Napis>(area, Point{10, y}, "Wprowadź od");
    month = make<PoleZwijane>(area, Point{150, y - 180}, Size{380, 200});
    month->create();
    for (int m = 1; m <= 12; ++m)
        month->addItem(monthName(m), Value(m));
    month->ustawDana(Value(1));
    y -= 30;
    make<Napis>(area, Point{10, y}, "Ubezpieczenie społeczne");
    variant = make<PoleZwijane>(area, Point{150, y - 180}, Size{380, 200});
    variant->create();
    for (const Variant &v : kVariants) {
        if (m_year >= v.fromYear && m_year <= v.toYear)
            variant->addItem(v.text, Value(v.code));
    }
    variant->ustawDana(Value(variantFor(m_titleCode, m_year)));
    y -= 30;
    sickness = make<PoleZaznaczenia>(area, Point{150, y}, "Ubezpieczenie chorobowe");
    sickness->create();
    sickness->ustawDana(true);
    variant->itemSelected = [this] {
        if (variant->pobierzDana().isText() && variant->pobierzDana().asText() == " ") {
            sickness->disable();
            sickness->ustawDana(false);
        } else if (!sickness->isEnabled()) {
            sickness->enable();
        }
    };
    if (m_year <= 2021) {
        y -= 30;
        health = make<PoleZaznaczenia>(area, Point{150, y}, "Ubezpieczenie zdrowotne");
        health->create();
        health->ustawDana(true);
    }

    const int x = (currentSize().width - 210) / 2;
    auto *ok = make<PrzyciskZIkona>(area, Point{x, 10}, Size{100, 25}, "OK", 9);
    ok->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        const Value chosenMonth = month->pobierzDana();
        const Value chosenVariant = variant->pobierzDana();
        const int m = chosenMonth.isNumber() ? static_cast<int>(chosenMonth.asNumber().toInteger()) : 1;
        const std::string code = chosenVariant.isText() ? chosenVariant.asText() : std::string();
        const bool withHealth = m_year <= 2021 && health && health->pobierzDana();
        // The dialog may go with its editor; keep it for the call.
        auto keep = shared_from_this();
        if (m_apply)
            m_apply(m, code, sickness->pobierzDana(), withHealth);
        destroy();
    };
    make<PrzyciskZIkona>(area, Point{x + 110, 10}, Size{100, 25}, "Anuluj", 24)->activate =
        [this](const EventParam &, const EventParam &, PrzyciskZIkona &) { destroy(); };
    show();
    return true;
}

} // namespace zv
