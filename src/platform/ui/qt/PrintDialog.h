// Printing on the desktop: Qt's print dialog chooses the printer, copies,
// pages and sides; the files then go to the system's print service as one
// job. "Print to file" keeps a copy of the documents: a single one in the
// file named, several in a folder the user picks, each under its own name.
// Without any printer the user is told so and offered the file choice.
#pragma once

#include "platform/ui/FrontEnd.h"

#include <functional>

class QWidget;

namespace zv::qt {

// The front-end's message box: the question asked, the user's answer.
using AskUser = std::function<Answer(const Message &)>;

// Shows the print dialog over `owner` and waits. The failures it reports
// say in Polish what went wrong and what to do.
Result<PrintOutcome> printWithDialog(const PrintRequest &request, QWidget *owner, const AskUser &ask);

} // namespace zv::qt
