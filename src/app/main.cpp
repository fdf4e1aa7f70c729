// The zv executable: picks the front-end, puts the program's hooks together
// and runs the start sequence, which ends the process with its exit code.
#include "startup/Main.h"
#include "company/EdycjaFirmy.h"
#include "database/BackUp.h"
#include "database/DatabaseRunHost.h"
#include "database/Indeksowanie.h"
#include "partner_editor/EdycjaWspolnikow.h"
#include "partners/PlanWspolnikow.h"
#include "period_close/ZakonczOkres.h"
#include "platform/libs/accounting/Ksiegowe.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/libs/basics/DaneRoczne.h"
#include "platform/libs/core/Network.h"
#include "platform/libs/core/fields/FieldsPublicNames.h"
#include "platform/libs/fixedassets/BilansOtwarcia.h"
#include "platform/libs/help/Pomoc.h"
#include "platform/libs/ledgers/ZmienMiesiac.h"
#include "platform/libs/notes/OknoEdycjiNotatek.h"
#include "platform/libs/payroll/ZUSWspolnika.h"
#include "platform/libs/warehouse/Magazyn.h"
#include "platform/os/Clock.h"
#include "platform/runtime/Session.h"
#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"
#include "shell/Okno.h"
#include "shell/OpcjeArchiwum.h"
#include "shell/PierwszyStart.h"
#include "shell/PierwszyStartUslugi.h"
#include "shell/Skroty.h"
#include "startup/CommandLine.h"
#include "startup/Globals.h"
#include "startup/StandIns.h"
#include "startup/StartHooks.h"
#include "startup/WindowObject.h"
#include "years/NowyRok.h"
#include "years/PublicNamesYears.h"
#include "years/UslugiLat.h"

#include <cstdlib>
#include <iostream>

// The desktop front-end, when this build has it.
#ifdef ZV_WITH_QT
#include "platform/ui/qt/DesktopStart.h"
#endif

