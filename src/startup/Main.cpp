#include "startup/Main.h"

#include "company/EdycjaFirmy.h"
#include "database/BackUp.h"
#include "database/Indeksowanie.h"
#include "partner_editor/EdycjaWspolnikow.h"
#include "platform/db/SekcjaSieciowa.h"
#include "platform/db/Xbase.h"
#include "platform/db/sql/SqlManager.h"
#include "platform/libs/appframe/Aplikacja.h"
#include "platform/libs/appframe/AppFrame.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/libs/basics/DaneRoczne.h"
#include "platform/libs/basics/YearInCreation.h"
#include "platform/libs/company/Firma.h"
#include "platform/libs/core/Network.h"
#include "platform/libs/modules/Modules.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/libs/settings/OptionPages.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/Launch.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OknoEdycjiOpcji.h"
#include "shell/Okno.h"
#include "shell/OpcjeArchiwum.h"
#include "shell/PierwszyStart.h"
#include "startup/Biuro.h"
#include "startup/Globals.h"
#include "startup/Recovery.h"
#include "startup/StandIns.h"
#include "startup/StartupState.h"
#include "years/NowyRok.h"

#include <chrono>
#include <thread>

namespace zv {
namespace {

constexpr const char *kVersion = "2026.5.4.5199";
// The runtime the program runs on: its name, version text and build number.
constexpr const char *kRuntimeName = "zv runtime";
constexpr const char *kRuntimeVersion = "1.0";
constexpr const char *kRuntimeBuild = "1";

int currentYear()
{
    return today().year();
}

// Creates the year from nothing (the start sets only the year, never a base
// year); true with the company editor the creation opened in `editor`.
bool createYear(int year, std::shared_ptr<Window> &editor)
{
    NowyRok nowyRok;
    nowyRok.Rok = year;
    const bool created = nowyRok.utworz();
    editor = nowyRok.oOkno;
    return created;
}

// The company editor a successful year creation opened, waited for. A first
// year that could not be made (it has said why and removed what it made)
// ends the start: a main window without a company offers nothing, and the
// next start shows the first start again.
void createFirstYear()
{
    int year = currentYear();
    if (asksStartYear(year, currentYear(), today().month())) {
        const std::string previous = std::to_string(currentYear() - 1);
        const std::string current = std::to_string(currentYear());
        year = startYearFromButton(
            PYTANIECUSTOMOWE(startYearQuestion(), kStartYearTitle, {previous, current}), currentYear());
    }
    std::shared_ptr<Window> editor;
    if (!createYear(year, editor)) {
        // An office company taken out of an empty archive: nothing of it
        // was made, so it is not kept locked.
        Biuro::releaseUnusedCheckOut();
        APPQUIT(1);
    }
    if (editor)
        EVENTLOOP(*editor);
}

void databaseRun(bool quick)
{
    Indeksowanie run(Value(), true, false, quick);
}

// The first-start dialog: 1 a new company, 2 a restore; closing it ends the
// program with exit code 1.
int firstStart()
{
    auto dialog = gui().open<PierwszyStart>();
    return dialog ? dialog->showDialog() : 3;
}

// The start works in another year than the stored working year (its folder
// is gone, or it lies after today's year): that year, with the month last
// used in it, becomes the stored working year at once, as a switch of year
// makes it, so that a later load of the options (the company editor's, say)
// does not bring back a year without data.
void startInYear(Globals &g, int year)
{
    setWorkingYear(g, year);
    auto opcje = g.objectAs<Opcje>("Opcje");
    if (!opcje)
        return;
    // Options that do not read are not stored over the ones on disk.
    if (Status read = opcje->wczytaj(year); !read) {
        NIEPOWODZENIE("Nie można wczytać opcji programu: " + read.message());
        return;
    }
    if (Status saved = opcje->zapisz(); !saved)
        NIEPOWODZENIE("Nie można zapisać opcji programu: " + saved.message());
}

// A file in the place of a year folder is named; the file is left as it
// is. True when there was one.
bool reportYearsTakenByFiles(const DaneRoczne &lata, const std::string &root)
{
    const std::vector<int> years = lata.yearsTakenByFiles();
    if (years.empty())
        return false;
    std::string text = "W katalogu danych " + root + " w miejscu folderu roku jest plik:";
    for (int year : years)
        text += "\r\n" + os::joinPath(root, std::to_string(year));
    text += "\r\nDane tego roku są niedostępne; plik nie zostanie zmieniony. Przenieś go w inne miejsce "
            "albo przywróć folder roku z kopii bezpieczeństwa.";
    if (lata.dostepneLata().empty())
        text += "\r\nFirma nie ma innych lat z danymi: program zostanie zamknięty.";
    NIEPOWODZENIE(text);
    return true;
}

// The start works in its year only while no other workstation removes it:
// without the year's lock it stops (exit code 1), saying why.
void holdWorkingYear()
{
    const int year = static_cast<int>(globals().integer("RokKsiegowy"));
    if (Status held = RokWPracy::pracuj(year); RokWPracy::stopsTheWork(held, SIEC().wersjaSieciowa)) {
        NIEPOWODZENIE(RokWPracy::whyRefused(year, held));
        startupState().instanceLock.release();
        APPQUIT(1);
    }
}

void decideOnDataRoot(StartupState &state)
{
    Globals &g = globals();
    const StartSwitches &s = state.switches;
    const int newest = currentYear();
    DaneRoczne lata(g.text("KatalogKorzenia"));
    if (Status readable = lata.readable(); !readable) {
        // Years that cannot be listed are not "no data": a first start
        // here would make a new company in the place of the one unseen.
        NIEPOWODZENIE("Nie można odczytać katalogu danych " + g.text("KatalogKorzenia") + ": " +
                      readable.message() + "\r\nProgram zostanie zamknięty; dane nie zostały zmienione.");
        APPQUIT(1);
    }
    // A year another workstation is making is not opened before it is whole.
    const std::string working = g.text("KatalogDanych");
    const std::vector<int> yearsWithData = lata.dostepneLata();
    if (reportYearsTakenByFiles(lata, g.text("KatalogKorzenia")) && yearsWithData.empty()) {
        // A first start here would make a new company over the one whose
        // year cannot be reached.
        APPQUIT(1);
    }
    switch (dataRootBranch(os::folderExists(working) && isWholeYear(working),
                           lata.istniejaJakiekolwiekDane(newest, true))) {
    case DataRootBranch::CurrentYear:
        databaseRun(s.quickDatabaseRun());
        if (s.quitAfterRun)
            APPQUIT(0);
        break;
    case DataRootBranch::OtherYears: {
        const int year = static_cast<int>(g.integer("RokKsiegowy"));
        const int chosen = yearAmongOtherYears(year, newest, yearsWithData, lata.pobierzOstatniRok(newest));
        if (chosen != year)
            startInYear(g, chosen);
        databaseRun(/*quick=*/false);
        break;
    }
    case DataRootBranch::NoData:
        runningApplication().ZakonczLadowanie();
        // The company's first year is being made on another workstation: a
        // new company or a restore here would work on the same data root.
        for (int year : lata.yearFolders()) {
            if (yearBeingMadeElsewhere(os::joinPath(g.text("KatalogKorzenia"), std::to_string(year)))) {
                NIEPOWODZENIE("Inny użytkownik tworzy teraz dane firmy (rok " + std::to_string(year) +
                              "). Spróbuj ponownie później.");
                APPQUIT(1);
            }
        }
        if (s.office || s.cloud || firstStart() == 1) {
            // No year yet: what the data root's tables hold was left by a
            // first start cut short, which this one finishes.
            noteCutRunBeingFinished();
            createFirstYear();
        } else {
            restoreOnEmptyDataRoot();
        }
        break;
    }
}

void closingNoticesAndQuestions()
{
    auto exe = os::executablePath();
    if (exe) {
        if (auto notice = executableNameNotice(os::baseName(*exe)))
            POWIADOMIENIENACZAS(*notice);
    }
    if (auto question = scalingQuestion(systemScale(), programScalePercent())) {
        if (PYTANIEZMOZLIWOSCIAUKRYCIA(*question))
            OknoEdycjiOpcji::Stworz("Wygląd");
    }
    auto settings = globals().objectAs<UstawieniaFirmy>("oUstawieniaFirmy");
    if (auto question = backupContactQuestion(settings ? settings->text("ARCH_EMAIL") : std::string(),
                                              settings ? settings->text("ARCH_TEL") : std::string())) {
        if (PYTANIEZMOZLIWOSCIAUKRYCIA(*question))
            OknoEdycjiOpcji::Stworz("Archiwum");
    }
}

void startStartupThread(StartupState &state, WidgetId mainWindow)
{
    // The token is taken here, on the GUI thread, so that a loop waiting for
    // input already knows that an event is still to come.
    auto token = std::make_shared<EventQueue::PosterToken>(gui().queue());
    state.startupThread = std::thread([token, mainWindow] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        gui().post(ev::kUserStartupWindows, {}, {}, mainWindow);
        token->release();
    });
}

[[noreturn]] void afterTheLoop()
{
    Globals &g = globals();
    if (!g.text("gFirma").empty())
        Biuro::zachowajInformacje();
    if (auto okno = Okno::glowne())
        okno->Destroy();
    g.set("GOkno", Value());
    APPQUIT(0);
}

} // namespace

