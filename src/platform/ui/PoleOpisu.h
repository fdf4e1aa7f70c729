// A multi-line text field; read-only unless made editable.
#pragma once

#include "platform/ui/PoleTekstowe.h"

namespace zv {

class PoleOpisu : public PoleTekstowe {
public:
    // The three flags: editable, word wrap, vertical scroll bar.
    PoleOpisu(Widget *parent, Point pos, Size size = {}, bool editable = false, bool wrap = true,
              bool scroll = true);
    std::string_view className() const override { return "POLEOPISU"; }

    bool editable;
    bool wrap;
    bool scroll;

protected:
    bool userInput(const EventParam &value) override;
};

} // namespace zv
