// The exit procedure wired to the libraries: the order and the conditions
// are runExitProcedure's; this file says what each step does.
#include "database/Indeksowanie.h"
#include "platform/db/Xbase.h"
#include "platform/libs/appframe/Aplikacja.h"
#include "platform/libs/appframe/AppFrame.h"
#include "platform/libs/core/Network.h"
#include "platform/libs/core/login/Logowanie.h"
#include "platform/libs/modules/Modules.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Session.h"
#include "platform/services/TempFiles.h"
#include "platform/ui/Messages.h"
#include "startup/ArchiwumWChmurze.h"
#include "startup/Biuro.h"
#include "startup/ExitProcedure.h"
#include "startup/Main.h"
#include "startup/StartupState.h"

#include <chrono>
#include <thread>

namespace zv {
namespace {

class ProgramExitSteps : public ExitSteps {
public:
    void endEInvoicing() override { endEInvoicingLibrary(); }
    void endTaxForms() override { ZAKONCZENIEFORMULARZA(); }
    void storeWindowSettings() override { USTAWIENIAOKNA().zakoncz(); }
    void closeTablePool() override { PULAZBIOROW::zamknijWszystkie(); }
    void saveOptions() override
    {
        auto opcje = globals().objectAs<Opcje>("Opcje");
        Status status = opcje->zapisz();
        if (!status) {
            Diagnostyka::instance()->raportujBlad(RuntimeError("Opcje.ini: " + status.toString()));
            NIEPOWODZENIE("Nie można zapisać opcji programu: " + status.message());
        }
    }
    void networkLogout() override
    {
        LOGOWANIE().wyloguj();
        KONTROLAUZYTKOWNIKOW().zakoncz();
        UstawieniaSerwera::zakoncz();
    }
    // Every area of the process is in the one pool; the control table is
    // held outside it and stays locked.
    void closeAllTables() override { PULAZBIOROW::zamknijWszystkie(); }
    void exitDatabaseRun() override { Deindeksowanie run; }
    void endSecurityLevel() override { PoziomZabezpieczen::deinicjalizacja(); }
    void officeSummary() override { Biuro::zachowajInformacje(); }
    void officeCheckIn() override { Biuro::checkIn(); }
    void cloudCheckIn() override { ArchiwumWChmurze::checkIn(true); }
    void releaseInstanceLock() override { startupState().instanceLock.release(); }
    void endDiagnostics() override { Diagnostyka::instance()->zakoncz(); }
    void waitForTemporaryFiles() override
    {
        // Files still in use after the wait go with the folder; that some
        // were is recorded.
        if (!waitForNoTemporaryFiles([] { return KONTROLERPLIKOWTYMCZASOWYCH().ilosc(); },
                                     [] { std::this_thread::sleep_for(std::chrono::milliseconds(250)); }))
            reportDroppedFailure(Status::busy("pliki tymczasowe wciąż w użyciu przy zakończeniu programu: " +
                                              std::to_string(KONTROLERPLIKOWTYMCZASOWYCH().ilosc())));
    }
    void frameExit() override { APPAPPEXIT(); }
    void reportError(const std::exception &error) override { Diagnostyka::instance()->raportujBlad(error); }
};

} // namespace

void APPEXIT(int exitCode)
{
    StartupState &state = startupState();
    // The start-up thread posts once and ends; it is waited for so that it
    // never outlives the program's state.
    if (state.startupThread.joinable())
        state.startupThread.join();

    Globals &g = globals();
    ExitConditions conditions;
    conditions.exitCode = exitCode;
    const Value *opcje = g.find("Opcje");
    conditions.optionsExist = opcje && opcje->isObject();
    conditions.network = SIEC().wersjaSieciowa;
    conditions.diagnostics = Diagnostyka::instance()->wlaczona;
    conditions.office = g.exists("gFirma") && !g.text("gFirma").empty();
    conditions.cloud = state.switches.cloud;
    conditions.holdsInstanceLock = state.instanceLock.isHeld();
    ProgramExitSteps steps;
    runExitProcedure(conditions, steps); // each step reports its own failure
}

} // namespace zv
