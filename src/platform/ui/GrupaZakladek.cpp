#include "platform/ui/GrupaZakladek.h"

namespace zv {
namespace {

class TabPage final : public Widget {
public:
    using Widget::Widget;
    std::string_view className() const override { return "ZAKLADKA"; }
};

// Room a page leaves for the tab captions above it.
constexpr int kTabBarHeight = 25;

} // namespace

GrupaZakladek::GrupaZakladek(Widget *parent, Point lowerLeft, Point upperRight)
    : Widget(parent), m_lowerLeft(lowerLeft), m_upperRight(upperRight)
{
    dostosuj();
}

Widget *GrupaZakladek::dodaj(std::string caption)
{
    Size size = currentSize();
    auto *page = make<TabPage>(this, Point{0, 0}, Size{size.width, std::max(0, size.height - kTabBarHeight)});
    page->setCaption(std::move(caption));
    Zakladka.push_back(page);
    m_hidden.push_back(false);
    if (m_active == 0)
        m_active = 1;
    else
        page->hide();
    return page;
}

void GrupaZakladek::UstawAktywna(std::string_view caption)
{
    for (std::size_t i = 0; i < Zakladka.size(); ++i) {
        if (Zakladka[i]->caption() == caption) {
            setActive(static_cast<int>(i) + 1);
            return;
        }
    }
}

void GrupaZakladek::setActive(int index)
{
    if (index < 1 || index > static_cast<int>(Zakladka.size()) || isHidden(index))
        return;
    m_active = index;
    for (std::size_t i = 0; i < Zakladka.size(); ++i) {
        if (static_cast<int>(i) + 1 == index)
            Zakladka[i]->show();
        else
            Zakladka[i]->hide();
    }
    notify(Aspect::ActiveTab);
}

void GrupaZakladek::ukryj(int index)
{
    if (index < 1 || index > static_cast<int>(Zakladka.size()) || isHidden(index))
        return;
    m_hidden[static_cast<std::size_t>(index - 1)] = true;
    Zakladka[static_cast<std::size_t>(index - 1)]->hide();
    if (m_active == index) {
        m_active = 0;
        for (int i = 1; i <= static_cast<int>(Zakladka.size()); ++i) {
            if (!isHidden(i)) {
                setActive(i);
                break;
            }
        }
    }
    notify(Aspect::Items);
}

int GrupaZakladek::nextShown(bool back) const
{
    const int count = static_cast<int>(Zakladka.size());
    for (int step = 1; step < count; ++step) {
        const int index = (m_active - 1 + (back ? count - step : step)) % count + 1;
        if (!isHidden(index))
            return index;
    }
    return 0;
}

GrupaZakladek *GrupaZakladek::turnedByCtrlTab(Widget *focused, Widget &window)
{
    for (Widget *w = focused; w; w = w->parent()) {
        if (auto *group = dynamic_cast<GrupaZakladek *>(w))
            return group;
    }
    std::function<GrupaZakladek *(Widget &)> firstShown = [&](Widget &w) -> GrupaZakladek * {
        if (w.isDestroyed() || !w.isVisible())
            return nullptr;
        if (auto *found = dynamic_cast<GrupaZakladek *>(&w))
            return found;
        for (const auto &child : w.children()) {
            if (GrupaZakladek *found = firstShown(*child))
                return found;
        }
        return nullptr;
    };
    return firstShown(window);
}

bool GrupaZakladek::isHidden(int index) const
{
    return index >= 1 && index <= static_cast<int>(m_hidden.size()) &&
           m_hidden[static_cast<std::size_t>(index - 1)];
}

void GrupaZakladek::dostosuj()
{
    Size area = parent() ? parent()->currentSize() : Size{};
    setPos(m_lowerLeft);
    setSize({std::max(0, area.width - m_lowerLeft.x - m_upperRight.x),
             std::max(0, area.height - m_lowerLeft.y - m_upperRight.y)});
    for (Widget *page : Zakladka)
        page->setSize({currentSize().width, std::max(0, currentSize().height - kTabBarHeight)});
}

bool GrupaZakladek::handleEvent(int code, const EventParam &mp1, const EventParam &mp2)
{
    if (code == ev::kTabSelect) {
        int index = static_cast<int>(mp1.toNumber());
        if (isUsable() && index != m_active && index >= 1 && index <= static_cast<int>(Zakladka.size()) &&
            !isHidden(index)) {
            setActive(index);
            if (tabActivated) {
                auto callback = tabActivated;
                callback(index);
            }
        }
        return true;
    }
    return Widget::handleEvent(code, mp1, mp2);
}

} // namespace zv
