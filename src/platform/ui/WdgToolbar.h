// The toolbar: a row of picture buttons (with a hint text in helpLink) and
// statics (indicators, separators), laid out left to right; items whose
// cargo is set stay out of the layout. A static of type kSeparator is a
// separator line, any other type a label.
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
    static constexpr int kSeparator = 0;
    static constexpr int kLabel = 1;

    explicit WdgToolbarStatic(Widget *parent, int type = kLabel);
    std::string_view className() const override { return "WDGTOOLBARSTATIC"; }
    bool isSeparator() const { return type == kSeparator; }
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
    // The buttons of a toolbar with large (32-pixel) icons.
    static constexpr Size kLargeButtonSize{40, 40};
    // The buttons' pictures come from the large icon set, else the small one.
    bool largeIcons = false;
    // A button with the icon in `group` (groups are separated by a gap).
    WdgToolbarPushButton *createButton(int icon, int group = 0, std::string hint = {});
    WdgToolbarStatic *createStatic(std::string caption, int width, int group = 0);
    // A separator line, 6 wide, in `group`.
    WdgToolbarStatic *createSeparator(int group = 0);
    // Lays the items out again (after a resize or a change of items).
    void rearrange();
    void clearItems();
    // An item whose cargo is true: hidden by its owner and left out of the layout.
    static bool leftOut(const Widget &item);

private:
    std::vector<std::pair<Widget *, int>> m_items; // item and its group
};

} // namespace zv
