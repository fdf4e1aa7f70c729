#include "database/BackUp.h"

#include "database/FileMasks.h"
#include "database/Indeksowanie.h"
#include "database/RunEnvironment.h"
#include "platform/db/sql/SqlManager.h"
#include "platform/libs/appframe/Aplikacja.h"
#include "platform/libs/appframe/SqlFailureBox.h"
#include "platform/libs/company/Firma.h"
#include "platform/libs/core/OknoGlowne.h"
#include "platform/libs/settings/OstatniaKopia.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Session.h"
#include "platform/services/Files.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowObject.h"
#include "years/NowyRok.h"

namespace zv {
namespace {

bool officeMode()
{
    return globals().exists("gFirma") && !globals().text("gFirma").empty();
}

} // namespace

bool BackUp::init()
{
    Globals &g = globals();
    // No window may be open besides the main window (outside its lifetime
    // the condition always holds).
    bWarunek = [] { return iloscOtwartychOkien() == 0; };
    cBlad = "Należy zamknąć wszystkie okna, aby wykonać kopię bezpieczeństwa.";
    cKatalogArchiwizacji = g.text("KatalogKorzenia") + "*.*";
    leftOut = dbrun::lockFileMasks();
    cOpis = g.text("NazwaProgramu");
    if (officeMode())
        lSQL = false;
    if (const Value *app = g.find("oApp"); app && app->isObject()) {
        if (auto application = app->objectAs<Aplikacja>(); application && application->Parametr("-c"))
            lRestoreHash = true;
    }
    return AppBackUp::init();
}

void BackUp::przedRozpoczeciem()
{
    const std::string temp = globals().text("KatalogProgramu") + "/Dane/Temp/";
    auto files = os::listFolder(temp, "*.*", os::ListFilter::Files);
    if (!files)
        return;
    // The program's temporary files are not the data's: one that does not
    // go is recorded.
    for (const os::DirEntry &file : *files)
        reportDroppedFailure(os::removeFile(temp + file.name));
}

void BackUp::poZakonczeniu()
{
    // `ArchiwumOstatnie` and the start-up reminder's record; the options
    // reach disk when they are saved at exit (after the exit question's
    // backup the exit run writes this date alone).
    if (Status recorded = zapiszDateOstatniejKopii(today()); !recorded)
        NIEPOWODZENIE("Nie można zapisać daty ostatniej kopii bezpieczeństwa: " + recorded.message());
}

bool BackDown::init()
{
    Globals &g = globals();
    // No window may be open besides the main window (outside its lifetime
    // the condition always holds).
    bWarunek = [] { return iloscOtwartychOkien() == 0; };
    cBlad = "Należy zamknąć wszystkie okna, aby wykonać przywracanie kopii bezpieczeństwa.";
    cKatalogArchiwizacji = g.text("KatalogKorzenia");
    cOpis = "Archiwum programu " + g.text("NazwaProgramu");
    if (officeMode())
        lSQL = false;
    return AppBackDown::init();
}

void BackDown::przygotowanieDoPrzywroceniaKopiiBezpieczenstwa()
{
    // The lock files stay: another process may hold them, and a lock file
    // put in their place would be locked apart from them.
    std::vector<std::string> kept{"Kontrola.dbf"};
    kept.insert(kept.end(), dbrun::lockFileMasks().begin(), dbrun::lockFileMasks().end());
    if (lPytajCzyPrzedPrzywroceniemUtworzycKopie &&
        Pytanie("Przed przywróceniem kopii bezpieczeństwa zalecane jest utworzenie automatycznej kopii "
                "bezpieczeństwa.\r\n\r\nCzy chcesz teraz wykonać kopię bezpieczeństwa?"))
        Deindeksowanie forced(true);
    if (oAppBackFile && oAppBackFile->lDzienne)
        kept.insert(kept.end(), {"*.pdf", "*.jpg", "*.jpeg", "*.bmp"});
    // The old files move aside and are deleted only once the archive's are
    // all in place, so a failure or a crash never leaves the data root empty
    // or mixed.
    oproznijKatalog(kept);
}

void BackDown::poZakonczeniu()
{
    Globals &g = globals();
    // The restored options hold the date of the backup they came from: the
    // date of this computer's last backup stays as it was.
    const Date lastBackup = dbrun::lastBackup();
    dbrun::reloadOptions();
    dbrun::setLastBackup(lastBackup);
    const std::string root = g.text("KatalogKorzenia");
    if (!os::folderExists(g.text("KatalogDanych"))) {
        bool found = false;
        for (int year = 2030; year >= 1990 && !found; --year) {
            g.set("RokKsiegowy", year);
            g.set("KatalogDanych", root + std::to_string(year) + "/");
            found = os::folderExists(g.text("KatalogDanych"));
        }
        if (!found) {
            // The company's first year, made from nothing as at the first start.
            NowyRok nowyRok;
            nowyRok.Rok = today().year();
            if (nowyRok.utworz() && nowyRok.oOkno)
                EVENTLOOP(*nowyRok.oOkno);
        }
    }
    Indeksowanie run(Value(), false, true);
    // The restore sent the tables it brought to the server itself (and
    // cleared lSQL): the rest were never restored and must not go there.
    if (lSQL && g.exists("oSqlManager") && !officeMode()) {
        if (auto manager = g.objectAs<SqlManager>("oSqlManager"))
            tellSqlOutcome(manager->updateSQL(false, manager->aTable));
        lSQL = false;
    }
    WYBIERZTAFIRME();
}

void registerBackupPublicNames(PublicNames &names)
{
    // The window shows at once; a refused one (other windows open) gives
    // no object.
    names.addClass("BACKUP", [](const Args &) -> ObjectRef {
        auto window = gui().open<BackUp>();
        if (!window)
            return nullptr;
        window->show();
        return std::make_shared<WindowObject>(window);
    });
    names.addClass("BACKDOWN", [](const Args &) -> ObjectRef {
        auto window = gui().open<BackDown>();
        if (!window)
            return nullptr;
        window->show();
        return std::make_shared<WindowObject>(window);
    });
}

} // namespace zv
