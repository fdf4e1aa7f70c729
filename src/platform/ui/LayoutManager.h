// Layout helpers: the size a window should take for a preferred and a
// minimum size on this screen, the position right after a control on its
// row, and the DPI scaling of pixel sizes.
#pragma once

#include "platform/ui/Geometry.h"

namespace zv {

class Widget;

class LayoutManager {
public:
    // The preferred size, scaled, when the screen has room for it; otherwise
    // as much of the screen as there is, but never below the minimum.
    static Size recommendedSize(Size preferred, Size minimum);
    // Right after `control` on its row, with the usual 5-pixel gap; a
    // control given no width takes the front-end's natural one.
    static Point flowPos(const Widget &control);
    // The work area of the screen the front-end reports (default 1920 x 1040).
    static Size screen();
    static void setScreen(Size size);
};

// The program's own scaling of pixel sizes and the system's display
// scaling, as factors (1 is 100 %). Both are 1 unless a front-end says
// otherwise or the run names a scaling file in ZV_SKALOWANIE:
//   [Skalowanie]
//   System=125      the system's scaling in percent
//   Program=100     the program's own scaling in percent
class DpiScale {
public:
    static double factor();
    static void setFactor(double factor);
    static double SystemScale();
    static void setSystemScale(double factor);
    static int Scale(int pixels);
    static int DeScale(int pixels);
};

} // namespace zv
