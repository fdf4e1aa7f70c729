// Insurance title code field: six digits, the title's four, the right to a
// pension (0 to 2) and the disability degree (0 to 3), "051000" say.
#pragma once

#include "platform/libs/core/fields/PoleSprawdzane.h"

namespace zv {

class PoleKoduTytuluUbezpieczenia : public PoleSprawdzane {
public:
    PoleKoduTytuluUbezpieczenia(Widget *parent, Point pos, Size size = {60, 20});
    std::string_view className() const override { return "POLEKODUTYTULUUBEZPIECZENIA"; }
    std::string_view kindName() const override { return "Kod tytułu ubezpieczenia"; }
    std::string problem() const override;
};

} // namespace zv
