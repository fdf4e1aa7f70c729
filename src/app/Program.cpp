#include "app/Program.h"

#include "company/EdycjaFirmy.h"
#include "database/Indeksowanie.h"
#include "partner_editor/EdycjaWspolnikow.h"
#include "partners/PlanWspolnikow.h"
#include "period_close/ZakonczOkres.h"
#include "platform/libs/accounting/Ksiegowe.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/libs/core/fields/FieldsPublicNames.h"
#include "platform/libs/help/Pomoc.h"
#include "platform/libs/ledgers/ZmienMiesiac.h"
#include "platform/libs/notes/OknoEdycjiNotatek.h"
#include "platform/libs/warehouse/Magazyn.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"
#include "shell/Okno.h"
#include "shell/PierwszyStartUslugi.h"
#include "startup/Main.h"
#include "years/PublicNamesYears.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace zv {

void registerProgramPublicNames()
{
    registerPublicNames();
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
}

void wireProgram()
{
    registerProgramPublicNames();
    ERRORSYS();
    DBESYS();
    APPSYS();
    setExitProcedure(APPEXIT);
    gui().quit = [](int code) { APPQUIT(code); };
}

void wireProcessEnd(HeadlessFrontEnd *scripted)
{
    if (scripted) {
        setProcessEnd([scripted](int exitCode) {
            Status script = scripted->finish();
            if (!script)
                std::cerr << "zv: " << script.message() << "\n";
            std::cout.flush();
            std::cerr.flush();
            std::exit(script ? exitCode : kFrontEndFailure);
        });
        return;
    }
    // From exit's handlers the desktop would find its own globals gone.
    setProcessEnd([](int exitCode) {
        gui().setFrontEnd(nullptr);
        std::cout.flush();
        std::cerr.flush();
        std::exit(exitCode);
    });
}

} // namespace zv
