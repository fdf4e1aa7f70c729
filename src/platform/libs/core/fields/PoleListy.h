// Base of the pickers whose value is the text chosen (country, voivodeship,
// tax office). A text set from code that names an item, letter case aside,
// becomes that item; any other text is kept and shown as it is, so a stored
// value the list does not know survives loading and saving.
#pragma once

#include "platform/ui/PoleZwijane.h"

#include <string>
#include <vector>

namespace zv {

class PoleListy : public PoleZwijane {
public:
    PoleListy(Widget *parent, Point pos, Size size, const std::vector<std::string> &items);

    void ustawDana(const std::string &text);
    std::string pobierzDana() const { return pobierzZawartosc(); }
    bool brakWartosci() const;
};

} // namespace zv
