#include "platform/ui/Bitmapa.h"

namespace zv {

const ClassInfo &Bitmapa::info()
{
    static const ClassInfo k = ClassBuilder<Bitmapa>("Bitmapa")
                                   .member("nIkona", &Bitmapa::nIkona)
                                   .member("nSkala", &Bitmapa::nSkala)
                                   .build();
    return k;
}

} // namespace zv
