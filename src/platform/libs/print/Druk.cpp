#include "platform/libs/print/Druk.h"

#include "platform/os/FileSystem.h"
#include "platform/runtime/Globals.h"
#include "platform/runtime/PolishNumber.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/Files.h"
#include "platform/services/PdfPassword.h"
#include "platform/services/TempFiles.h"
#include "platform/ui/Gui.h"

#include <set>

namespace zv {

void declarePrintGlobals()
{
    Globals &g = globals();
    auto declare = [&g](std::string_view name, Value value) {
        if (!g.exists(name))
            g.declare(name, std::move(value));
    };
    declare("lDrukPDFAutomatyczny", false);
    declare("cDrukPDFAutomatyczny", "");
    declare("cDrukPDFHaslo", "");
    declare("cDrukPDFNazwaPliku", "");
    declare("WymusWydrukDoPlikuPDF", Value());
    declare("DrukarkaOrientacja", 0);
    declare("DrukarkaWszystkie", true);
    declare("DrukarkaNieparzyste", true);
    declare("DrukarkaParzyste", true);
    declare("DrukarkaStrony", "");
    declare("DrukarkaPDFPrefiks", "");
    declare("lDrukPDFWyslijInformujOstanieWysylki", true);
    // The password of the files being printed: no macro text reads it.
    g.setMacroAccess("cDrukPDFHaslo", MacroAccess::None);
}

std::string PRZYGOTUJNAZWEPLIKU(std::string_view text)
{
    return safeFileName(text);
}

std::string ZLOTY(const Decimal &amount)
{
    return polishNumber(amount, 2);
}

namespace {

// The files written since the present series of automatic printouts began.
std::set<std::string> &seria()
{
    static std::set<std::string> written;
    return written;
}

// A name no printout of the series has taken yet: "<name>.pdf", then
// "<name> (2).pdf", ... Two printouts of one name (an original and its
// correction) keep a file each.
std::string wolnaNazwa(const std::string &folder, const std::string &fileName)
{
    const std::string stem = fileName.substr(0, fileName.size() - 4);
    std::string path = folder + "/" + fileName;
    for (int n = 2; seria().count(path) > 0; ++n)
        path = folder + "/" + stem + " (" + std::to_string(n) + ").pdf";
    seria().insert(path);
    return path;
}

} // namespace

void zacznijSerieDrukowPDF()
{
    seria().clear();
}

Result<std::string> drukujDokument(const PrintedList &document, const std::string &name)
{
    declarePrintGlobals();
    Globals &g = globals();
    if (!g.logical("lDrukPDFAutomatyczny")) {
        // Printing by hand: the user picks the printer.
        return printDocument(document, PRZYGOTUJNAZWEPLIKU(name.empty() ? "Wydruk" : name));
    }
    g.set("cDrukPDFNazwaPliku", "");
    const Value &forced = g.get("WymusWydrukDoPlikuPDF");
    std::string fileName = forced.isText() && !text::isBlank(forced.asText()) ? forced.asText() : name;
    fileName = PRZYGOTUJNAZWEPLIKU(fileName.empty() ? "Wydruk" : fileName);
    if (!(fileName.size() >= 4 && text::lower(fileName.substr(fileName.size() - 4)) == ".pdf"))
        fileName += ".pdf";
    const std::string folder = g.text("cDrukPDFAutomatyczny");
    if (Status made = os::makeFolders(folder); !made)
        return made;
    Result<std::string> pdf = encryptPdf(listToPdf(document), g.text("cDrukPDFHaslo"));
    if (!pdf)
        return pdf.status();
    const std::string path = wolnaNazwa(folder, fileName);
    if (Status written = os::replaceFileAtomically(path, *pdf); !written)
        return written;
    g.set("cDrukPDFNazwaPliku", path);
    return path;
}

Status DRUKUJPLIKI(const std::vector<PlikDoDruku> &files, const std::string &title)
{
    PrintRequest request;
    request.title = title;
    for (const auto &[path, orientation] : files) {
        if (!os::fileExists(path))
            return Status::notFound(path + ": no such file to print");
        request.files.push_back({path, orientation != 0});
    }
    if (request.files.empty())
        return Status::ok();
    Result<PrintOutcome> printed = gui().frontEnd().print(request);
    return printed ? Status::ok() : printed.status();
}

} // namespace zv
