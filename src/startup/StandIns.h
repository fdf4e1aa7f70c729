// Display scaling, until the core library's scaling service is there.
#pragma once

namespace zv {

// Display scaling: the system's factor and the program's own percentage.
double systemScale();
double programScalePercent();

} // namespace zv
