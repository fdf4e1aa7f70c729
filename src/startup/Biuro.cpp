#include "startup/Biuro.h"

#include "database/FileMasks.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/libs/appframe/RestoreJournal.h"
#include "platform/libs/basics/DaneRoczne.h"
#include "platform/libs/core/Network.h"
#include "platform/libs/core/login/Logowanie.h"
#include "platform/libs/notes/OknoEdycjiNotatek.h"
#include "platform/libs/officelink/FirmaWBiurzeInfo.h"
#include "platform/libs/officelink/FtpsClient.h"
#include "platform/libs/officelink/LockFile.h"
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
#include "platform/ui/Napis.h"
#include "platform/ui/OknoModalne.h"
#include "platform/ui/OknoPostepu.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "startup/Globals.h"
#include "startup/Main.h"
#include "startup/OdnalezionoDaneFirmy.h"
#include "startup/WorkingCopy.h"

#include <algorithm>

namespace zv {
namespace {

bool hasSeparator(const std::string &path)
{
    return path.find('/') != std::string::npos || path.find('\\') != std::string::npos;
}

std::string withoutQuotes(std::string source)
{
    std::erase(source, '"');
    return source;
}

// The server column of the local-copy dialog: known for a local archive.
void describeServerArchive(const std::string &archive, DaneLokalneInfo &info)
{
    info.serverCount = POLICZPLIKIWZIP(archive);
    if (auto modified = os::modificationTime(archive)) {
        const NewestFileTime when = fileDateAndTime(*modified);
        info.serverDate = when.date.format() + " " + when.time;
    }
}

// The lock question of a check-out; false ends the program. This
// computer's own lock of a run that has ended (its check-in failed, or it
// died) is told as such, not as another computer's.
bool overrideLock(const std::string &company, const LockFile &lock)
{
    if (lock.leftByEndedRunHere())
        return PYTANIENACZAS("Dane firmy \"" + company + "\" pobrane " + lock.date +
                             " przez program na tym komputerze nie zostały przesłane z powrotem na serwer "
                             "(program został zamknięty nieprawidłowo albo przesyłanie się nie powiodło).\r\n"
                             "Czy mimo to chcesz otworzyć firmę?");
    return PYTANIENACZASDOMYSLNIENIE(
        "Dane firmy \"" + company + "\" zostały już otwarte na komputerze \"" + lock.host +
        "\".\r\n"
        "Dane wprowadzone na innym komputerze, a nie zatwierdzone mogą zostać utracone.\r\n"
        "Czy mimo to chcesz otworzyć firmę?");
}

const std::string kLocalDataUnchanged = "Dane lokalne firmy nie zostały zmienione.";
// Files an unpacking left that the copy never took: "left after ...".
const std::string kAfterUnpacking = "po rozpakowaniu danych z serwera";

// A failure's reason with the office's archive named as the office names it
// where it named a temporary copy of it, or the temporary file a packing
// writes beside it (reasons begin with the path they concern); a reason
// that would begin with the name given loses that beginning, which the
// caller's text says already.
std::string reasonNaming(const std::string &reason, const std::string &temporary, const std::string &name)
{
    std::string text = reason;
    const std::string folder = PATH(temporary);
    for (std::size_t at = folder.empty() ? std::string::npos : text.find(folder); at != std::string::npos;
         at = text.find(folder, at)) {
        const std::size_t end = std::min(text.find(": ", at + folder.size()), text.size());
        const std::string file = text.substr(at + folder.size(), end - at - folder.size());
        if (file != FILENAME(temporary) && !isUnfinishedArchiveName(file)) {
            at += folder.size();
            continue;
        }
        text.replace(at, end - at, name);
        at += name.size();
    }
    if (text.starts_with(name + ": "))
        text.erase(0, name.size() + 2);
    return text;
}

// A reason of an unpacking into `folder` with the files in it named as the
// archive names its entries ("2026/a.dbf", not the folder's path nor the
// name the entry has while it is written).
std::string entriesNamed(const std::string &reason, const std::string &folder)
{
    std::string text = reason;
    const std::string prefix = folder + "/";
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) {
        const std::size_t end = std::min(text.find(": ", at), text.size());
        std::string entry = text.substr(at + prefix.size(), end - at - prefix.size());
        const std::string file = FILENAME(entry);
        if (file.size() > 8 && file.starts_with('.') && file.ends_with(".zvpart"))
            entry = PATH(entry) + file.substr(1, file.size() - 8);
        text.replace(at, end - at, entry);
        at += entry.size();
    }
    return text;
}

// Fetches or opens the office archive, unpacks it beside the working folder
// and swaps it in only once it unpacked whole: until then the working copy
// (perhaps with changes not yet sent) is as it was. The swap is the
// journalled one a restore of a backup makes, so a run that dies in it
// leaves a journal the next check-out finishes or undoes: the copy is the
// old one or the new one, never a mix. Returns why it did not happen, or
// nothing.
std::optional<std::string> unpackInto(const std::string &source, bool ftp, const std::string &folder)
{
    const std::string name = FILENAME(source);
    std::string archive = source;
    if (ftp) {
        archive = GETTEMPFILENAME() + ".zip";
        FtpsClient client(PATH(source));
        if (!client.download(name, archive))
            return "Nie można pobrać danych z serwera FTP: " + client.lastError();
    }
    RestoreJournal swap(folder);
    // Left by a run that died while unpacking: nothing of the copy is in it.
    // An archive unpacked over such files would mix with them.
    if (Status left = swap.discardUnpacked(); !left)
        return "Nie można rozpakować danych firmy z archiwum " + name +
               ": nie można usunąć plików wcześniejszego pobierania z katalogu " + swap.staging() + " (" +
               left.message() + ")\r\n" + kLocalDataUnchanged;
    const ArchiveResult unpacked =
        UNZIP(archive, swap.staging(), "", true, progressOfLongRun("Rozpakowywanie danych firmy " + name));
    if (ftp)
        (void)os::removeFile(archive);
    const bool fresh = !os::folderExists(folder);
    // An archive that holds nothing would replace the copy with nothing.
    if (!unpacked.isComplete() || (unpacked.files == 0 && !fresh)) {
        const std::string why =
            unpacked.isComplete()
                ? "archiwum jest puste"
                : entriesNamed(reasonNaming(unpacked.status.message(), archive, name), swap.staging());
        return "Nie można rozpakować danych firmy z archiwum " + name + ": " + why + "\r\n" +
               kLocalDataUnchanged + removeUnpacked(swap, kAfterUnpacking);
    }
    Status swapped = os::makeFolders(swap.staging());
    if (swapped)
        swapped = os::makeFolders(folder);
    if (swapped)
        swapped = swap.moveOldAside({});
    if (swapped)
        swapped = swap.moveNewIn();
    // The new copy is whole from here: a run that dies before the journal
    // goes has it finished at the next check-out, which records it too.
    if (swapped)
        swapped = recordWorkingCopyState(folder, WorkingCopyState::Complete);
    if (!swapped) {
        // Nothing moved before the journal was written.
        Status undone = Status::ok();
        const std::string left = swap.stage() ? std::string() : removeUnpacked(swap, kAfterUnpacking);
        if (swap.stage())
            undone = swap.undo({});
        if (undone && fresh)
            removeWorkingCopy(folder + "/");
        return "Nie można zastąpić danych lokalnych firmy danymi z serwera: " + swapped.message() + "\r\n" +
               (undone ? kLocalDataUnchanged
                       : "Nie można przywrócić poprzednich danych lokalnych (" + undone.message() +
                             "); zostaną przywrócone przy następnym uruchomieniu programu.") +
               left;
    }
    // The new copy is in: what stays beside it is told, and the next
    // check-out removes it.
    if (Status cleared = swap.clear(); !cleared)
        NIEPOWODZENIE("Dane lokalne firmy zostały zastąpione danymi z serwera." +
                      leftoversText(swap, cleared, "po ich zastąpieniu"));
    return std::nullopt;
}

// A swap of the working copy (see unpackInto) that a run left half done is
// finished or undone before the copy is looked at; a copy that holds
// nothing afterwards but files unfinished writes left (the swap was to
// make it) is nobody's and goes.
void finishInterruptedSwap(const std::string &folder)
{
    RestoreJournal swap(folder);
    const bool onlyUnpacked = !swap.stage();
    Result<RestoreJournal::Outcome> outcome = swap.finishOrUndo();
    // Only unpacked files: the copy was never touched and is worked on.
    if (!outcome && onlyUnpacked) {
        NIEPOWODZENIE("Dane firmy pobrane z serwera nie zastąpiły danych lokalnych; dane lokalne nie zostały "
                      "zmienione." +
                      leftoversText(swap, outcome.status(), kAfterUnpacking));
        return;
    }
    if (!outcome) {
        BLADKRYTYCZNY("Nie można dokończyć przerwanego zastępowania danych lokalnych firmy: " +
                      outcome.status().message() + ". Nowe dane są w katalogu " + swap.staging() +
                      ", poprzednie w katalogu " + swap.previous() + ".");
    }
    if (*outcome == RestoreJournal::Outcome::Finished) {
        if (Status whole = recordWorkingCopyState(folder, WorkingCopyState::Complete); !whole)
            BLADKRYTYCZNY("Nie można zapisać stanu danych lokalnych firmy: " + whole.message());
        POWIADOMIENIE("Zastępowanie danych lokalnych firmy danymi z serwera zostało przerwane po ich "
                      "rozpakowaniu. Zostało dokończone teraz.");
        return;
    }
    const auto entries = os::listFolder(folder);
    const bool empty =
        entries && std::all_of(entries->begin(), entries->end(), [](const os::DirEntry &entry) {
            return entry.kind == os::EntryKind::File && os::isTemporaryNameBeside(entry.name);
        });
    if (os::folderExists(folder) && empty) {
        removeWorkingCopy(folder + "/");
        if (!os::folderExists(folder))
            forgetWorkingCopyState(folder);
    } else if (*outcome == RestoreJournal::Outcome::Undone) {
        POWIADOMIENIE("Zastępowanie danych lokalnych firmy danymi z serwera zostało przerwane. Dane "
                      "lokalne sprzed tej zmiany zostały zachowane.");
    } else if (*outcome == RestoreJournal::Outcome::Discarded) {
        POWIADOMIENIE("Usunięto pliki danych firmy pobranych z serwera pozostawione w katalogu " +
                      swap.staging() + ". Dane lokalne nie zostały zmienione.");
    }
}

// The lock this run wrote, removed when the check-out is refused after it
// (the run does not go on, and every start anywhere would be asked about
// it); only while it is still this run's: another computer may have
// overridden it meanwhile.
void releaseOwnLock(const std::string &path)
{
    Biuro::Stan &s = Biuro::stan();
    s.nLockFileHandle.reset();
    if (!s.oLockFile)
        return;
    Result<std::shared_ptr<LockFile>> found = LockFile::load(path);
    Status released = found ? Status::ok() : found.status();
    if (found && found.value() && found.value()->uuid == s.oLockFile->uuid)
        released = found.value()->remove();
    if (!released)
        Diagnostyka::instance()->raportujBlad(RuntimeError(released.message()));
}

[[noreturn]] void stopReleasingLock(const std::string &lock, const std::string &message)
{
    releaseOwnLock(lock);
    BLADKRYTYCZNY(message);
}

// Opens the lock file with its whole-file lock taken; Busy while another
// run holds it.
Result<os::File> takeLockFile(const std::string &path)
{
    auto file = os::File::open(path, os::OpenMode::ReadWrite);
    if (!file)
        return file.status();
    if (Status locked = file->lock(0, 0, os::LockKind::Exclusive, std::chrono::milliseconds(0)); !locked)
        return locked;
    return std::move(*file);
}

// The user stopped the start with a working copy left here: the new lock
// stays, no longer held open, and warns other computers that data taken out
// here may not have been sent back yet.
[[noreturn]] void stopKeepingLock(const std::string &message)
{
    Biuro::stan().nLockFileHandle.reset();
    BLADKRYTYCZNY(message);
}

// The office archive's lock for the rest of the run: taken exclusively so
// that no other run, here or on another computer, takes it too.
Status holdLockFile(const std::string &path)
{
    Biuro::Stan &stan = Biuro::stan();
    stan.nLockFileHandle.reset();
    Result<os::File> file = takeLockFile(path);
    if (!file)
        return file.status();
    stan.nLockFileHandle = std::move(*file);
    return Status::ok();
}

[[noreturn]] void refuseAsOpenElsewhere(const std::string &company, const LockFile &found)
{
    BLADKRYTYCZNY("Dane firmy \"" + company + "\" są teraz otwarte na komputerze \"" + found.host +
                  "\" (pobrane " + found.date + ") przez działający tam program. Program zatrzymany.");
}

// A lock file that a running program holds cannot be overridden: that run
// works on the company now, and would send it back over this one's work.
// One that cannot be opened cannot be told apart from such a one. A lock on
// an FTP server cannot be held open: the run it names is looked for on this
// computer (another computer's runs cannot be seen from here).
void refuseHeldLock(const std::string &company, const std::string &path, const LockFile &found)
{
    if (ISFTP(path)) {
        if (found.heldByRunningRunHere())
            refuseAsOpenElsewhere(company, found);
        return;
    }
    Result<os::File> file = takeLockFile(path);
    if (file || file.status().kind() == Status::Kind::NotFound)
        return;
    if (file.status().kind() == Status::Kind::Busy)
        refuseAsOpenElsewhere(company, found);
    BLADKRYTYCZNY("Nie można zablokować danych firmy \"" + company + "\": " + file.status().message() +
                  ". Program zatrzymany.");
}

// A working copy that is not known to be whole is worked on at the user's
// word, but never sent back over the office's archive.
std::string partialCopyNotice(const std::string &company, const std::string &folder)
{
    return "Dane firmy \"" + company +
           "\" na tym komputerze mogą być niekompletne (ich pobieranie z serwera "
           "zostało przerwane). Nie zostaną przesłane na serwer; pozostaną w katalogu " +
           folder + ".";
}

std::string checkInQuestion(const LockFile *lock)
{
    std::string text = "Wersja danych została zmieniona w między czasie, lub ktoś może edytować dane. Twoje "
                       "dane mogą zostać "
                       "utracone, lub możesz nadpisać dane. \r\n";
    if (!lock)
        text += "Nie można ustalić, która wersja została otwarta ostatnio na serwerze.\r\n";
    else
        text += "Dane na serwerze są teraz otwarte na komputerze " + lock->host +
                ".\r\nDane zostały pobrane " + lock->date + "\r\n";
    return text +
           "\r\nCzy chcesz nadpisać dane na serwerze swoimi danymi?\r\n\r\n"
           "Tak - dane na serwerze zostaną nadpisane, ale inna osoba pracująca równolegle na tych danych "
           "może je nadpisać.\r\n"
           "Nie - dane na serwerze nie zostaną nadpisane, dane zmienione lokalnie zostaną utracone.";
}

// How many times a refused password is asked for before the start stops.
constexpr int kFtpPasswordTries = 3;

// The server an FTP source names, with its port when it names one.
std::string serverOf(const std::string &source)
{
    const std::size_t start = source.find("://") + 3;
    const std::string authority = source.substr(start, source.find('/', start) - start);
    return authority.substr(authority.rfind('@') + 1);
}

// The window "Hasło do serwera FTP" once; a password the server refused
// before is said so. The password typed is kept in the process only, as
// one the address carried. False when the user gives up.
bool askFtpPasswordOnce(const std::string &source, const std::string &user, bool refused)
{
    auto dialog = gui().open<OknoModalne>(Size{420, refused ? 170 : 140}, "Hasło do serwera FTP");
    if (!dialog)
        return false;
    Window *window = dialog.get();
    Widget *area = dialog->drawingArea();
    const std::string server = serverOf(source);
    if (refused)
        make<Napis>(area, Point{10, 130}, "Serwer odrzucił podane hasło. Podaj je ponownie.");
    make<Napis>(area, Point{10, 100}, "Podaj hasło użytkownika " + user + " do serwera " + server + ".");
    auto *caption = make<Napis>(area, Point{10, 72}, "Hasło");
    auto *password = make<PoleTekstowe>(area, Point{120, 70}, Size{280, 20}, 128);
    password->oNapis = caption;
    password->unReadable = true;
    bool given = false;
    auto *ok = make<PrzyciskZIkona>(area, Point{200, 10}, Size{100, 25}, "OK", 9);
    ok->activate = [&source, &given, password, window](const EventParam &, const EventParam &,
                                                       PrzyciskZIkona &) {
        std::string typed = password->pobierzDana();
        password->ustawDana("");
        keepPasswordFor(source, typed);
        std::fill(typed.begin(), typed.end(), '\0');
        given = true;
        window->destroy();
    };
    auto *cancel = make<PrzyciskZIkona>(area, Point{310, 10}, Size{90, 25}, "Anuluj", 24);
    cancel->activate = [window](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        window->destroy();
    };
    dialog->show();
    password->setFocus();
    EVENTLOOP(*dialog);
    return given;
}

// Asks for the password of the FTP source's user when the address names the
// user without it (a restart gets the address as the process list showed
// it), and again while the server refuses it, up to kFtpPasswordTries
// times; the first transfer logs in for the lock file `lockName`.
enum class FtpPassword { Known, GivenUp, Refused };
FtpPassword askFtpPassword(const std::string &source, const std::string &lockName)
{
    const std::string user = userWithoutPassword(source);
    if (user.empty())
        return FtpPassword::Known;
    for (int tries = 0; tries < kFtpPasswordTries; ++tries) {
        if (!askFtpPasswordOnce(source, user, tries > 0))
            return FtpPassword::GivenUp;
        // Other failures are told by the first transfer, as for an address
        // that carried its password.
        FtpsClient client(PATH(source));
        if (client.logIn(lockName) || !client.loginRefused())
            return FtpPassword::Known;
        forgetPasswordFor(source);
    }
    return FtpPassword::Refused;
}

// The data root's files without the lock files a run holds in it.
PackOptions dataOnly()
{
    PackOptions options;
    options.leftOut = dbrun::lockFileMasks();
    return options;
}

// Packs the data root and sends it; an error says why the office does not
// hold it now.
Status sendWorkingCopy(const std::string &source, const std::string &root)
{
    const std::string name = FILENAME(source);
    if (ISFTP(source)) {
        const std::string archive = GETTEMPFILENAME() + ".zip";
        const ArchiveResult packed =
            packArchive(std::filesystem::path(SAFEPATH(archive)), root + "*.*", dataOnly());
        Status sent = packed.isComplete()
                          ? Status::ok()
                          : Status::ioError("nie można spakować danych firmy: " +
                                            reasonNaming(packed.status.message(), archive, name));
        if (sent) {
            FtpsClient client(PATH(source));
            sent = client.upload(name, archive) ? Status::ok() : client.lastStatus();
        }
        (void)os::removeFile(archive);
        return sent;
    }
    // Written beside the archive, verified and only then put in its place.
    const ArchiveResult packed =
        packArchive(std::filesystem::path(SAFEPATH(source)), root + "*.*", dataOnly());
    if (packed.isComplete())
        return Status::ok();
    return Status::ioError("nie można zapisać archiwum " + source + ": " +
                           reasonNaming(packed.status.message(), source, source));
}

// A working copy this run's check-out made and nothing was worked on in:
// it goes, after the notes the check-out moved into it are back in the
// program folder (while they cannot be, the copy stays with them).
void removeCopyMadeForNothing(const Biuro::Stan &s)
{
    const std::string folder = NORMALIZEDIR(s.workingCopy);
    if (s.tookNotes) {
        const std::string notes = s.workingCopy + "Notatki.txt";
        const std::string local = globals().text("KatalogProgramu") + "/Notatki.txt";
        if (os::fileExists(notes) && (os::fileExists(local) || !os::renamePath(notes, local)))
            return;
    }
    // Marked first, where the disk still takes it: a run that dies in the
    // removal leaves a copy the next start removes instead of offering it.
    // Nothing in it is lost, so it goes even unmarked.
    (void)recordWorkingCopyState(folder, WorkingCopyState::Removing);
    removeWorkingCopy(s.workingCopy);
    if (!os::folderExists(folder))
        forgetWorkingCopyState(folder);
}

void forgetCheckOut(Biuro::Stan &s)
{
    s.oLockFile.reset();
    s.source.clear();
    s.workingCopy.clear();
    s.madeCopy = false;
    s.tookNotes = false;
}

const std::string kKeptHere = "Dane firmy zostały na tym komputerze; przy następnym uruchomieniu program "
                              "zaproponuje ich użycie.";

} // namespace

