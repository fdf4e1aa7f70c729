// Static widgets: a scalable static (a container, a text, a picture or a
// line, by its type), a picture by icon number, and a font description.
#pragma once

#include "platform/ui/Widget.h"

namespace zv {

class WdgStaticScalable : public Widget {
public:
    // Types of static: text, picture, and a horizontal line.
    static constexpr int kText = 1;
    static constexpr int kPicture = 2;
    static constexpr int kLine = 17;

    WdgStaticScalable(Widget *parent, Point pos = {}, Size size = {});
    std::string_view className() const override { return "WDGSTATICSCALABLE"; }

    int type = kText;
    bool AutoSize = false;
    // The font given with setFont: its size in points and whether bold.
    void setFont(int points, bool bold = false);
    int fontSize() const { return m_fontSize; }
    bool fontBold() const { return m_bold; }
    void invalidateRect() { notify(Aspect::Other); }

private:
    int m_fontSize = 0;
    bool m_bold = false;
};

// A font: stworz(, size[, bold]) as the callers make one.
struct Czcionka {
    int size = 9;
    bool bold = false;
    static Czcionka stworz(int size, bool bold = false) { return {size, bold}; }
};

// A picture of the program's icon set, shown as a widget.
class Rysunek : public Widget {
public:
    Rysunek(Widget *parent, Point pos, Size size, int icon);
    std::string_view className() const override { return "RYSUNEK"; }
    int icon() const { return m_icon; }
    void setIcon(int icon);

private:
    int m_icon;
};

} // namespace zv
