#include "platform/ui/WdgStaticScalable.h"

namespace zv {

WdgStaticScalable::WdgStaticScalable(Widget *parent, Point pos, Size size) : Widget(parent, pos, size) {}

void WdgStaticScalable::setFont(int points, bool bold)
{
    m_fontSize = points;
    m_bold = bold;
    notify(Aspect::Other);
}

Rysunek::Rysunek(Widget *parent, Point pos, Size size, int icon) : Widget(parent, pos, size), m_icon(icon) {}

void Rysunek::setIcon(int icon)
{
    m_icon = icon;
    notify(Aspect::Other);
}

} // namespace zv
