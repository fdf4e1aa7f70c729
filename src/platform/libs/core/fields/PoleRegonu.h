// REGON field: 9 or 14 digits with their check digit.
#pragma once

#include "platform/libs/core/fields/PoleSprawdzane.h"

namespace zv {

class PoleRegonu : public PoleSprawdzane {
public:
    PoleRegonu(Widget *parent, Point pos, Size size = {130, 20});
    std::string_view className() const override { return "POLEREGONU"; }
    std::string_view kindName() const override { return "REGON"; }
    std::string problem() const override;
};

} // namespace zv
