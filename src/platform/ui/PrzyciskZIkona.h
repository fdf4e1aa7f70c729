// A push button with a caption and an icon of the program's icon set. Its
// `activate` runs when the user presses it (or its function key); code that
// wants the same effect calls press().
#pragma once

#include "platform/ui/Widget.h"

#include <functional>

namespace zv {

class PrzyciskZIkona : public Widget {
public:
    using Action = std::function<void(const EventParam &, const EventParam &, PrzyciskZIkona &)>;

    PrzyciskZIkona(Widget *parent, Point pos, Size size, std::string caption, int icon = 0);
    std::string_view className() const override { return "PRZYCISKZIKONA"; }

    int icon() const { return m_icon; }
    void setIcon(int icon);
    // 65536 plus the virtual-key code; 0 for none.
    // The key is shown with the button (its tooltip in the desktop).
    void ustawSkrotKlawiszowy(int key) { skrotKlawiszowy(key); }
    void skrotKlawiszowy(int key)
    {
        m_shortcut = key;
        notify(Aspect::Caption);
    }
    int shortcut() const { return m_shortcut; }
    // A Tab stop unless switched off (picture buttons beside fields).
    bool tabStop = true;

    Action activate;
    // Runs the button's action as a press of the user would.
    void press();

    bool handleEvent(int code, const EventParam &mp1, const EventParam &mp2) override;
    bool triggerShortcut(int key) override;

private:
    int m_icon;
    int m_shortcut = 0;
};

// A picture button: the same, shown by its icon alone.
class PrzyciskGraficzny : public PrzyciskZIkona {
public:
    PrzyciskGraficzny(Widget *parent, Point pos, Size size, int icon = 0)
        : PrzyciskZIkona(parent, pos, size, {}, icon)
    {}
    std::string_view className() const override { return "PRZYCISKGRAFICZNY"; }
};

// A plain push button with a caption.
class ProstyPrzycisk : public PrzyciskZIkona {
public:
    ProstyPrzycisk(Widget *parent, Point pos, Size size, std::string caption)
        : PrzyciskZIkona(parent, pos, size, std::move(caption))
    {}
    std::string_view className() const override { return "PROSTYPRZYCISK"; }
};

} // namespace zv
