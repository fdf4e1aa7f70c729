#include "platform/ui/LayoutManager.h"

#include "platform/os/Process.h"
#include "platform/runtime/Decimal.h"
#include "platform/services/IniText.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Widget.h"

#include <algorithm>
#include <cmath>

namespace zv {
namespace {

Size g_screen{1920, 1040};

struct Scales {
    double program = 1.0;
    double system = 1.0;
};

// A percentage of the run's scaling file as a factor; 1 when it is missing
// or no positive number.
double percentOf(const IniText &ini, std::string_view key)
{
    const std::optional<Decimal> percent = Decimal::parse(ini.get("Skalowanie", key));
    return percent && percent->sign() > 0 ? percent->toDouble() / 100.0 : 1.0;
}

Scales &scales()
{
    static Scales s = [] {
        Scales run;
        if (std::optional<std::string> path = os::environmentVariable("ZV_SKALOWANIE");
            path && !path->empty()) {
            if (Result<IniText> ini = IniText::read(*path)) {
                run.program = percentOf(*ini, "Program");
                run.system = percentOf(*ini, "System");
            }
        }
        return run;
    }();
    return s;
}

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
    return scales().program;
}

void DpiScale::setFactor(double factor)
{
    scales().program = factor > 0 ? factor : 1.0;
}

double DpiScale::SystemScale()
{
    return scales().system;
}

void DpiScale::setSystemScale(double factor)
{
    scales().system = factor > 0 ? factor : 1.0;
}

int DpiScale::Scale(int pixels)
{
    return static_cast<int>(std::lround(pixels * factor()));
}

int DpiScale::DeScale(int pixels)
{
    return static_cast<int>(std::lround(pixels / factor()));
}

} // namespace zv
