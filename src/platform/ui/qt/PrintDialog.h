// Printing on the desktop: Qt's print dialog chooses the printer, copies,
// pages and sides; the files then go to the system's print service as one
// job. "Print to file" keeps a copy of a single document.
#pragma once

#include "platform/ui/FrontEnd.h"

class QWidget;

namespace zv::qt {

// Shows the print dialog over `owner` and waits.
Result<PrintOutcome> printWithDialog(const PrintRequest &request, QWidget *owner);

} // namespace zv::qt
