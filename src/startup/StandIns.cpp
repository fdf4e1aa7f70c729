#include "startup/StandIns.h"

namespace zv {

double systemScale()
{
    return 1.0;
}

double programScalePercent()
{
    return 100.0;
}

} // namespace zv
