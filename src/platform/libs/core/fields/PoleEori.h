// EORI field: the customs number, a country code and up to 15 letters or
// digits.
#pragma once

#include "platform/libs/core/fields/PoleSprawdzane.h"

namespace zv {

class PoleEori : public PoleSprawdzane {
public:
    PoleEori(Widget *parent, Point pos, Size size = {120, 20});
    std::string_view className() const override { return "POLEEORI"; }
    std::string_view kindName() const override { return "EORI"; }
    std::string problem() const override;
};

} // namespace zv
