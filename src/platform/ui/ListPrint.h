// Printing a list: its rows go to a PDF file (A4, the list's headings on
// every page) that the front-end sends to the printer the user picks.
#pragma once

#include "platform/runtime/Status.h"
#include "platform/services/PdfDocument.h"

#include <string>
#include <utility>
#include <vector>

namespace zv {

class Browser;

// Writes the document to "<name>.pdf" in a folder of its own inside the
// program's private temporary folder and asks the front-end to print it: the
// PDF's path (also when the user cancelled the print dialog), or why it could
// not be printed.
Result<std::string> printDocument(const PrintedList &document, const std::string &name);
// Prints the browser's rows under `title` and the label/value lines as above;
// a picture cell prints as a text mark (a tick, a cross, a sheet for a file).
Result<std::string> printList(Browser &browser, const std::string &title,
                              std::vector<std::pair<std::string, std::string>> details = {});

} // namespace zv
