// Endpoint field: the company's address in the electronic invoice exchange,
// a text of up to 50 characters taken as it is.
#pragma once

#include "platform/ui/PoleTekstowe.h"

namespace zv {

class PoleEndpoint : public PoleTekstowe {
public:
    PoleEndpoint(Widget *parent, Point pos, Size size = {200, 20}, int maxLength = 50)
        : PoleTekstowe(parent, pos, size, maxLength)
    {}
    std::string_view className() const override { return "POLEENDPOINT"; }
};

} // namespace zv
