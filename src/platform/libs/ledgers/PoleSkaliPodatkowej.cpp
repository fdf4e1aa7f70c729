#include "platform/libs/ledgers/PoleSkaliPodatkowej.h"

#include "platform/db/FieldWrites.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/figures/TaxFigures.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleLiczby.h"

namespace zv {

namespace {

struct Layout {
    const char *label;
    int integerDigits;
    int decimals;
};

// Labels and shapes of the columns, in kKolumny order.
constexpr Layout kLayout[] = {{"Próg 1", 10, 2},
                              {"Próg 2", 10, 2},
                              {"Próg 3", 10, 2},
                              {"Stawka 1 %", 2, 2},
                              {"Stawka 2 %", 2, 2},
                              {"Stawka 3 %", 2, 2},
                              {"Stawka 4 %", 2, 2},
                              {"Kwota zmniejszająca 1", 10, 2},
                              {"Kwota zmniejszająca 2", 10, 2},
                              {"Kwota zmniejszająca 3", 10, 2},
                              {"Kwota zmniejszająca 4", 10, 2},
                              {"Kwota wolna", 10, 2},
                              {"Liczba progów", 1, 0}};

Decimal numberOf(const Value &v)
{
    return v.isNumber() ? v.asNumber() : Decimal();
}

} // namespace

PoleSkaliPodatkowej::PoleSkaliPodatkowej(Widget *parent, Point pos, Size size) : Field(parent, pos, size)
{
    // Two columns of fields, from the top of the rectangle down.
    const int top = size.height - 25;
    for (std::size_t i = 0; i < kKolumny.size(); ++i) {
        const int column = int(i) < 7 ? 0 : 1;
        const int row = column == 0 ? int(i) : int(i) - 7;
        const Point labelPos{5 + column * 295, top - row * 25};
        auto *label = make<Napis>(this, labelPos, kLayout[i].label);
        auto *field = make<PoleLiczby>(this, Point{labelPos.x + 160, labelPos.y}, Size{120, 20});
        field->Ustaw(kLayout[i].integerDigits, kLayout[i].decimals, false);
        field->oNapis = label;
        m_pola[i] = field;
    }
}

void PoleSkaliPodatkowej::wypelnijPola()
{
    Table *t = tablePool().table();
    if (!t || t->eof())
        return;
    for (std::size_t i = 0; i < kKolumny.size(); ++i)
        m_pola[i]->ustawDana(numberOf(t->get(kKolumny[i])));
}

bool PoleSkaliPodatkowej::saZmiany() const
{
    Table *t = tablePool().table();
    for (std::size_t i = 0; i < kKolumny.size(); ++i) {
        const Decimal stored = t && !t->eof() ? numberOf(t->get(kKolumny[i])) : Decimal();
        if (!(stored == m_pola[i]->pobierzDana()))
            return true;
    }
    return false;
}

bool PoleSkaliPodatkowej::polaWypelnione() const
{
    const long long thresholds = m_pola[12]->pobierzDana().toInteger();
    if (thresholds >= 0 && thresholds <= 3)
        return true;
    // The user is told what to correct, and the field gets the focus.
    NIEPOWODZENIE(kLiczbaProgowBledna);
    m_pola[12]->setFocus();
    return false;
}

void PoleSkaliPodatkowej::zapiszZmiany() const
{
    Table *t = tablePool().table();
    if (!t || t->eof())
        return;
    for (std::size_t i = 0; i < kKolumny.size(); ++i)
        setOrThrow(*t, kKolumny[i], Value(m_pola[i]->pobierzDana()));
}

bool PoleSkaliPodatkowej::pobierz()
{
    const long year = bRok ? bRok() : 0;
    for (const DataValueRow &row : XDLDATA("ROK")) {
        bool match = false;
        for (const auto &[name, value] : row)
            if (text::equalExact(text::upper(name), "ROK_KS") && value.isNumber() &&
                value.asNumber() == Decimal(year))
                match = true;
        if (!match)
            continue;
        for (std::size_t i = 0; i < kKolumny.size(); ++i) {
            Decimal found;
            for (const auto &[name, value] : row)
                if (text::equalExact(text::upper(name), kKolumny[i]))
                    found = numberOf(value);
            m_pola[i]->ustawDana(found);
        }
        return true;
    }
    if (pobierzPonadTabele(year))
        return true;
    POWIADOMIENIE("Program nie zna skali podatkowej roku " + std::to_string(year) + ".");
    return false;
}

bool PoleSkaliPodatkowej::pobierzPonadTabele(long year)
{
    // A year after the last published scale keeps that scale until a new one
    // is published, and the user is told so.
    const auto inForce = figures::yearEndScale(static_cast<int>(year));
    if (!inForce || !inForce->carriedForward)
        return false;
    const figures::TaxScale &scale = *inForce->scale;
    for (PoleLiczby *pole : m_pola)
        pole->ustawDana(Decimal());
    m_pola[0]->ustawDana(*Decimal::parse(scale.threshold));
    m_pola[3]->ustawDana(*Decimal::parse(scale.lowerRate));
    m_pola[4]->ustawDana(*Decimal::parse(scale.upperRate));
    m_pola[11]->ustawDana(*Decimal::parse(scale.reducingAmount));
    m_pola[12]->ustawDana(Decimal(2));
    POWIADOMIENIE("Skala podatkowa na rok " + std::to_string(year) +
                  " nie została jeszcze ogłoszona.\r\nPrzyjęto skalę roku " + std::to_string(scale.year) +
                  " (" + scale.source + ").");
    return true;
}

Decimal PoleSkaliPodatkowej::wartosc(std::string_view kolumna) const
{
    for (std::size_t i = 0; i < kKolumny.size(); ++i)
        if (kolumna == kKolumny[i])
            return m_pola[i]->pobierzDana();
    return {};
}

} // namespace zv
