// Starting the desktop front-end. Qt needs a display: an X or Wayland
// session, or a platform named in QT_QPA_PLATFORM (offscreen, say).
#pragma once

#include "platform/ui/FrontEnd.h"

#include <memory>
#include <string>

namespace zv::qt {

// Why no desktop window can open here; "" when one can.
std::string whyNoDisplay();
// How to start the program where there is no display.
std::string howToStartWithoutDisplay();
// Makes the QApplication and the front-end that owns it; nullptr (and
// `why` says it) when there is no display.
std::unique_ptr<FrontEnd> startDesktop(int &argc, char **argv, std::string &why);

} // namespace zv::qt
