#include "platform/ui/OknoModalne.h"
#include "platform/ui/LayoutManager.h"
#include "platform/ui/Panel.h"
#include "platform/ui/WdgCustomMenu.h"

#include "platform/ui/Gui.h"

namespace zv {

OknoModalne::OknoModalne(Size size, std::string title) : Window(size, std::move(title))
{
    modal = true;
}

OknoNormalne::OknoNormalne(Window *owner_, Point pos, Size size, std::string title, bool visible)
    : Window(size, std::move(title)), m_visibleAtStart(visible)
{
    owner = owner_;
    setPos(pos);
}

bool OknoNormalne::init()
{
    if (m_visibleAtStart)
        show();
    return true;
}

GlowneOkno::GlowneOkno(Size size, std::string title) : Window(size, std::move(title)) {}

int GlowneOkno::IloscOkien() const
{
    int count = 0;
    for (const auto &w : gui().windows()) {
        if (w.get() != this && w->status() == 1)
            ++count;
    }
    return count;
}

bool GlowneOkno::ZamknijOkna()
{
    // The open windows, as IloscOkien counts them: a window still being
    // built (the one that asked to close the others) is not one of them.
    const auto windows = gui().windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        Window &w = **it;
        if (&w == this || w.status() != 1)
            continue;
        w.handleEvent(ev::kClose, {}, {});
        if (w.status() == 1)
            return false;
    }
    return true;
}

void GlowneOkno::Kaskaduj()
{
    if (gui().frontEnd().arrangeWindows(*this, WindowArrangement::Cascade))
        return;
    int offset = 0;
    for (const auto &w : gui().windows()) {
        if (w.get() == this || w->status() != 1)
            continue;
        w->setPos({offset, drawingAreaCurrentSize().height - w->currentSize().height - offset});
        offset += 25;
    }
}

void GlowneOkno::ulozObokSiebie()
{
    if (gui().frontEnd().arrangeWindows(*this, WindowArrangement::Tile))
        return;
    std::vector<Window *> open;
    for (const auto &w : gui().windows()) {
        if (w.get() != this && w->status() == 1)
            open.push_back(w.get());
    }
    if (open.empty())
        return;
    int width = drawingAreaCurrentSize().width / static_cast<int>(open.size());
    for (std::size_t i = 0; i < open.size(); ++i) {
        open[i]->setPos({static_cast<int>(i) * width, 0});
        open[i]->setSize({width, drawingAreaCurrentSize().height});
    }
}

void GlowneOkno::setInputFocus()
{
    setFocus();
}

void GlowneOkno::createSplitBar()
{
    if (oPanel)
        return;
    const int height = drawingAreaCurrentSize().height;
    oPanel = make<Panel>(this, Point{0, 0}, Size{DpiScale::Scale(nSzerokoscPanelu), height});
    oSplitBar = make<Panel>(this, Point{DpiScale::Scale(nSzerokoscPanelu), 0}, Size{kSzerokoscPaska, height});
    oPanel->hide();
    oSplitBar->hide();
}

void GlowneOkno::OdswiezMenu()
{
    constexpr std::size_t kArrangements = 4;
    if (!MenuOkno || MenuOkno->isDestroyed() || MenuOkno->items().size() < kArrangements + 1)
        return;
    std::vector<Window *> open;
    for (const auto &w : gui().windows()) {
        // A window minimised without a front-end's arrangement is hidden,
        // and still open: the menu brings it back.
        if (w.get() != this && w->status() == 1)
            open.push_back(w.get());
    }
    const std::vector<WdgCustomMenu::Item> kept(MenuOkno->items().begin(),
                                                MenuOkno->items().begin() + kArrangements + 1);
    MenuOkno->clear();
    for (std::size_t n = 0; n < kept.size(); ++n) {
        MenuOkno->addItem(kept[n].caption, kept[n].action, kept[n].style);
        if (n < kArrangements)
            MenuOkno->setItemEnabled(static_cast<int>(n) + 1, !open.empty());
    }
    int number = 0;
    for (Window *w : open) {
        ++number;
        const std::string key = number < 10 ? "~" + std::to_string(number) + " " : std::string();
        MenuOkno->addItem(key + w->title(), [id = w->id()] {
            if (Widget *window = gui().find(id)) {
                if (!window->isVisible())
                    window->show();
                window->setFocus();
            }
        });
    }
}

void GlowneOkno::MinimalizujOkna()
{
    if (gui().frontEnd().arrangeWindows(*this, WindowArrangement::MinimiseAll))
        return;
    for (const auto &w : gui().windows()) {
        if (w.get() != this && w->status() == 1)
            w->hide();
    }
}

} // namespace zv
