#include "platform/ui/GrupaOpcji.h"

#include "platform/runtime/Text.h"

namespace zv {

GrupaOpcji::GrupaOpcji(Widget *parent, Point pos, Size size, std::vector<std::string> captions)
    : Field(parent, pos, size), m_captions(std::move(captions))
{}

void GrupaOpcji::ustawDana(int option)
{
    m_chosen = option >= 1 && option <= static_cast<int>(m_captions.size()) ? option : 0;
    notify(Aspect::Value);
}

bool GrupaOpcji::userInput(const EventParam &value)
{
    int option = 0;
    if (value.isNumber())
        option = static_cast<int>(value.toNumber());
    for (std::size_t i = 0; value.isText() && i < m_captions.size(); ++i) {
        if (text::trim(m_captions[i]) == text::trim(value.toText()))
            option = static_cast<int>(i) + 1;
    }
    if (option < 1 || option > static_cast<int>(m_captions.size()))
        return false;
    bool changed = option != m_chosen;
    ustawDana(option);
    if (changed && selected) {
        auto callback = selected;
        callback(m_chosen);
    }
    return true;
}

PoleWyboruMiesiaca::PoleWyboruMiesiaca(Widget *parent, Point pos, Size size) : Field(parent, pos, size) {}

const std::vector<std::string> &PoleWyboruMiesiaca::monthNames()
{
    static const std::vector<std::string> names{"Styczeń",  "Luty",        "Marzec",   "Kwiecień",
                                                "Maj",      "Czerwiec",    "Lipiec",   "Sierpień",
                                                "Wrzesień", "Październik", "Listopad", "Grudzień"};
    return names;
}

void PoleWyboruMiesiaca::ustawDana(int month)
{
    if (month >= 1 && month <= 12)
        m_month = month;
    notify(Aspect::Value);
}

bool PoleWyboruMiesiaca::userInput(const EventParam &value)
{
    int month = 0;
    if (value.isNumber())
        month = static_cast<int>(value.toNumber());
    for (int m = 1; value.isText() && m <= 12; ++m) {
        if (monthNames()[m - 1] == text::trim(value.toText()))
            month = m;
    }
    if (month < 1 || month > 12)
        return false;
    m_month = month;
    notify(Aspect::Value);
    if (itemSelected) {
        auto callback = itemSelected;
        callback();
    }
    return true;
}

} // namespace zv
