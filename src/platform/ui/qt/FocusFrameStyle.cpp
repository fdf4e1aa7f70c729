#include "platform/ui/qt/FocusFrameStyle.h"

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
    QPen pen(option.palette.color(QPalette::Highlight), kFrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path: inset by half its width stays inside.
    painter.drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    painter.restore();
}

} // namespace

void FocusFrameStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_PushButton && option && painter)
        drawFocusFrame(*option, *painter);
}

void FocusFrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                         QPainter *painter, const QWidget *widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control == CC_ToolButton && option && painter)
        drawFocusFrame(*option, *painter);
}

} // namespace zv::qt
