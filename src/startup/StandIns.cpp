#include "startup/StandIns.h"

#include "platform/ui/LayoutManager.h"

namespace zv {

double systemScale()
{
    return DpiScale::SystemScale();
}

double programScalePercent()
{
    return DpiScale::Scale(100);
}

} // namespace zv