void restoreOnEmptyDataRoot()
{
    auto restore = gui().open<BackDown>();
    if (!restore)
        return;
    restore->lPytajCzyPrzedPrzywroceniemUtworzycKopie = false;
    restore->bAnuluj = [] { APPQUIT(1); };
    // The start waits on it as the program's only window: a dialog, on
    // whose fields Enter restores as F2 does.
    restore->modal = true;
    restore->show();
    EVENTLOOP(*restore);
}

void ERRORSYS()
{
    APPERRORSYS();
}

void DBESYS()
{
    APPDBESYS(false);
}

void APPSYS()
{
    auto opcje = std::make_shared<Opcje>();
    globals().declare("Opcje", opcje);
    registerOptionPages();
    registerArchiveContactRows();
    APPAPPSYS();
    // Dates show as dd<separator>mm<separator>yyyy: Date::format takes the
    // options' separator wherever a date is shown.
}

void MAIN(const std::vector<std::string> &tokens)
{
    Globals &g = globals();
    StartupState &state = startupState();

    g.declare("NazwaProgramu", kNazwaProgramu);
    auto application = std::make_shared<Aplikacja>(kVersion);
    application->aParametry = tokens;
    g.declare("oApp", application);
    state.switches = StartSwitches::from(*application);
    const StartSwitches &s = state.switches;

    if (s.network) {
        trace("Wersja sieciowa");
        SIEC().wersjaSieciowa = true;
    }
    application->RozpocznijLadowanie(s.showsLoadingScreen());
    if (!s.p3.empty())
        KOLORY().podstawowy = text::toNumber(s.p3).toInteger();

    std::string p1 = s.p1, p2 = s.p2;
    INICJALIZACJA(p1, p2);
    application->SprawdzZgodnoscWersji();
    trace(std::string(kRuntimeName) + " " + kRuntimeVersion + "." + kRuntimeBuild);
    trace(defaultTableEngine());

    // From here on GOkno answers the main window's messages, before the
    // window is on screen too.
    std::shared_ptr<Okno> mainWindow = gui().open<Okno>(false, s.p3);
    Okno::ustawGlowne(mainWindow);
    createModuleObjects();
    SKROTYKLAWISZOWE().wlaczone = true;

    if (!SIEC().wersjaSieciowa && SqlManager::IsSQLConfiguredOnLocalServer() && !s.office &&
        !s.companyEditor) {
        NIEPOWODZENIE(
            "Nie można uruchomić wersji jednostanowiskowej, ponieważ serwer programu skonfigurowany jest "
            "do pracy z serwerem SQL. Jeżeli chcesz uruchomić wersję jednostanowiskową musisz wyłączyć "
            "obsługę bazy danych SQL w opcjach SQL serwera programu, co spowoduje przeniesienie danych do "
            "tabel DBF/FOX.");
        APPQUIT(1);
    }

    switch (startMode(s)) {
    case StartMode::CreateYear: {
        application->ZakonczLadowanie();
        std::shared_ptr<Window> editor;
        if (!createYear(currentYear(), editor))
            APPQUIT(1); // the year could not be created: unattended callers must see the failure
        if (editor) {
            while (editor->status() == 1) {
                Event e;
                gui().fetch(e, true);
                gui().dispatch(e);
            }
        }
        POWIADOMIENIE("Zakończono tworzenie danych.");
        PULAZBIOROW::zamknijWszystkie();
        // The application server goes on with the data, where the program
        // folder has one.
        if (const std::string server = subfolder(g.text("KatalogProgramu"), "DataServer");
            os::fileExists(server) && !URUCHOM(server)) {
            NIEPOWODZENIE("Nie można uruchomić serwera aplikacji " + server + ".");
            APPQUIT(1);
        }
        APPQUIT(0);
    }
    case StartMode::CompanyEditor: {
        if (auto editor = EdycjaFirmy::otworz())
            EVENTLOOP(*editor);
        APPQUIT(0);
    }
    case StartMode::Normal: break;
    }

    if (!s.office) {
        application->ustawNapisLadowania("Trwa sprawdzanie czy dostępna jest nowsza wersja");
        SPRAWDZWERSJEPRZYURUCHOMIENIU();
        application->ustawNapisLadowania("Przygotowywanie do uruchomienia");
    }
    if (g.integer("RokKsiegowy") > currentYear())
        startInYear(g, currentYear());
    holdWorkingYear();
    finishInterruptedPeriodClose(g.text("KatalogKorzenia"), SIEC().wersjaSieciowa);
    decideOnDataRoot(state);

    // The SQL probe: its results are not looked at here; the database run's
    // connection test reports a failure.
    if (auto probe = std::make_shared<SqlManager>(); probe->isSqlConfigured()) {
        application->ustawNapisLadowania("Testowanie połączenia SQL");
        probe->Connect(true);
        probe->ensureGrantExecute();
        probe->disconnect();
    }

    mainWindow->Create();
    holdWorkingYear();
    WYBIERZTAFIRME();
    application->ZakonczLadowanie();

    auto firma = g.objectAs<Firma>("oFirma");
    if (firma && firma->IloscWspolnikow == 0 && firma->formaPrawna() == "F") {
        if (auto editor = EdycjaWspolnikow::otworz(mainWindow->title() + " [Nowe dane właściciela]"))
            EVENTLOOP(*editor);
        STABLEEVENTS();
    }
    mainWindow->Show();
    mainWindow->repaint();
    STABLEEVENTS();
    closingNoticesAndQuestions();
    startStartupThread(state, mainWindow->id());
    runMainLoop();
    afterTheLoop();
}

} // namespace zv
