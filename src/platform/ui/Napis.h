// A label: a text at a position.
#pragma once

#include "platform/ui/Widget.h"

namespace zv {

class Napis : public Widget {
public:
    Napis(Widget *parent, Point pos, std::string text, Size size = {});
    std::string_view className() const override { return "NAPIS"; }
};

} // namespace zv
