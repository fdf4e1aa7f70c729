#include "platform/libs/appframe/Aplikacja.h"
#include "platform/libs/appframe/AppFrame.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/libs/core/Network.h"
#include "platform/libs/core/login/Logowanie.h"
#include "platform/libs/help/Pomoc.h"
#include "platform/libs/modules/Modules.h"
#include "platform/libs/officelink/FtpsClient.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Session.h"
#include "platform/services/Ustawienia.h"
#include "platform/ui/Messages.h"
#include "startup/ArchiwumWChmurze.h"
#include "startup/Biuro.h"
#include "startup/DataRootJoin.h"
#include "startup/Globals.h"
#include "startup/Main.h"
#include "startup/Recovery.h"
#include "startup/ServerTablesCheck.h"
#include "startup/StartupState.h"

namespace zv {
namespace {

constexpr const char *kControlTable = "Kontrola.dbf";

// A damaged options file leaves the defaults in force and is never
// overwritten by them; the user learns why the options are not theirs.
void loadOptions(Opcje &opcje)
{
    if (Status status = opcje.wczytaj(); !status) {
        Diagnostyka::instance()->raportujBlad(RuntimeError(opcje.filePath() + ": " + status.toString()));
        NIEPOWODZENIE("Nie można odczytać opcji programu z pliku " + opcje.filePath() + " (" +
                      status.message() + "). Program pracuje na ustawieniach domyślnych, a plik nie " +
                      "zostanie zmieniony.");
        return;
    }
    if (!opcje.unreadableValues().empty()) {
        std::string text = "Nie można odczytać okresu pracy z pliku opcji " + opcje.filePath() + ":";
        for (const std::string &line : opcje.unreadableValues())
            text += "\r\n" + line;
        NIEPOWODZENIE(text);
    }
}

// Settings stores that cannot be read are named once at start; the program
// goes on without them and never saves over them.
void tellUnreadableSettings()
{
    const std::vector<std::string> lines = unreadableSettingsStores();
    if (lines.empty())
        return;
    std::string text = "Nie można odczytać ustawień programu:";
    for (const std::string &line : lines)
        text += "\r\n" + line;
    NIEPOWODZENIE(text + "\r\nProgram pracuje bez tych ustawień, a plików, których nie można odczytać, nie "
                         "zmienia.");
}

bool lockTaken()
{
    return startupState().instanceLock.isHeld();
}

std::string controlTablePath()
{
    return globals().text("KatalogKorzenia") + kControlTable;
}

// A start refused here after an office check-out: nothing was worked on,
// so the lock it wrote goes (every start anywhere would be asked about it).
[[noreturn]] void refuseStart(const std::string &message)
{
    Biuro::releaseRefusedCheckOut();
    BLADKRYTYCZNY(message);
}

} // namespace

void INICJALIZACJALOCK()
{
    Globals &g = globals();
    const std::string root = g.text("KatalogKorzenia");
    if (!os::fileExists(controlTablePath())) {
        (void)os::makeFolders(root);
        const std::string control = g.text("KatalogCore") + "Baza Danych/Szablon/" + kControlTable;
        if (Status copied = os::copyFile(control, controlTablePath()); !copied && os::fileExists(control)) {
            runningApplication().ZakonczLadowanie();
            refuseStart("Nie można utworzyć pliku \"Kontrola.dbf\" w katalogu " + root + ": " +
                        copied.message());
        }
    }
    if (!os::fileExists(controlTablePath())) {
        runningApplication().ZakonczLadowanie();
        refuseStart("Program nie odnalazł pliku \"Kontrola\" w katalogu " + root);
    }
    auto lock = InstanceLock::acquire(controlTablePath());
    if (!lock) {
        runningApplication().ZakonczLadowanie();
        // A file that is there but is no table is damaged, not missing.
        if (lock.status().kind() == Status::Kind::Corruption)
            refuseStart("Plik \"Kontrola.dbf\" w katalogu " + root + " jest uszkodzony (" +
                        lock.status().message() + "). Program nie może pracować na tych danych.");
        // A file that is there but cannot be opened (no right to write it,
        // a disk error) is told with its reason, not as missing.
        if (lock.status().kind() == Status::Kind::NotFound)
            refuseStart("Program nie odnalazł pliku \"Kontrola\" w katalogu " + root);
        if (lock.status().kind() != Status::Kind::Busy)
            refuseStart("Nie można otworzyć pliku \"Kontrola.dbf\" w katalogu " + root + " (" +
                        lock.status().message() + "). Program nie może pracować na tych danych.");
        // Another instance works in the data root: what it took out stays.
        const bool server = os::fileExists(subfolder(g.text("KatalogProgramu"), "DataServer"));
        BLADKRYTYCZNY(server ? "Program lub serwer aplikacji został już uruchomiony."
                             : "Program został już uruchomiony.");
    }
    startupState().instanceLock = std::move(*lock);
    // No other instance can be working in the data root now.
    finishInterruptedWork(root);
}

void INICJALIZACJA(std::string &p1, std::string &p2)
{
    Globals &g = globals();
    Aplikacja &application = runningApplication();
    (void)p1;

    declareRunFlags(g);
    if (application.Parametr("-t"))
        g.set("lTrybTestowania", true);
    if (application.Parametr("-d"))
        Diagnostyka::instance()->wlaczona = true;
    application.SprawdzWymagania();

    DEFINICJE();
    REJESTRUJ();
    // The trace goes to the data root's diagnostics folder; lines written
    // before are kept and come first.
    if (Diagnostyka::instance()->wlaczona)
        (void)Diagnostyka::instance()->setFile(Diagnostyka::defaultFile(g.text("KatalogKorzenia")));
    if (application.Parametr("-i"))
        g.set("lFirmaMozeBycIstniejacaLokalna", true);

    initialisePortalVariables();

    if (application.Parametr("-f")) {
        if (Diagnostyka::instance()->wlaczona)
            Diagnostyka::instance()->trace("zapamietaj firme parametr: " + withoutCredentials(p2));
        g.set("gFirmaZrodloParametr", p2);
        const Value *useLocal = g.find("lFirmaMozeBycIstniejacaLokalna");
        Biuro::checkOut(p2, useLocal && useLocal->isLogical() && useLocal->asLogical());
    } else if (application.Parametr("-c")) {
        ArchiwumWChmurze::checkOut();
    }

    const bool cloud = application.Parametr("-c");
    if (!SIEC().wersjaSieciowa && !cloud && os::fileExists(controlTablePath()) && !lockTaken())
        INICJALIZACJALOCK();

    g.set("oInstrukcja", std::make_shared<Instrukcja>());
    initialiseLibraryVariables();

    auto opcje = g.objectAs<Opcje>("Opcje");
    if (g.text("gFirma").empty())
        opcje->sql.wczytaj();

    for (const char *folder : {"Dane", "Raporty", "Core/ZV/Ustawienia", "Uaktualnienie"})
        (void)os::makeFolders(subfolder(g.text("KatalogProgramu"), folder));
    tellUnreadableSettings();
    PoziomZabezpieczen::inicjalizacja();

    if (!SIEC().wersjaSieciowa && !lockTaken())
        INICJALIZACJALOCK();

    if (SIEC().wersjaSieciowa) {
        application.ustawNapisLadowania("Trwa sprawdzanie czy dostępna jest nowsza wersja");
        SPRAWDZWERSJEPRZYURUCHOMIENIU();
        application.ustawNapisLadowania("");
        LOGOWANIE().oknoLogowania();
        if (cloud) {
            // The share the login chose takes precedence over the local
            // copy: the whole check-out is repeated there.
            ODSWIEZSCIEZKI();
            applyPreferredTableEngine(opcje->compoundDBE());
            ArchiwumWChmurze::checkOut();
            if (!lockTaken())
                INICJALIZACJALOCK();
        } else if (SIEC().wersjaSieciowa) {
            // The share chosen at the login holds the data root from now on;
            // a restore or a move of the tables under way there is waited for.
            ODSWIEZSCIEZKI();
            joinDataRoot();
            finishRestoreOnShare(g.text("KatalogKorzenia"));
            // Other workstations may be at work there: only the years whose
            // creator died are taken up.
            finishInterruptedYearCreations(g.text("KatalogKorzenia"));
            finishInterruptedYearRemovals(g.text("KatalogKorzenia"), true);
            loadOptions(*opcje);
            opcje->sql.wczytaj();
            if (!SIEC().wersjaSieciowa && os::fileExists(controlTablePath()) && !lockTaken())
                INICJALIZACJALOCK();
        } else {
            NIEPOWODZENIE("Nieprawidłowy stan po zalogowaniu");
            APPQUIT(1);
        }
    } else {
        loadOptions(*opcje);
        applyPreferredTableEngine(opcje->compoundDBE());
    }
    // The query layer and the data dictionary work on every engine of the
    // table layer alike: nothing to bind here.

    // With the SQL settings loaded: a workstation whose settings miss the
    // tables the data root keeps on the server stops before it reads their
    // copies; a restore cut short before the server took its tables is
    // finished before anything reads them.
    if (lockTaken() || SIEC().wersjaSieciowa) {
        stopOnCopiesOfServerTables();
        finishRestoreOnServer(g.text("KatalogKorzenia"));
    }
}

} // namespace zv