Biuro::Stan &Biuro::stan()
{
    return session().component<Stan>();
}

bool Biuro::isArchive(const std::string &source)
{
    return source.size() >= 4 && text::lower(source.substr(source.size() - 4)) == ".zip";
}

std::string Biuro::lockPath(const std::string &archive)
{
    return archive.substr(0, archive.size() - 4) + ".lck";
}

std::string Biuro::workingFolder(const std::string &archive)
{
    const std::string name = FILENAME(archive);
    return globals().text("KatalogProgramu") + "/BiuroLokalne/" + name.substr(0, name.size() - 4);
}

void Biuro::checkOut(std::string cSource, bool lUseLocal)
{
    Globals &g = globals();
    // An FTP source's password never reaches the trace.
    trace("+Biuro():checkOut(\"" + withoutCredentials(cSource) + "\")");
    std::string source = withoutQuotes(std::move(cSource));
    const bool ftp = ISFTP(source);
    if (!ftp) {
        if (const auto at = source.find('@'); at != std::string::npos) {
            LOGOWANIE().uzytkownik = source.substr(0, at);
            trace("Użytkownik " + LOGOWANIE().uzytkownik);
            source = source.substr(at + 1);
        }
    }
    odswiezSciezki();

    std::string folder;
    bool unpackedLocalArchive = false;
    if (isArchive(source)) {
        const std::string name = FILENAME(source).substr(0, FILENAME(source).size() - 4);
        folder = workingFolder(source);
        if (workingCopyInUse(folder))
            BLADKRYTYCZNY("Program jest już otwarty dla wybranej firmy");
        finishInterruptedSwap(folder);
        if (!hasSeparator(source))
            source = g.text("KatalogBiura") + "/" + source;
        const std::string lock = lockPath(source);
        if (ftp) {
            const std::string user = userWithoutPassword(source);
            const FtpPassword password = askFtpPassword(source, FILENAME(lock));
            if (password == FtpPassword::GivenUp)
                BLADKRYTYCZNY("Program zatrzymany");
            // Nothing was looked at on the server yet: the password is what failed.
            if (password == FtpPassword::Refused)
                BLADKRYTYCZNY("Serwer FTP " + serverOf(source) + " odrzucił hasło użytkownika " + user +
                              " podane " + std::to_string(kFtpPasswordTries) + " razy. Program zatrzymany.");
        }
        Stan &s = stan();
        // Without knowing the lock, or without writing ours, another
        // computer could take the company out too: both stop the start.
        Result<std::shared_ptr<LockFile>> found = LockFile::load(lock);
        if (!found)
            BLADKRYTYCZNY("Nie można sprawdzić blokady danych firmy \"" + name +
                          "\": " + found.status().message());
        s.oLockFile = found.value();
        if (s.oLockFile) {
            refuseHeldLock(name, lock, *s.oLockFile);
            if (!overrideLock(name, *s.oLockFile))
                BLADKRYTYCZNY("Program zatrzymany");
            // Writing ours below replaces it even when this fails.
            (void)s.oLockFile->remove();
        }
        s.oLockFile = LockFile::create();
        // Without its lock other computers would take the company out unwarned.
        if (Status saved = s.oLockFile->save(lock); !saved)
            BLADKRYTYCZNY("Nie można założyć blokady danych firmy \"" + name + "\": " + saved.message());
        if (ftp)
            s.nLockFileHandle.reset();
        else if (Status held = holdLockFile(lock); !held)
            stopReleasingLock(lock, "Nie można zablokować danych firmy \"" + name + "\": " + held.message() +
                                        ". Program zatrzymany.");
        g.set("gFirmaZrodlo", source);

        // A copy whose removal was all that was left (it was sent back, or
        // given up) goes now; the archive is unpacked afresh.
        if (os::folderExists(folder) && workingCopyState(folder) == WorkingCopyState::Removing) {
            removeWorkingCopy(folder + "/");
            if (!os::folderExists(folder))
                forgetWorkingCopyState(folder);
        }
        bool unpack = true;
        if (os::folderExists(folder)) {
            const bool partial = workingCopyState(folder) != WorkingCopyState::Complete;
            if (lUseLocal) {
                unpack = false;
                if (partial)
                    POWIADOMIENIE(partialCopyNotice(name, folder));
            } else {
                DaneLokalneInfo info = DaneLokalneInfo::ofWorkingCopy(folder);
                info.company = name;
                info.incomplete = info.incomplete || partial;
                if (!ftp)
                    describeServerArchive(source, info);
                const std::string choice = OdnalezionoDaneFirmy::zapytaj(info);
                if (choice == "L")
                    unpack = false;
                else if (choice != "S")
                    stopKeepingLock("Program zatrzymany");
            }
        }
        if (unpack) {
            const bool fresh = !os::folderExists(folder);
            if (const std::optional<std::string> failed = unpackInto(source, ftp, folder))
                stopReleasingLock(lock, *failed);
            unpackedLocalArchive = !ftp;
            s.madeCopy = fresh;
        }
    } else if (hasSeparator(source)) {
        folder = NORMALIZEDIR(source);
        g.set("gFirmaZrodlo", source);
    } else {
        folder = g.text("KatalogBiura") + "/" + source;
        g.set("gFirmaZrodlo", folder);
    }

    g.set("KatalogKorzenia", folder + "/");
    g.set("gFirma", FILENAME(folder));
    if (isArchive(source)) {
        stan().source = source;
        stan().workingCopy = folder + "/";
    }
    if (unpackedLocalArchive)
        stan().tookNotes = OknoEdycjiNotatek::przeniesLokalnyPlikNotatek();
    ODSWIEZSCIEZKI();
}

