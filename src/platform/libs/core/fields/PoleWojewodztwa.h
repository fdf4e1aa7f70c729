// Voivodeship picker: the value is the voivodeship's name ("mazowieckie").
#pragma once

#include "platform/libs/core/fields/PoleListy.h"

namespace zv {

class PoleWojewodztwa : public PoleListy {
public:
    PoleWojewodztwa(Widget *parent, Point pos, Size size = {200, 20});
    std::string_view className() const override { return "POLEWOJEWODZTWA"; }
};

} // namespace zv
