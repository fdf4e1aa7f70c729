// ILN/GLN field: a 13-digit location number with its EAN check digit.
#pragma once

#include "platform/libs/core/fields/PoleSprawdzane.h"

namespace zv {

class PoleIln : public PoleSprawdzane {
public:
    PoleIln(Widget *parent, Point pos, Size size = {200, 20});
    std::string_view className() const override { return "POLEILN"; }
    std::string_view kindName() const override { return "ILN/GLN"; }
    std::string problem() const override;
};

} // namespace zv
