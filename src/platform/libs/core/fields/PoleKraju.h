// Country picker: the value is the country's name ("Polska").
#pragma once

#include "platform/libs/core/fields/PoleListy.h"

namespace zv {

class PoleKraju : public PoleListy {
public:
    PoleKraju(Widget *parent, Point pos, Size size = {180, 20});
    std::string_view className() const override { return "POLEKRAJU"; }
    // The ISO code of the chosen country, "" for a name the list lacks.
    std::string kodISO() const;
};

} // namespace zv
