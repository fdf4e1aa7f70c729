#include "platform/libs/core/fields/PoleListy.h"

#include "platform/runtime/Text.h"

namespace zv {

PoleListy::PoleListy(Widget *parent, Point pos, Size size, const std::vector<std::string> &items)
    : PoleZwijane(parent, pos, size)
{
    for (const std::string &item : items)
        addItem(item);
}

void PoleListy::ustawDana(const std::string &value)
{
    const std::string wanted = text::upper(text::trim(value));
    for (int i = 1; i <= itemCount(); ++i) {
        if (!wanted.empty() && text::upper(itemText(i)) == wanted) {
            ustawZawartosc(itemText(i));
            return;
        }
    }
    ustawZawartosc(value);
}

bool PoleListy::brakWartosci() const
{
    return text::isBlank(pobierzZawartosc());
}

} // namespace zv