void Biuro::checkIn()
{
    Globals &g = globals();
    Stan &s = stan();
    const std::string source = s.source;
    const Value *skip = g.find("lPominCheckInFirmy");
    if (g.text("gFirmaZrodlo").empty() || source.empty() || (skip && skip->isLogical() && skip->asLogical()))
        return;
    auto wait = gui().open<OknoOczekiwania>("Trwa przesyłanie danych na serwer");
    if (wait)
        wait->show();

    s.nLockFileHandle.reset();
    const std::string root = s.workingCopy;
    const std::string folder = NORMALIZEDIR(root);
    // The office does not hold this run's work: the run does not end as a success.
    if (workingCopyState(folder) != WorkingCopyState::Complete) {
        NIEPOWODZENIE(partialCopyNotice(g.text("gFirma"), folder));
        failTheEnding(1);
        if (wait)
            wait->destroy();
        return;
    }
    Result<std::shared_ptr<LockFile>> found = LockFile::load(lockPath(source));
    if (!found) {
        // Whose the data on the server are cannot be told: nothing is sent.
        NIEPOWODZENIE("Nie można sprawdzić blokady danych firmy: " + found.status().message() + "\r\n" +
                      kKeptHere);
        failTheEnding(1);
    } else {
        const std::shared_ptr<LockFile> &lock = found.value();
        bool send = true;
        if (!lock || !s.oLockFile || lock->uuid != s.oLockFile->uuid)
            send = PYTANIE(checkInQuestion(lock.get()));
        const Status sent = send ? sendWorkingCopy(source, root) : Status::ok();
        if (!sent) {
            NIEPOWODZENIE("Nie można wysłać danych firmy na serwer: " + sent.message() + "\r\n" + kKeptHere);
            failTheEnding(1);
        } else if (Status marked = recordWorkingCopyState(folder, WorkingCopyState::Removing); !marked) {
            // From here the copy only waits for its removal: a run that dies
            // in it leaves a copy the next start removes instead of offering it.
            NIEPOWODZENIE("Nie można usunąć danych lokalnych firmy: " + marked.message());
        } else {
            removeWorkingCopy(root);
            if (!os::folderExists(folder))
                forgetWorkingCopyState(folder);
            // The lock goes whoever holds it: a computer whose lock was
            // overridden here is then asked at its own check-in instead of
            // sending over these data unasked.
            if (Status removed = lock ? lock->remove() : Status::ok(); !removed)
                NIEPOWODZENIE("Dane firmy zostały wysłane, ale nie można usunąć blokady danych firmy: " +
                              removed.message());
        }
    }
    if (wait)
        wait->destroy();
}

