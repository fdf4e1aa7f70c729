// A text field that holds only the characters it is given ("0123456789" for
// a PESEL): a text with any other character leaves the field as it was.
#pragma once

#include "platform/libs/core/fields/PoleSprawdzane.h"

namespace zv {

class PoleWybiorcze : public PoleSprawdzane {
public:
    PoleWybiorcze(Widget *parent, Point pos, Size size, int maxLength, std::string allowed)
        : PoleSprawdzane(parent, pos, size, maxLength, std::move(allowed))
    {}
    std::string_view className() const override { return "POLEWYBIORCZE"; }
};

} // namespace zv
