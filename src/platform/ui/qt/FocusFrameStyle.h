// The look of the focus: the widget the keyboard works on (a side-panel
// button, a toolbar button, a field, a drop-down, a tick box, a list, a tab)
// carries a plainly visible frame in the desktop's highlight colour, two
// pixels wide, on top of what the style draws, whichever way the focus came
// there (Tab, Enter moving on, the program, a click). Maximised sub-windows
// keep their title bar, so that a window filling the main window's area
// still shows which one it is and how to bring it back. Everything else is
// the application's style, unchanged.
#pragma once

#include <QProxyStyle>

namespace zv::qt {

class FocusFrameStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;
};

} // namespace zv::qt