void Biuro::releaseUnusedCheckOut()
{
    const Stan &s = stan();
    if (s.source.empty() || !s.madeCopy)
        return;
    // Only a copy seen to hold no company data is given up; one that cannot
    // be listed may hold the user's work.
    const DaneRoczne copy(s.workingCopy);
    if (copy.readable() && copy.yearFolders().empty())
        releaseRefusedCheckOut();
}

void Biuro::releaseRefusedCheckOut()
{
    Stan &s = stan();
    if (s.source.empty())
        return;
    if (s.madeCopy)
        removeCopyMadeForNothing(s);
    releaseOwnLock(lockPath(s.source));
    forgetCheckOut(s);
}

void Biuro::zachowajInformacje()
{
    Globals &g = globals();
    if (!g.exists("gFirma") || g.text("gFirma").empty() || ISFTP(g.text("gFirmaZrodlo")))
        return;
    FirmaWBiurzeInfo info(g.text("gFirmaZrodlo"));
    Status status = info.przeczytajZKatalogu();
    if (status)
        status = info.zapisz();
    if (!status)
        Diagnostyka::instance()->raportujBlad(RuntimeError(info.filePath() + ": " + status.message()));
}

void Biuro::odswiezSciezki()
{
    Globals &g = globals();
    const std::string program = g.text("KatalogProgramu");
    const std::string source = g.text("gFirmaZrodlo");
    if (!isArchive(source)) {
        g.set("KatalogKorzenia",
              hasSeparator(source) ? NORMALIZEDIR(source) + "/" : program + "/Biuro/" + source + "/");
    }
    const std::string core = g.text("KatalogCore");
    g.set("KatalogBiura", program + "/Biuro");
    g.set("KatalogCore", program + "/Core/Biuro/");
    g.set("BiuroNaLokalnejKopiiDanych", false);
    if (os::fileExists(USTAWIENIA::plik("Ustawienia", true))) {
        SettingsStore store = USTAWIENIA::ini("Ustawienia", true);
        const std::string remote = store.get("Inne", "ZdalnyKatalogDanych");
        if (store.get("Inne", "UzywajZdalnegoKatalogu") == "tak" && !remote.empty())
            g.set("KatalogBiura", remote);
        const std::string local = store.get("Inne", "PracujNaLokalnejKopiiDanych");
        if (!local.empty())
            g.set("BiuroNaLokalnejKopiiDanych", local == "tak");
    }
    g.set("KatalogCore", core);
}

