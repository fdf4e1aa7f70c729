#include "platform/ui/Window.h"

#include "platform/runtime/Text.h"
#include "platform/ui/Gui.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/OknoModalne.h"
#include "platform/ui/PrzyciskZIkona.h"

#include <functional>

namespace zv {
namespace {

class DrawingArea final : public Widget {
public:
    using Widget::Widget;
    std::string_view className() const override { return "DRAWINGAREA"; }
};

// Offers a function key to every usable widget of the tree, first found first.
bool offerShortcut(Widget &widget, int key)
{
    if (!widget.isUsable())
        return false;
    if (widget.triggerShortcut(key))
        return true;
    for (const auto &child : widget.children()) {
        if (offerShortcut(*child, key))
            return true;
    }
    return false;
}

// The button Enter presses in a dialog: the one that accepts it, on F2 or
// captioned "OK"; none when the dialog has no such button.
PrzyciskZIkona *defaultButton(Widget &root)
{
    PrzyciskZIkona *byCaption = nullptr;
    std::function<PrzyciskZIkona *(Widget &)> walk = [&](Widget &w) -> PrzyciskZIkona * {
        if (!w.isUsable())
            return nullptr;
        if (auto *button = dynamic_cast<PrzyciskZIkona *>(&w)) {
            if (button->shortcut() == keys::kF2)
                return button;
            if (!byCaption && text::trim(button->caption()) == "OK")
                byCaption = button;
        }
        for (const auto &child : w.children()) {
            if (PrzyciskZIkona *found = walk(*child))
                return found;
        }
        return nullptr;
    };
    PrzyciskZIkona *found = walk(root);
    return found ? found : byCaption;
}

// The main windows' window menus list the windows open now.
void refreshWindowMenus()
{
    for (const auto &w : gui().windows()) {
        if (auto *main = dynamic_cast<GlowneOkno *>(w.get()); main && main->status() == 1)
            main->OdswiezMenu();
    }
}

} // namespace

Window::Window(Size size, std::string title) : Widget(nullptr, {}, size)
{
    setCaption(std::move(title));
    m_drawingArea = make<DrawingArea>(this, Point{0, 0}, size);
}

Window::~Window() = default;

int Window::status() const
{
    return isCreated() && !isDestroyed() ? 1 : 0;
}

Size Window::drawingAreaCurrentSize() const
{
    return m_drawingArea->currentSize();
}

void Window::show()
{
    if (isDestroyed())
        return;
    createTree();
    Widget::show();
    if (!dynamic_cast<const GlowneOkno *>(this))
        refreshWindowMenus();
}

void Window::destroy()
{
    if (isDestroyed())
        return;
    std::function<void(Widget &)> release = [&release](Widget &w) {
        for (const auto &child : w.children())
            release(*child);
        w.onWindowDestroyed();
    };
    release(*this);
    Widget::destroy();
    if (m_core->gui) {
        // The list may hold the last reference: this window is gone after it.
        const bool inWindowMenus = !dynamic_cast<const GlowneOkno *>(this);
        m_core->gui->windowDestroyed(*this);
        if (inWindowMenus)
            refreshWindowMenus();
    }
}

void Window::centruj(Size space)
{
    setPos({(space.width - currentSize().width) / 2, (space.height - currentSize().height) / 2});
}

void Window::repaint()
{
    if (status() == 1)
        m_core->frontEnd().repaint(*this);
}

void Window::closeRequested()
{
    destroy();
}

bool Window::handleEvent(int code, const EventParam &mp1, const EventParam &mp2)
{
    switch (code) {
    case ev::kClose:
        if (close)
            close();
        else
            closeRequested();
        return true;
    case ev::kResize: {
        std::vector<std::int64_t> size = mp1.toList();
        if (size.size() == 2) {
            setSize({static_cast<int>(size[0]), static_cast<int>(size[1])});
            m_drawingArea->setSize(currentSize());
        }
        if (resize)
            resize();
        return true;
    }
    case ev::kMove: {
        std::vector<std::int64_t> pos = mp1.toList();
        if (pos.size() == 2)
            setPos({static_cast<int>(pos[0]), static_cast<int>(pos[1])});
        return true;
    }
    case ev::kKeyboard: {
        const int key = static_cast<int>(mp1.toNumber());
        if (offerShortcut(*this, key))
            return true;
        // A dialog closes on Esc as its close box would, and Enter presses
        // its accepting button.
        if (modal && key == keys::kEscape)
            return handleEvent(ev::kClose, {}, {});
        if (modal && key == keys::kEnter) {
            if (PrzyciskZIkona *button = defaultButton(*this)) {
                button->press();
                return true;
            }
        }
        return m_core->frontEnd().keyLeftOver(*this, key);
    }
    default: return Widget::handleEvent(code, mp1, mp2);
    }
}

} // namespace zv
