#include "platform/ui/Napis.h"

namespace zv {

Napis::Napis(Widget *parent, Point pos, std::string text, Size size) : Widget(parent, pos, size)
{
    setCaption(std::move(text));
}

} // namespace zv
