// The button frame of a list window: a row of buttons along the bottom of
// the drawing area, each with a caption, an icon, a help topic and an action,
// and usually a function key.
#pragma once

#include "platform/ui/PrzyciskZIkona.h"

#include <functional>
#include <vector>

namespace zv {

class RamkaPrzyciskow : public Widget {
public:
    explicit RamkaPrzyciskow(Widget *parent);
    std::string_view className() const override { return "RAMKAPRZYCISKOW"; }

    PrzyciskZIkona *dodaj(std::string caption, int icon, int helpTopic, std::function<void()> action);
    // Gives the button added last a function key (65536 plus the virtual key).
    void skrotKlawiszowy(int key);
    // Lays the buttons out in a row from the left, `count` per row (0: all).
    void rozmiesc(int count = 0);
    // The buttons, first to last.
    std::vector<PrzyciskZIkona *> Przycisk;
};

} // namespace zv
