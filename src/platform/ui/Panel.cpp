#include "platform/ui/Panel.h"

#include <algorithm>

namespace zv {

Panel::Panel(Widget *parent, Point pos, Size size) : Widget(parent, pos, size) {}

void Panel::arrange()
{
    Size content{};
    for (const auto &child : children()) {
        content.width = std::max(content.width, child->currentPos().x + child->currentSize().width);
        content.height =
            std::max(content.height, child->currentPos().y + std::max(child->currentSize().height, 20));
    }
    m_content = content;
    notify(Aspect::Geometry);
}

RamkaGrupujaca::RamkaGrupujaca(Widget *parent, Point pos, Size size, std::string caption)
    : Widget(parent, pos, size)
{
    setCaption(std::move(caption));
}

} // namespace zv
