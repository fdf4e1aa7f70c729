#include "startup/ArchiwumWChmurze.h"

#include "database/FileMasks.h"
#include "platform/db/SekcjaSieciowa.h"
#include "platform/db/Xbase.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/libs/customerhub/PlikHash.h"
#include "platform/libs/customerhub/Portal.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/MacroScope.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/Archive.h"
#include "platform/services/Files.h"
#include "platform/services/TempFiles.h"
#include "platform/services/Ustawienia.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OknoPostepu.h"
#include "shell/PierwszyStart.h"
#include "startup/Main.h"
#include "startup/OdnalezionoDaneFirmy.h"
#include "startup/WorkingCopy.h"

#include <filesystem>

namespace zv {
namespace {

struct CloudState {
    bool checkedOut = false;
};

// The failure message of a check-out status; empty for the empty status.
std::string statusMessage(const std::string &status)
{
    if (status == "notReady")
        return "Archiwum nie jest jeszcze gotowe, spróbuj ponownie później.";
    if (status == "unknown")
        return "Niespodziewany rezultat";
    if (status == "locked") {
        const std::string address = ArchiwumWChmurze::portalAddress();
        return "Archiwum jest zablokowane. Program może być uruchomiony na innym komputerze lub został "
               "uruchomiony i nieprawidłowo zamknięty.\r\n\r\n"
               "Jeżeli nikt nie korzysta z programu, archiwum można odblokować na stronie archiwum w "
               "chmurze" +
               (address.empty() ? std::string() : " (" + address + ")") +
               " w zakładce \"Ustawienia\\Archiwum w chmurze\", a następnie spróbować ponownie.";
    }
    return "Niespodziewany rezultat +" + status;
}

// Why the start cannot take the company out of the portal: the portal
// cannot be reached, or the user is not logged in to it.
std::string notLoggedInMessage()
{
    const std::string why = portalApi().whyUnavailable();
    if (!why.empty())
        return why + " Nie można pobrać danych firmy z archiwum w chmurze.";
    return "Nie jesteś zalogowany do portalu klienta. Nie można pobrać danych firmy z archiwum w chmurze; "
           "zaloguj się do portalu i uruchom program ponownie.";
}

// The first-start choice when the portal holds no archive for the company.
void firstStart()
{
    auto dialog = gui().open<ArchiwumWChmurzePierwszyStart>();
    const int result = dialog ? dialog->showDialog() : 3;
    if (result == 1) {
        ArchiwumWChmurze::lCheckedOut() = true;
    } else if (result == 2) {
        restoreOnEmptyDataRoot();
        ArchiwumWChmurze::lCheckedOut() = true;
    } else if (result == 3) {
        APPQUIT(1);
    }
}

void download(const std::string &folder)
{
    const std::string archive = GETTEMPFILENAME() + ".zip";
    std::string status(256, ' ');
    if (portalApi().companyArchiveCheckout(archive, status)) {
        const bool fresh = !os::folderExists(folder);
        if (Status made = os::makeFolders(folder); !made)
            BLADKRYTYCZNY("Nie można utworzyć katalogu firmy z chmury: " + made.message());
        const ArchiveResult unpacked = UNZIP(archive, folder, "", true);
        // The archive is a private temporary file: one that stays goes with
        // the program's temporary folder, and is recorded.
        reportDroppedFailure(os::removeFile(archive));
        // Working on part of the company and sending it back at exit would
        // replace the portal's archive with less than it held. A copy made
        // only now would pass for an earlier run's at the next start; an
        // earlier copy stays for the user to decide on.
        if (!unpacked.isComplete()) {
            if (fresh)
                removeWorkingCopy(folder + "/");
            BLADKRYTYCZNY("Nie można rozpakować archiwum z chmury: " + unpacked.status.message());
        }
        ArchiwumWChmurze::lCheckedOut() = true;
        return;
    }
    const std::string word = text::trim(status);
    if (status == "notFound") {
        firstStart();
        return;
    }
    if (!word.empty())
        NIEPOWODZENIE(statusMessage(status));
    APPQUIT(1);
}

enum class FileClass { Document, Kept, Temporary, Program, Unknown };

FileClass classify(const std::string &path)
{
    // The sections' lock file and the options' one are the program's own
    // and may be held now.
    const std::string name = std::filesystem::path(path).filename().string();
    if (name == SEKCJASIECIOWA::kPlik || name == "." + std::string(Opcje::kFileName) + ".lock")
        return FileClass::Kept;
    const std::string ext = EXTENSION(path);
    if (ISEXTENSION(ext, "PDF|JPG|JPEG|PNG|HEIC"))
        return FileClass::Document;
    if (ISEXTENSION(ext, "DBF|DBT|XML|INI|DAT|NTX|HASH|TXT|PIT|CRT|KEY|JSON"))
        return FileClass::Kept;
    if (ISEXTENSION(ext, "TMP|BAK|BAK_EMPTY|"))
        return FileClass::Temporary;
    if (ISEXTENSION(ext, "EXE|DLL"))
        return FileClass::Program;
    return FileClass::Unknown;
}

// Prepares every file of the data root for sending; false at the first
// file that stops the send (the rest is left untouched).
bool prepareFiles(const std::string &root)
{
    PlikHash stubs;
    for (const std::string &path : GETFILESRECURSIVE(root)) {
        switch (classify(path)) {
        case FileClass::Document:
            if (!stubs.zamienPlikNaPlikHash(path))
                return false;
            break;
        case FileClass::Kept: break;
        case FileClass::Temporary:
            // Never sent: one that does not go stops the send.
            if (Status removed = os::removeFile(path); !removed) {
                NIEPOWODZENIE("Nie można usunąć pliku tymczasowego " + path + ": " + removed.message() +
                              ". Dane pozostaną na komputerze.");
                return false;
            }
            break;
        case FileClass::Program:
            NIEPOWODZENIE("W katalogu danych wykryto plik wykonywalny " + path +
                          ". Dane pozostaną na komputerze.");
            return false;
        case FileClass::Unknown:
            NIEPOWODZENIE("Wykryto nieznany typ pliku " + path +
                          ". Dane pozostaną na komputerze. Usuń plik z katalogu danych lub skontaktuj się z "
                          "pomocą techniczną.");
            return false;
        }
    }
    return true;
}

// Windows still open before an intermediate send: asks to close them;
// false when the user would not.
bool closeWindowsFirst()
{
    const Value *window = globals().find("GOkno");
    ObjectRef main = window && window->isObject() ? window->asObject() : nullptr;
    if (!main)
        return true;
    const Value open = main->send("IloscOkien");
    if (!open.isNumber() || open.asNumber().toInteger() <= 0)
        return true;
    if (!PYTANIE("Przed przesyłaniem danych do chmury należy zamknąć wszystkie okna. Czy chcesz to zrobić "
                 "teraz?"))
        return false;
    // A window the user kept open stops the send.
    if (const Value closed = main->send("ZamknijOkna"); closed.isLogical() && !closed.asLogical())
        return false;
    PULAZBIOROW::zamknijWszystkie();
    return true;
}

} // namespace

bool &ArchiwumWChmurze::lCheckedOut()
{
    return session().component<CloudState>().checkedOut;
}

std::string ArchiwumWChmurze::workingFolder()
{
    return globals().text("KatalogProgramu") + "/DaneLokalne";
}

std::string ArchiwumWChmurze::portalAddress()
{
    if (!os::fileExists(USTAWIENIA::plik("Ustawienia", true)))
        return {};
    return text::trim(USTAWIENIA::ini("Ustawienia", true).get("ArchiwumWChmurze", "AdresStrony"));
}

void ArchiwumWChmurze::checkOut()
{
    trace("ArchiwumWChmurze():checkOut()");
    const std::string folder = workingFolder();
    if (workingCopyInUse(folder))
        BLADKRYTYCZNY("Program jest już otwarty dla wybranej firmy");
    if (const Value *opcje = globals().find("Opcje"); opcje && opcje->isObject()) {
        if (auto options = opcje->objectAs<Opcje>())
            if (Status read = options->wczytaj(); !read)
                NIEPOWODZENIE("Nie można wczytać opcji programu: " + read.message());
    }
    if (!PortalLogowanie::jestZalogowany()) {
        NIEPOWODZENIE(notLoggedInMessage());
        APPQUIT(1);
    }

    if (os::folderExists(folder)) {
        DaneLokalneInfo info = DaneLokalneInfo::ofWorkingCopy(folder);
        info.cloud = true;
        const std::string choice = OdnalezionoDaneFirmy::zapytaj(info);
        if (choice == "L") {
            lCheckedOut() = true;
            return;
        }
        if (choice != "S")
            BLADKRYTYCZNY("Program zatrzymany");
    }
    download(folder);
}

void ArchiwumWChmurze::checkIn(bool lFinal)
{
    if (!lFinal && !closeWindowsFirst())
        return;
    trace("ArchiwumWChmurze():checkIn()");
    if (!lCheckedOut())
        return;
    auto wait = gui().open<OknoOczekiwania>("Trwa przesyłanie danych do chmury");
    if (wait)
        wait->show();

    // The working copy this mode set up, whatever the data root says by now.
    const std::string root = workingFolder() + "/";
    bool final = lFinal;
    if (prepareFiles(root)) {
        const std::string archive = GETTEMPFILENAME() + ".zip";
        // The lock files a run holds in the data root are no data.
        PackOptions options;
        options.leftOut = dbrun::lockFileMasks();
        const ArchiveResult packed =
            packArchive(std::filesystem::path(SAFEPATH(archive)), root + "*.*", options);
        if (packed.isComplete() && packed.files > 0) {
            const std::string id = portalApi().postBinaryData(archive);
            if (id.empty() || !portalApi().companyArchiveCheckin(id, final)) {
                final = false;
                NIEPOWODZENIE("Nie można przesłać danych do chmury. Dane pozostaną na komputerze.");
            }
        } else {
            final = false;
            NIEPOWODZENIE("Nie można utworzyć archiwum. Dane pozostaną na komputerze.");
        }
    } else {
        final = false;
    }
    if (final)
        removeWorkingCopy(root);
    lCheckedOut() = false;
    if (wait)
        wait->destroy();
}

// ---- Public names ---------------------------------------------------------

namespace {

class ArchiwumWChmurzeKlasa : public Object {
public:
    static const ClassInfo &info()
    {
        static const ClassInfo k =
            ClassBuilder<ArchiwumWChmurzeKlasa>("ArchiwumWChmurze")
                .method("checkOut",
                        [](ArchiwumWChmurzeKlasa &, const Args &) -> Value {
                            refuseForMacro("Metody ArchiwumWChmurze():checkOut nie można wywołać z makra.");
                            ArchiwumWChmurze::checkOut();
                            return {};
                        })
                .method("checkIn",
                        [](ArchiwumWChmurzeKlasa &, const Args &a) -> Value {
                            // Sending the data is a macro's to ask for; the final check-in,
                            // which removes the working copy, only the exit's.
                            const bool final = a.empty() || !a[0].isLogical() || a[0].asLogical();
                            if (final)
                                refuseForMacro(
                                    "Metody ArchiwumWChmurze():checkIn nie można wywołać z makra.");
                            ArchiwumWChmurze::checkIn(final);
                            return {};
                        })
                .method("initClass",
                        [](ArchiwumWChmurzeKlasa &, const Args &) -> Value {
                            ArchiwumWChmurze::initClass();
                            return {};
                        })
                .property(
                    "lCheckedOut",
                    [](const ArchiwumWChmurzeKlasa &) { return Value(ArchiwumWChmurze::lCheckedOut()); })
                .build();
        return k;
    }
    const ClassInfo &classInfo() const override { return info(); }
};

} // namespace

void registerArchiwumWChmurzePublicNames(PublicNames &names)
{
    names.addClass(
        "ARCHIWUMWCHMURZE",
        [](const Args &) -> ObjectRef { return std::make_shared<ArchiwumWChmurzeKlasa>(); },
        std::make_shared<ArchiwumWChmurzeKlasa>());
}

} // namespace zv
