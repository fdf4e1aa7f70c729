// The program's own main window in GOkno, made as the start makes it
// (created, not shown), for tests of what counts its windows or asks it to
// refresh its title and labels.
#pragma once

#include "platform/ui/Gui.h"
#include "shell/Okno.h"

#include <memory>

namespace zv::testing {

inline std::shared_ptr<Okno> openMainWindow()
{
    auto okno = gui().open<Okno>(false);
    Okno::ustawGlowne(okno);
    okno->Create();
    return okno;
}

// A window of the program open beside the main window: what the close-all
// questions count and close.
class OtherWindow : public Window {
public:
    OtherWindow() : Window(Size{300, 200}, "Inne okno") {}
};

inline std::shared_ptr<Window> openOtherWindow()
{
    auto window = gui().open<OtherWindow>();
    window->show();
    return window;
}

} // namespace zv::testing