namespace {

// Exit code of a run whose front-end could not start or whose script could
// not go on; the program's own codes are 0 and 1.
constexpr int kFrontEndFailure = 2;

// The later subsystems as far as they are there; the start-up's own forms
// stand in for the rest.
void connectSubsystems(zv::StartHooks &hooks)
{
    using namespace zv;
    hooks.newMainWindow = [](const std::string &colour) -> std::shared_ptr<Window> {
        return gui().open<Okno>(false, colour);
    };
    hooks.createMainWindow = [](Window &window) {
        auto okno = std::static_pointer_cast<Okno>(window.shared_from_this());
        Okno::ustawGlowne(okno);
        okno->Create();
    };
    hooks.showMainWindow = [](Window &window) {
        auto &okno = static_cast<Okno &>(window);
        okno.Show();
        okno.zaladujPasekNarzedzi();
    };
    hooks.companyEditor = [] { return std::shared_ptr<Window>(EdycjaFirmy::otworz()); };
    hooks.partnerEditor = [](const std::string &title) {
        return std::shared_ptr<Window>(EdycjaWspolnikow::otworz(title));
    };
    hooks.createYear = [](int year, std::shared_ptr<Window> &editor) {
        NowyRok nowyRok;
        nowyRok.Rok = year;
        // A company that has the year before carries it over.
        if (DaneRoczne(globals().text("KatalogKorzenia")).pobierzOstatniRok(year - 1) == year - 1)
            nowyRok.RokPoprzedni = year - 1;
        const bool created = nowyRok.utworz();
        editor = nowyRok.oOkno;
        return created;
    };
    // A restore on an empty data root: no safety archive to offer, and a
    // cancel ends the program.
    hooks.restoreBackup = [] {
        auto restore = gui().open<BackDown>();
        if (!restore)
            return;
        restore->lPytajCzyPrzedPrzywroceniemUtworzycKopie = false;
        restore->bAnuluj = [] { APPQUIT(1); };
        restore->show();
        EVENTLOOP(*restore);
    };
    uslugiPowloki().kopiaBezpieczenstwa = [] {
        if (auto backup = gui().open<BackUp>())
            backup->show();
    };
    databaseRunHost().createYear = [](int year) {
        std::shared_ptr<Window> editor;
        return startHooks().createYear(year, editor);
    };
    hooks.databaseRun = [](bool quick) { Indeksowanie run(Value(), true, false, quick); };
    hooks.exitDatabaseRun = [] { Deindeksowanie run; };
    NowyRok::databaseRun = [](int year) { Indeksowanie run{Value(Decimal(year))}; };
    // The libraries that carry their data into a new year.
    uslugiLat().bilansOtwarcia = [] {
        const Status s = BILANSOTWARCIASRODKOWTRWALYCH(false);
        if (s.kind() == Status::Kind::Busy)
            POWIADOMIENIE("Rejestr środków trwałych nowego roku zawiera już środki - bilans otwarcia nie "
                          "został utworzony.");
        else if (!s)
            POWIADOMIENIE("Nie utworzono bilansu otwarcia środków trwałych: " + s.message());
    };
    uslugiLat().przeliczWspolnikow = [] {
        const PrzeliczenieWspolnikow done = ZUSWSPOLNIKA::przeliczWszystko();
        if (!done.zablokowane.empty())
            POWIADOMIENIE(
                "Składki " + std::to_string(done.zablokowane.size()) +
                " wspólników nie zostały przeliczone: dane są zablokowane przez innego użytkownika.");
    };
    NowyRok::companyEditor = [](const std::string &title, int mode) {
        return std::shared_ptr<Window>(EdycjaFirmy::otworz(title, mode));
    };
    // Open windows besides the main window.
    EdycjaFirmy::iloscOkien = [] {
        int count = 0;
        for (const auto &window : gui().windows()) {
            if (window->status() == 1 && window.get() != mainWindow())
                ++count;
        }
        return count;
    };
    EdycjaFirmy::zamknijOkna = [] {
        for (const auto &window : std::vector(gui().windows())) {
            if (window->status() == 1 && window.get() != mainWindow())
                window->destroy();
        }
    };

    // First start, the start-up windows and the keyboard shortcuts.
    hooks.firstStart = [] {
        auto dialog = gui().open<PierwszyStart>();
        return dialog ? dialog->showDialog() : 3;
    };
    hooks.cloudFirstStart = [] {
        auto dialog = gui().open<ArchiwumWChmurzePierwszyStart>();
        return dialog ? dialog->showDialog() : 3;
    };
    hooks.startupWindows = [](bool withBackupReminder) {
        otworzOknaStartowe(/*trybBiura=*/!withBackupReminder);
    };
    hooks.shortcut = [](const EventParam &mp1, const EventParam &mp2, Widget &target) {
        return SKROTYKLAWISZOWE().wlaczone && WykonawcaSkrotow().obsluz(mp1, mp2, target.id());
    };
    uslugiPowloki().nazwaProgramu = [] { return std::string(kNazwaProgramu); };
    registerArchiveContactRows();

    databaseRunHost().openWindowCount = [] { return EdycjaFirmy::iloscOkien(); };
    databaseRunHost().closeWindows = [] { EdycjaFirmy::zamknijOkna(); };

    PublicNames &names = publicNames();
    registerShellPublicNames(names);
    registerShell2PublicNames(names);
    registerLedgersPublicNames(names);
    registerAccountingPublicNames(names);
    registerWarehousePublicNames(names);
    registerHelpPublicNames(names);
    registerNotesPublicNames(names);
    registerDatabasePublicNames(names);
    registerPeriodClosePublicNames(names);
    registerCoreFieldsPublicNames(names);
    registerYearsPublicNames(names);
    registerCompanyPublicNames(names);
    registerPartnerEditorPublicNames(names);
    registerPartnersPublicNames(names);
    UslugiWspolnikow::otworzEdytor = [](const std::string &title, int area, long record, Browser *browser,
                                        std::optional<bool> allowAdd) {
        return std::shared_ptr<Window>(
            EdycjaWspolnikow::otworz(title, area, record, browser, allowAdd.value_or(true)));
    };
    UslugiWspolnikow::pokazZakladke = [](Window &editor, int tab) {
        if (auto *e = dynamic_cast<EdycjaWspolnikow *>(&editor); e && e->oGrupaZakladek)
            e->oGrupaZakladek->setActive(tab);
    };
}

// The front-end the run asks for: the scripted one with ZV_FRONTEND=headless,
// else the desktop one, which needs a display. False (having said why and
// how to start instead) when none can start.
bool installFrontEnd(int &argc, char **argv)
{
    using namespace zv;
    auto headless = HeadlessFrontEnd::fromEnvironment();
    if (!headless) {
        std::cerr << "zv: " << headless.status().toString() << "\n";
        return false;
    }
    if (*headless) {
        HeadlessFrontEnd *scripted = headless->get();
        gui().setFrontEnd(std::move(*headless));
        // A scripted run whose steps were not all used did not go as its script
        // says: it ends as a failed run, whatever the program's own exit code.
        setProcessEnd([scripted](int exitCode) {
            Status script = scripted->finish();
            if (!script)
                std::cerr << "zv: " << script.message() << "\n";
            std::cout.flush();
            std::cerr.flush();
            std::exit(script ? exitCode : kFrontEndFailure);
        });
        return true;
    }
#ifdef ZV_WITH_QT
    std::string why;
    if (auto desktop = qt::startDesktop(argc, argv, why)) {
        gui().setFrontEnd(std::move(desktop));
        return true;
    }
    std::cerr << "zv: " << why << ".\n" << qt::howToStartWithoutDisplay();
#else
    (void)argc;
    (void)argv;
    std::cerr << "zv: this build has no desktop front-end; start it headless with\n"
                 "  ZV_FRONTEND=headless ZV_SCRIPT=<script> [ZV_TRANSCRIPT=<file>] ./zv\n";
#endif
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace zv;
    // First of all: a password on the command line leaves the process list.
    const std::vector<std::string> tokens = takeCommandLine(argc, argv);

    if (Status clock = os::processClockEnvironmentStatus(); !clock) {
        std::cerr << "zv: ZV_TODAY: " << clock.toString() << "\n";
        return kFrontEndFailure;
    }

    if (!installFrontEnd(argc, argv))
        return kFrontEndFailure;

    registerPublicNames();
    connectSubsystems(startHooks());
    completeHooks(startHooks());

    try {
        ERRORSYS();
        DBESYS();
        APPSYS();
        MAIN(tokens);
    } catch (const ScriptError &error) {
        std::cerr << "zv: the scripted run cannot go on: " << error.what() << "\n";
        return kFrontEndFailure;
    }
}
