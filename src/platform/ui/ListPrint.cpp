#include "platform/ui/ListPrint.h"

#include "platform/os/FileSystem.h"
#include "platform/services/Files.h"
#include "platform/services/TempFiles.h"
#include "platform/ui/Browser.h"
#include "platform/ui/Gui.h"

#include <algorithm>
#include <atomic>

namespace zv {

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
    request.files.push_back({file, false});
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
    for (int row = 1; row <= browser.rowCount(); ++row)
        list.rows.push_back(browser.rowTexts(row));
    for (std::size_t c = 0; c < list.widths.size() && c < browser.columnWidths().size(); ++c)
        list.widths[c] = std::max(browser.columnWidths()[c], 1);
    return printDocument(list, title);
}

} // namespace zv
