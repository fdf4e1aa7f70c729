#include "startup/Globals.h"

#include "platform/libs/appframe/Aplikacja.h"
#include "platform/libs/company/Firma.h"
#include "platform/libs/core/Network.h"
#include "platform/libs/core/login/Logowanie.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Process.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/Files.h"
#include "platform/services/Registry.h"
#include "platform/ui/Bitmapa.h"
#include "startup/Biuro.h"
#include "startup/StartRules.h"

namespace zv {
namespace {

Array texts(std::initializer_list<const char *> items)
{
    Array a;
    for (const char *item : items)
        a.emplace_back(item);
    return a;
}

Array repeated(Value v, int count)
{
    return Array(static_cast<std::size_t>(count), v);
}

Value picture(int icon, const char *scale)
{
    return std::make_shared<Bitmapa>(icon, *Decimal::parse(scale));
}

bool cloudMode(const Globals &g)
{
    auto app = g.objectAs<Aplikacja>("oApp");
    return app && app->Parametr("-c");
}

} // namespace

void declareRunFlags(Globals &g)
{
    g.declare("oInstrukcja", Value());
    g.declare("gFirma", "");
    g.declare("gFirmaZrodlo", "");
    g.declare("gFirmaZrodloParametr", "");
    g.declare("lFirmaMozeBycIstniejacaLokalna", false);
    g.declare("lPominCheckInFirmy", false);
    g.declare("lNiepowodzenie", true);
    g.declare("cNiepowodzenie", "");
    g.declare("lTrybTestowania", false);
}

Folders foldersFromGlobals(const Globals &g)
{
    Folders f;
    f.KatalogProgramu = g.text("KatalogProgramu");
    f.KatalogBiura = g.text("KatalogBiura");
    f.KatalogKorzenia = g.text("KatalogKorzenia");
    f.KatalogCore = g.text("KatalogCore");
    f.KatalogDanych = g.text("KatalogDanych");
    return f;
}

void storeFolders(Globals &g, const Folders &f)
{
    g.set("KatalogProgramu", f.KatalogProgramu);
    g.set("KatalogBiura", f.KatalogBiura);
    g.set("KatalogKorzenia", f.KatalogKorzenia);
    g.set("KatalogCore", f.KatalogCore);
    g.set("KatalogDanych", f.KatalogDanych);
}

void setWorkingYear(Globals &g, int year)
{
    g.set("RokKsiegowy", year);
    g.set("KatalogDanych", yearFolder(g.text("KatalogKorzenia"), year));
}

void ODSWIEZSCIEZKI()
{
    Globals &g = globals();
    FolderMode mode;
    mode.network = SIEC().wersjaSieciowa;
    mode.serwer = LOGOWANIE().cSerwer;
    mode.cloud = cloudMode(g);
    mode.gFirma = g.text("gFirma");
    // Office mode: the office class sets the office folder and, for a
    // folder source, the data root.
    const OfficeFolderRule officeRule = [&g](Folders &folders) {
        storeFolders(g, folders);
        Biuro::odswiezSciezki();
        folders.KatalogBiura = g.text("KatalogBiura");
        folders.KatalogKorzenia = g.text("KatalogKorzenia");
    };
    Folders f = refreshFolders(foldersFromGlobals(g), mode, officeRule);
    storeFolders(g, f);
    // A folder that cannot be made is recorded here: its users fail in
    // their own way, each with its own message.
    reportDroppedFailure(os::makeFolders(f.KatalogBiura));
}

void REJESTRUJ()
{
    Globals &g = globals();
    const std::string programFolder = g.text("KatalogProgramu");
    if (!os::fileExists(subfolder(programFolder, kExecutableName))) {
        const std::string instPath =
            text::trim(QUERYREGISTRY(HKEY_CURRENT_USER, "Software\\Zelvora Vintrel\\", "InstPath"));
        // The registry value is taken only when it names an existing folder
        // that can be made current; otherwise everything stays relative to
        // the starting folder.
        if (!instPath.empty() && os::folderExists(instPath) && os::changeCurrentFolder(instPath).isOk())
            g.set("KatalogProgramu", instPath);
    }
    ODSWIEZSCIEZKI();
}

void DEFINICJE()
{
    Globals &g = globals();
    g.declare("GOkno");
    g.declare("MiesiacE", texts({"Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec", "Lipiec",
                                 "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"}));
    g.declare("KWARTALY", texts({"Kwartał I", "Kwartał II", "Kwartał III", "Kwartał IV"}));
    g.declare("POLOWY_ROKU", texts({"I połowa roku", "II połowa roku"}));
    g.declare("LICZBY_RZYMSKIE",
              texts({"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"}));
    g.declare("KatalogProgramu", CURDIREX());
    g.declare("KatalogBiura", "");
    g.declare("BiuroNaLokalnejKopiiDanych", false);
    g.declare("KatalogKorzenia", "");
    g.declare("KatalogCore", "");
    g.declare("KatalogDanych", "");
    ODSWIEZSCIEZKI();
    g.declare("TypNumeracji", 0);
    g.declare("NumeracjaMiesiaca", repeated(1, 12));
    g.declare("cKontrahentIncydentalny", "#");
    g.declare("cKontrahentAnonimowy", "#");
    g.declare("cKontrahentBrak", "#");
    g.declare("Firma", "");
    g.declare("FirmaPelna", "");
    g.declare("RodzajDzialalnosci", "");
    g.declare("MiesiacKsiegowy", 1);
    g.declare("RokKsiegowy", today().year());
    g.declare("Ryczalt", false);
    g.declare("WVat", true);
    g.declare("aWVat", Array{});
    g.declare("RejestryNVat", false);
    g.declare("Vat_Kw", repeated(false, 4));
    g.declare("Vat_UE_Kw", repeated(false, 4));
    g.declare("Ryczalt_KW", repeated(false, 4));
    g.declare("CzyOdliczacKwoteWolna", false);
    g.declare("CzyUlgaDlaKlasySredniej", false);
    g.declare("CzyUlgaDlaSeniorowLubRodzin4", false);
    g.declare("oFirma", std::make_shared<Firma>());
    g.declare("oUstawieniaFirmy", std::make_shared<UstawieniaFirmy>());
    g.declare("Opcje");
    g.declare("WdgBitmapYes", picture(9, "0.75"));
    g.declare("WdgBitmapNo", std::make_shared<Bitmapa>());
    g.declare("WdgBitmapCross", picture(24, "0.75"));
    g.declare("WdgBitmapLock", picture(127, "0.75"));
    g.declare("WdgBitmapPaperClip", picture(166, "0.75"));
    g.declare("WdgBitmapKsef", picture(140, "0.5"));
    g.declare("WdgBitmapKsefPaperClip", picture(186, "0.5"));
    g.declare("WdgBitmapKsefOffline", picture(142, "0.5"));
    g.declare("WdgBitmapCalculator", picture(20, "0.75"));
    g.declare("WdgBitmapCalendar", picture(1, "0.75"));
    g.declare("oSqlManager");
}

} // namespace zv
