// The start-up's own minimal forms of what later subsystems provide: a main
// window that ends the main loop when it is closed, a first-start dialog
// with its three results, and the hooks that do nothing until their
// subsystem is there. Each is replaced by setting its hook.
#pragma once

#include "platform/ui/Window.h"

namespace zv {

struct StartHooks;

// The main window: the program's name as title; closing it posts the quit
// event to itself, which ends the main loop.
class MainWindowStandIn : public Window {
public:
    explicit MainWindowStandIn(std::string title);

protected:
    void closeRequested() override;
};

// The first-start dialog: "Nowa firma" (1), "   Mam archiwum" (2), and
// "Zamknij" or closing the window, which ends the program with exit code 1.
int firstStartStandIn();

// Fills every empty hook with the start-up's own form.
void completeHooks(StartHooks &hooks);

// Display scaling: the system's factor and the program's own percentage.
double systemScale();
double programScalePercent();
// Opens the options editor at a page; returns at once.
void openOptionsEditor(const std::string &page);

} // namespace zv
