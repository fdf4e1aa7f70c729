// E-mail field: one address, or several separated by ";" or ",".
#pragma once

#include "platform/libs/core/fields/PoleSprawdzane.h"

namespace zv {

class PoleEmail : public PoleSprawdzane {
public:
    PoleEmail(Widget *parent, Point pos, Size size = {300, 20}, int maxLength = 60);
    std::string_view className() const override { return "POLEEMAIL"; }
    std::string_view kindName() const override { return "E-mail"; }
    std::string problem() const override;
};

} // namespace zv
