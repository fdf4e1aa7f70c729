#include "platform/libs/core/fields/PoleWojewodztwa.h"

#include "platform/libs/core/fields/Places.h"

namespace zv {

PoleWojewodztwa::PoleWojewodztwa(Widget *parent, Point pos, Size size)
    : PoleListy(parent, pos, size, voivodeships())
{}

} // namespace zv