// ---- Public names ---------------------------------------------------------

namespace {

class BiuroKlasa : public Object {
public:
    static const ClassInfo &info()
    {
        static const ClassInfo k =
            ClassBuilder<BiuroKlasa>("Biuro")
                .method("checkOut",
                        [](BiuroKlasa &, const Args &a) -> Value {
                            refuseForMacro("Metody Biuro():checkOut nie można wywołać z makra.");
                            Biuro::checkOut(a.size() > 0 && a[0].isText() ? a[0].asText() : std::string(),
                                            a.size() > 1 && a[1].isLogical() && a[1].asLogical());
                            return {};
                        })
                .method("checkIn",
                        [](BiuroKlasa &, const Args &) -> Value {
                            refuseForMacro("Metody Biuro():checkIn nie można wywołać z makra.");
                            Biuro::checkIn();
                            return {};
                        })
                .method("zachowajInformacje",
                        [](BiuroKlasa &, const Args &) -> Value {
                            Biuro::zachowajInformacje();
                            return {};
                        })
                .method("odswiezSciezki",
                        [](BiuroKlasa &, const Args &) -> Value {
                            refuseForMacro("Metody Biuro():odswiezSciezki nie można wywołać z makra.");
                            Biuro::odswiezSciezki();
                            return {};
                        })
                .build();
        return k;
    }
    const ClassInfo &classInfo() const override { return info(); }
};

} // namespace

void registerBiuroPublicNames(PublicNames &names)
{
    auto side = std::make_shared<BiuroKlasa>();
    names.addClass(
        "BIURO", [](const Args &) -> ObjectRef { return std::make_shared<BiuroKlasa>(); }, side);
}

} // namespace zv
