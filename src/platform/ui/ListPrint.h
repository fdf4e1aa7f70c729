// Printing a list: its rows go to a PDF file (A4, the list's headings on
// every page) that the front-end opens in the desktop's viewer.
#pragma once

#include "platform/runtime/Status.h"
#include "platform/services/PdfDocument.h"

#include <string>
#include <vector>

namespace zv {

class Browser;

// Writes the browser's rows, under the title and the label/value lines, to
// "<title>.pdf" in a folder of its own inside the program's private temporary
// folder and asks the front-end to open it; the path, or why not.
Result<std::string> printList(Browser &browser, const std::string &title,
                              std::vector<std::pair<std::string, std::string>> details = {});

} // namespace zv
