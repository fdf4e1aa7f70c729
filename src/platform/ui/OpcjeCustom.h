// Base of an option row of the options editor: a container the editor
// places on a page and drives through the hooks, in this order: tworzPola
// (build at a height, answer the height for the next row), wczytaj (show
// the stored values), poprawnie (may the values be stored?), zapisz.
#pragma once

#include "platform/ui/WdgStaticScalable.h"

#include <string>

namespace zv {

class OpcjeCustom : public WdgStaticScalable {
public:
    OpcjeCustom(Widget *parent, Point pos = {}, Size size = {440, 30});
    std::string_view className() const override { return "OPCJECUSTOM"; }

    // Builds the row's controls with the top at `y`; the y for the next row.
    virtual int tworzPola(int y) { return y - 30; }
    virtual bool poprawnie() { return true; }
    virtual void wczytaj() {}
    virtual void zapisz() {}
    // Where the row's values live ("STATIC" for none of their own).
    virtual std::string scope() const { return "STATIC"; }
};

} // namespace zv
