// Postcode field ("NN-NNN" for a Polish address; an address abroad may hold
// another form, which waliduj then reports). It finds the tax office of the
// postcode it holds.
#pragma once

#include "platform/libs/core/fields/PoleSprawdzane.h"

namespace zv {

class PoleUrzeduSkarbowego;

class PoleKodu : public PoleSprawdzane {
public:
    PoleKodu(Widget *parent, Point pos, Size size = {60, 20});
    std::string_view className() const override { return "POLEKODU"; }
    std::string_view kindName() const override { return "Kod pocztowy"; }
    std::string problem() const override;

    // Sets the office of this postcode into `office`; an unknown postcode, or
    // one that several offices share, leaves it as it is. True when set.
    bool aktualizujUrzadSkarbowy(PoleUrzeduSkarbowego &office) const;
};

} // namespace zv
