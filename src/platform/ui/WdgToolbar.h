// The toolbar: a row of picture buttons (with a hint text in helpLink) and
// statics (indicators, separators), laid out left to right; items whose
// cargo is set stay out of the layout.
#pragma once

#include "platform/runtime/Value.h"
#include "platform/ui/PrzyciskZIkona.h"

namespace zv {

class WdgToolbarPushButton : public PrzyciskZIkona {
public:
    WdgToolbarPushButton(Widget *parent, int icon, int width);
    std::string_view className() const override { return "WDGTOOLBARPUSHBUTTON"; }
    int nWidth;
    int drawMode = 0;
    int options = 0;
    Value cargo;
    int colorBG = -1;
    void setColorBG(int color);
};

class WdgToolbarStatic : public Widget {
public:
    explicit WdgToolbarStatic(Widget *parent, int type = 1);
    std::string_view className() const override { return "WDGTOOLBARSTATIC"; }
    int type;
    int options = 0;
    bool autoSize = false;
    Value cargo;
    int colorFG = -1;
    int fontSize = 0;
    bool fontBold = false;
    void setFont(int points, bool bold = false);
    void setColorFG(int color);
};

class WdgToolbar : public Widget {
public:
    WdgToolbar(Widget *parent, Point pos, Size size);
    std::string_view className() const override { return "WDGTOOLBAR"; }

    Size buttonSize{32, 32};
    // A button with the icon in `group` (groups are separated by a gap).
    WdgToolbarPushButton *createButton(int icon, int group = 0, std::string hint = {});
    WdgToolbarStatic *createStatic(std::string caption, int width, int group = 0);
    // Lays the items out again (after a resize or a change of items).
    void rearrange();
    void clearItems();

private:
    std::vector<std::pair<Widget *, int>> m_items; // item and its group
};

} // namespace zv
