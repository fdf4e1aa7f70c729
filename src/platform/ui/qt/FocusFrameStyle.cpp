#include "platform/ui/qt/FocusFrameStyle.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QStyleOption>

namespace zv::qt {
namespace {

constexpr int kFrameWidth = 2;

void drawFocusFrame(const QStyleOption &option, QPainter &painter)
{
    if (!(option.state & QStyle::State_HasFocus))
        return;
    painter.save();
    QPen pen(option.palette.color(QPalette::Active, QPalette::Highlight), kFrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setClipping(false);
    // The pen is centred on the path: inset by half its width stays inside.
    painter.drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    painter.restore();
}

} // namespace

void FocusFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                    const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // A one-line field's box (its text drawn over it keeps clear of the frame).
    if (element == PE_PanelLineEdit && option && painter)
        drawFocusFrame(*option, *painter);
}

void FocusFrameStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (!option || !painter)
        return;
    switch (element) {
    case CE_PushButton:
    case CE_CheckBox:
    case CE_RadioButton:
    case CE_TabBarTab: drawFocusFrame(*option, *painter); break;
    case CE_ShapedFrame:
        // The frame of a list or a multi-line field, drawn on top of its rows.
        if (qobject_cast<const QAbstractScrollArea *>(widget))
            drawFocusFrame(*option, *painter);
        break;
    default: break;
    }
}

void FocusFrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                         QPainter *painter, const QWidget *widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if ((control == CC_ToolButton || control == CC_ComboBox || control == CC_SpinBox) && option && painter)
        drawFocusFrame(*option, *painter);
}

int FocusFrameStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                               QStyleHintReturn *returnData) const
{
    if (hint == SH_Workspace_FillSpaceOnMaximize)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace zv::qt
