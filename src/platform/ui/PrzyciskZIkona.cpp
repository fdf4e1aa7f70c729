#include "platform/ui/PrzyciskZIkona.h"

#include "platform/ui/Gui.h"
#include "platform/ui/KeyCodes.h"

namespace zv {

PrzyciskZIkona::PrzyciskZIkona(Widget *parent, Point pos, Size size, std::string caption, int icon)
    : Widget(parent, pos, size), m_icon(icon)
{
    setCaption(std::move(caption));
}

void PrzyciskZIkona::setIcon(int icon)
{
    m_icon = icon;
    notify(Aspect::Caption);
}

void PrzyciskZIkona::press()
{
    if (!isUsable())
        return;
    if (activate) {
        // A copy: the action may replace itself.
        Action action = activate;
        action({}, {}, *this);
    }
}

bool PrzyciskZIkona::handleEvent(int code, const EventParam &mp1, const EventParam &mp2)
{
    if (code == ev::kActivate) {
        if (isUsable() && activate) {
            Action action = activate;
            action(mp1, mp2, *this);
        }
        return true;
    }
    // Enter on the focused button presses that button, not the window's
    // default one.
    if (code == ev::kKeyboard && static_cast<int>(mp1.toNumber()) == keys::kEnter && isUsable() && activate) {
        gui().post(ev::kActivate, {}, {}, id());
        return true;
    }
    return Widget::handleEvent(code, mp1, mp2);
}

bool PrzyciskZIkona::triggerShortcut(int key)
{
    if (m_shortcut == 0 || key != m_shortcut)
        return false;
    // The key becomes a press of the button, which the main loop sees as one.
    gui().post(ev::kActivate, {}, {}, id());
    return true;
}

} // namespace zv
