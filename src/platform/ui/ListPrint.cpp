#include "platform/ui/ListPrint.h"

#include "platform/os/FileSystem.h"
#include "platform/runtime/Value.h"
#include "platform/services/Files.h"
#include "platform/services/TempFiles.h"
#include "platform/ui/Bitmapa.h"
#include "platform/ui/Browser.h"
#include "platform/ui/Gui.h"

#include <algorithm>
#include <atomic>

namespace zv {
namespace {

// The text printed for a cell: a picture, which the PDF does not draw, as a
// mark that says what it shows (a tick, a cross, a file); the empty picture
// as nothing; any other value as the list shows it.
std::string printedCell(const Value &value)
{
    const auto picture = value.objectAs<Bitmapa>();
    if (!picture)
        return cellText(value);
    switch (picture->nIkona) {
    case 0: return {};
    case 9: return "\u2713";  // the tick
    case 24: return "\u2717"; // the cross
    case 6: return "\u25A4";  // a row's file (a sheet: its column is two characters wide)
    default: return "*";
    }
}

} // namespace

Result<std::string> printDocument(const PrintedList &document, const std::string &name)
{
    static std::atomic<int> counter{0};
    const std::string folder = privateTempFolder("druk-" + std::to_string(++counter));
    if (folder.empty())
        return privateTempFolderRefused();
    const std::string fileName = safeFileName(name.empty() ? "Lista" : name);
    const std::string file = folder + "/" + fileName + ".pdf";
    if (Status written = os::replaceFileAtomically(file, listToPdf(document)); !written)
        return written;
    PrintRequest request;
    request.title = document.title.empty() ? fileName : document.title;
    request.files.push_back({file, document.landscape});
    if (Result<PrintOutcome> printed = gui().frontEnd().print(request); !printed)
        return printed.status();
    return file;
}

Result<std::string> printList(Browser &browser, const std::string &title,
                              std::vector<std::pair<std::string, std::string>> details)
{
    PrintedList list;
    list.title = title;
    list.details = std::move(details);
    list.headings = browser.headings();
    for (const std::string &heading : list.headings)
        list.widths.push_back(std::max<int>(static_cast<int>(heading.size()), 10));
    for (int row = 1; row <= browser.rowCount(); ++row) {
        std::vector<std::string> cells;
        for (const Value &value : browser.rowValues(row))
            cells.push_back(printedCell(value));
        list.rows.push_back(std::move(cells));
    }
    for (std::size_t c = 0; c < list.widths.size() && c < browser.columnWidths().size(); ++c)
        list.widths[c] = std::max(browser.columnWidths()[c], 1);
    list.landscape = !fitsUpright(list);
    return printDocument(list, title);
}

} // namespace zv
