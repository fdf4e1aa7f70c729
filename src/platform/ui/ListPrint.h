// Printing a list: its rows go to a PDF file (A4, the list's headings on
// every page) that the front-end sends to the printer the user picks.
#pragma once

#include "platform/runtime/Status.h"

#include <string>
#include <vector>

namespace zv {

class Browser;

struct PrintedList {
    std::string title;
    std::vector<std::string> headings;
    std::vector<int> widths; // in characters, one per column
    std::vector<std::vector<std::string>> rows;
};

// The PDF document of a list (PDF 1.4, Helvetica with the Polish letters of
// code page 1250).
std::string listToPdf(const PrintedList &list);
// Writes the document to "<name>.pdf" in a folder of its own under the
// temporary folder and asks the front-end to print it: the PDF's path (also
// when the user cancelled the print dialog), or why it could not be printed.
Result<std::string> printDocument(const PrintedList &document, const std::string &name);
// Prints the browser's rows under `title` as above.
Result<std::string> printList(Browser &browser, const std::string &title);

} // namespace zv
