#include "platform/ui/LayoutManager.h"

#include "platform/ui/Gui.h"
#include "platform/ui/Widget.h"

#include <algorithm>
#include <cmath>

namespace zv {
namespace {

Size g_screen{1920, 1040};
double g_factor = 1.0;

} // namespace

Size LayoutManager::recommendedSize(Size preferred, Size minimum)
{
    Size scaled{DpiScale::Scale(preferred.width), DpiScale::Scale(preferred.height)};
    Size least{DpiScale::Scale(minimum.width), DpiScale::Scale(minimum.height)};
    return {std::max(std::min(scaled.width, g_screen.width), least.width),
            std::max(std::min(scaled.height, g_screen.height), least.height)};
}

Point LayoutManager::flowPos(const Widget &control)
{
    // A control given no width is as wide as the front-end draws it.
    int width = control.currentSize().width;
    if (width <= 0)
        width = gui().frontEnd().naturalSize(control).width;
    return {control.currentPos().x + width + 5, control.currentPos().y};
}

Size LayoutManager::screen()
{
    return g_screen;
}

void LayoutManager::setScreen(Size size)
{
    g_screen = size;
}

double DpiScale::factor()
{
    return g_factor;
}

void DpiScale::setFactor(double factor)
{
    g_factor = factor > 0 ? factor : 1.0;
}

int DpiScale::Scale(int pixels)
{
    return static_cast<int>(std::lround(pixels * g_factor));
}

int DpiScale::DeScale(int pixels)
{
    return static_cast<int>(std::lround(pixels / g_factor));
}

} // namespace zv
