#include "platform/libs/core/fields/PrzyciskWspolnika.h"

#include "platform/runtime/Text.h"

namespace zv {

std::function<std::vector<PrzyciskWspolnika::Osoba>()> PrzyciskWspolnika::osoby;

PrzyciskWspolnika::PrzyciskWspolnika(Widget *parent, Point pos, Size size) : PoleZwijane(parent, pos, size) {}

void PrzyciskWspolnika::odswiez()
{
    clearItems();
    m_pesels.clear();
    if (osoby) {
        for (const Osoba &o : osoby()) {
            if (o.recNo != 0 && o.recNo == nExceptXqlRecNo)
                continue;
            std::string pesel = text::trim(o.pesel);
            if (pesel.empty())
                continue; // nothing to hold for them
            addItem(text::trim(o.nazwa) + " (" + pesel + ")", Value(pesel));
            m_pesels.push_back(pesel);
        }
    }
    PoleZwijane::ustawDana(Value(m_pesel));
}

void PrzyciskWspolnika::ustawDana(const std::string &pesel)
{
    m_pesel = text::trim(pesel);
    odswiez();
}

bool PrzyciskWspolnika::brakWartosci() const
{
    return m_pesel.empty();
}

bool PrzyciskWspolnika::userInput(const EventParam &value)
{
    int chosen = 0;
    if (value.isNumber()) {
        chosen = static_cast<int>(value.toNumber());
    } else if (value.isText()) {
        for (int i = 1; i <= itemCount(); ++i) {
            if (text::trim(itemText(i)) == text::trim(value.toText()))
                chosen = i;
        }
    }
    if (chosen < 1 || chosen > itemCount())
        return false;
    m_pesel = m_pesels[chosen - 1];
    PoleZwijane::ustawDana(Value(m_pesel));
    if (itemSelected) {
        auto callback = itemSelected;
        callback();
    }
    return true;
}

} // namespace zv
