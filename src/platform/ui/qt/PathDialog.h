// The file and folder choosers of the desktop front-end: Qt's file dialog,
// with the program's own Polish captions.
#pragma once

#include "platform/ui/FrontEnd.h"

class QWidget;

namespace zv::qt {

// Shows the chooser over `owner` and waits: the absolute path chosen, or
// nothing when the user cancelled.
std::optional<std::string> choosePath(const PathRequest &request, QWidget *owner);

} // namespace zv::qt
