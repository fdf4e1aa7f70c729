#include "platform/ui/PoleZaznaczenia.h"

namespace zv {

PoleZaznaczenia::PoleZaznaczenia(Widget *parent, Point pos, std::string caption, Size size)
    : Field(parent, pos, size)
{
    setCaption(std::move(caption));
}

void PoleZaznaczenia::ustawDana(bool checked)
{
    m_checked = checked;
    notify(Aspect::Value);
}

bool PoleZaznaczenia::userInput(const EventParam &value)
{
    if (!value.isBool())
        return false;
    ustawDana(value.toBool());
    if (selected) {
        Selected callback = selected;
        callback(m_checked, {}, *this);
    }
    return true;
}

} // namespace zv
