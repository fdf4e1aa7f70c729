#include "platform/ui/PoleOpisu.h"

namespace zv {

PoleOpisu::PoleOpisu(Widget *parent, Point pos, Size size, bool editable_, bool wrap_, bool scroll_)
    : PoleTekstowe(parent, pos, size, 0), editable(editable_), wrap(wrap_), scroll(scroll_)
{}

bool PoleOpisu::userInput(const EventParam &value)
{
    return editable && PoleTekstowe::userInput(value);
}

} // namespace zv
