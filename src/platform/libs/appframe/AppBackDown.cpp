#include "platform/libs/appframe/AppBackDown.h"

#include "platform/libs/appframe/BackupForm.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Process.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/Archive.h"
#include "platform/services/Files.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PoleTekstowe.h"

namespace zv {
namespace {

// The unpacked archive waits beside the target folder, on the same disk,
// so that its files can move in by renaming.
std::string stagingFolder(const std::string &target)
{
    return NORMALIZEDIR(target) + ".przywracanie-" + std::to_string(os::processId());
}

} // namespace

AppBackDown::AppBackDown() : Window(Size{480, 170}, "Przywracanie kopii bezpieczeństwa") {}

bool AppBackDown::init()
{
    if (bWarunek && !bWarunek()) {
        NIEPOWODZENIE(cBlad);
        return false;
    }
    BackupForm form = buildBackupForm(
        *this, cOpis, {}, false, "Przywróć",
        [this] {
            if (przywroc(text::trim(m_file->pobierzDana()), m_password->pobierzDana()))
                destroy();
        },
        [this] { anuluj(); });
    m_file = form.file;
    m_password = form.password;
    return true;
}

void AppBackDown::anuluj()
{
    destroy();
    if (bAnuluj)
        bAnuluj();
}

void AppBackDown::closeRequested()
{
    anuluj();
}

bool AppBackDown::przywroc(const std::string &archive, const std::string &password)
{
    if (archive.empty() || !os::fileExists(archive)) {
        NIEPOWODZENIE("Nie odnaleziono pliku kopii bezpieczeństwa " + archive);
        return false;
    }
    const std::string target = NORMALIZEDIR(cKatalogArchiwizacji);
    const std::string staging = stagingFolder(target);
    (void)REMOVEDIR(staging);
    const ArchiveResult unpacked = UNZIP(archive, staging, password, true);
    if (!unpacked.isComplete() || unpacked.files == 0) {
        (void)REMOVEDIR(staging);
        NIEPOWODZENIE(
            "Nie można odczytać kopii bezpieczeństwa " + archive +
            (unpacked.status ? std::string(": archiwum jest puste") : ": " + unpacked.status.message()) +
            ". Dane nie zostały zmienione.");
        return false;
    }
    oAppBackFile = AppBackFile::load(staging);
    if (oAppBackFile)
        (void)oAppBackFile->Delete();

    przygotowanieDoPrzywroceniaKopiiBezpieczenstwa();
    if (!moveTreeInto(staging, target)) {
        // What did not move stays where it is, for the user to copy by hand.
        NIEPOWODZENIE("Nie wszystkie pliki kopii bezpieczeństwa udało się przenieść do katalogu " + target +
                      ". Pozostałe pliki kopii są w katalogu " + staging + ".");
        return false;
    }
    (void)REMOVEDIR(staging);
    poZakonczeniu();
    POWIADOMIENIE("Kopia bezpieczeństwa została przywrócona.");
    return true;
}

} // namespace zv
