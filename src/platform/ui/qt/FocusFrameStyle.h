// The look of the focus: the widget the keyboard works on (a side-panel
// button, a toolbar button, a field) carries a plainly visible frame in the
// desktop's highlight colour, two pixels wide, on top of what the style draws.
// Everything else is the application's style, unchanged.
#pragma once

#include <QProxyStyle>

namespace zv::qt {

class FocusFrameStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override;
};

} // namespace zv::qt
