// Containers: a panel (its content may be taller than the panel; arrange()
// makes all of it reachable by scrolling) and a group frame with a caption.
// Children are positioned relative to their container.
#pragma once

#include "platform/ui/Widget.h"

namespace zv {

class Panel : public Widget {
public:
    Panel(Widget *parent, Point pos, Size size);
    std::string_view className() const override { return "PANEL"; }
    // Measures the content after the controls exist; a content taller than
    // the panel scrolls, its top row shown first.
    void arrange();
    Size contentSize() const { return m_content; }
    bool scrolls() const { return m_content.height > currentSize().height; }

private:
    Size m_content;
};

class RamkaGrupujaca : public Widget {
public:
    RamkaGrupujaca(Widget *parent, Point pos, Size size, std::string caption);
    std::string_view className() const override { return "RAMKAGRUPUJACA"; }
};

} // namespace zv
