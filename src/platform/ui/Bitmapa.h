// BITMAPA(): a picture of the program's icon set, by icon number and the
// scale it is drawn at. Icon 0 is the empty picture.
#pragma once

#include "platform/runtime/Object.h"

namespace zv {

class Bitmapa : public Object {
public:
    Bitmapa() = default;
    Bitmapa(int icon, Decimal scale) : nIkona(icon), nSkala(scale) {}

    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }

    long nIkona = 0;
    Decimal nSkala = 1;
};

} // namespace zv
