#include "startup/Biuro.h"

#include "platform/db/InstanceLock.h"
#include "platform/libs/appframe/RestoreJournal.h"
#include "platform/libs/core/Network.h"
#include "platform/libs/core/login/Logowanie.h"
#include "platform/libs/officelink/LockFile.h"
#include "platform/services/Ustawienia.h"
#include "platform/ui/Napis.h"
#include "startup/OdnalezionoDaneFirmy.h"
#include "startup/WorkingCopy.h"

#include "RemoteModeFixture.h"

namespace zv::test {
namespace {

class BiuroTest : public RemoteModeTest {
protected:
    fs::path office() const { return program / "Biuro"; }
    fs::path archive() const { return office() / "Firma.zip"; }
    fs::path workingCopy() const { return program / "BiuroLokalne" / "Firma"; }
    fs::path lock() const { return office() / "Firma.lck"; }
};

TEST_F(BiuroTest, ArchiveTakenOutLockedAndSentBackAtCheckIn)
{
    makeCompanyArchive(archive());
    HeadlessFrontEnd &run = script("");
    Biuro::checkOut("\"Firma.zip\"");

    Globals &g = globals();
    EXPECT_EQ(g.text("gFirma"), "Firma");
    EXPECT_EQ(g.text("gFirmaZrodlo"), g.text("KatalogBiura") + "/Firma.zip");
    EXPECT_EQ(g.text("KatalogKorzenia"), workingCopy().string() + "/");
    EXPECT_EQ(readFile(workingCopy() / "2026" / "b.dbf"), "rok");
    auto held = LockFile::load(lock().string()).value();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->uuid, Biuro::stan().oLockFile->uuid);
    EXPECT_FALSE(held->host.empty());

    writeFile(workingCopy() / "2026" / "b.dbf", "zmieniony rok");
    Biuro::checkIn();
    EXPECT_FALSE(fs::exists(workingCopy()));
    EXPECT_FALSE(fs::exists(lock()));
    zv::testing::TempFolder back("back");
    ASSERT_TRUE(UNZIP(archive().string(), back.path()).isComplete());
    EXPECT_EQ(readFile(back.fsPath() / "2026" / "b.dbf"), "zmieniony rok");
    // Our own lock: sent without a question.
    EXPECT_TRUE(run.finish()) << run.finish().message();
}

TEST_F(BiuroTest, CheckInSendsAndRemovesOnlyWhatTheCheckOutSetUp)
{
    makeCompanyArchive(archive());
    HeadlessFrontEnd &run = script("");
    Biuro::checkOut("Firma.zip");
    // Whatever the variables say by the exit, another folder is neither
    // packed nor removed, and no other archive is written.
    const fs::path elsewhere = tmp.fsPath() / "inny";
    writeFile(elsewhere / "wazne.txt", "zostaje");
    Globals &g = globals();
    g.set("KatalogKorzenia", elsewhere.string() + "/");
    g.set("gFirmaZrodlo", (tmp.fsPath() / "Inna.zip").string());

    Biuro::checkIn();
    EXPECT_EQ(readFile(elsewhere / "wazne.txt"), "zostaje");
    EXPECT_FALSE(fs::exists(tmp.fsPath() / "Inna.zip"));
    EXPECT_FALSE(fs::exists(workingCopy()));
    zv::testing::TempFolder back("back");
    ASSERT_TRUE(UNZIP(archive().string(), back.path()).isComplete());
    EXPECT_EQ(readFile(back.fsPath() / "2026" / "b.dbf"), "rok");
    EXPECT_FALSE(fs::exists(back.fsPath() / "wazne.txt"));
    EXPECT_TRUE(run.finish()) << run.finish().message();
}

TEST_F(BiuroTest, UserNameBeforeTheAtSignLogsIn)
{
    makeCompanyArchive(archive());
    script("");
    Biuro::checkOut("jan@Firma.zip");
    EXPECT_EQ(LOGOWANIE().uzytkownik, "jan");
    EXPECT_EQ(globals().text("gFirma"), "Firma");
}

TEST_F(BiuroTest, FoundLockIsAskedAboutAndReplaced)
{
    makeCompanyArchive(archive());
    auto other = LockFile::create();
    other->host = "KSIEGOWA-2";
    ASSERT_TRUE(other->save(lock().string()));

    HeadlessFrontEnd &refused = script("answer no\n");
    EXPECT_EQ(runToEnd([] { Biuro::checkOut("Firma.zip"); }), 1);
    EXPECT_TRUE(
        shown(refused).find("Dane firmy \"Firma\" zostały już otwarte na komputerze \"KSIEGOWA-2\".") !=
        std::string::npos)
        << shown(refused);
    EXPECT_NE(shown(refused).find("Program zatrzymany"), std::string::npos);

    restart();
    script("answer yes\n");
    Biuro::checkOut("Firma.zip");
    auto now = LockFile::load(lock().string()).value();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now->uuid, other->uuid);
}

TEST_F(BiuroTest, WorkingCopyLeftByAnEarlierRun)
{
    struct Case {
        const char *step;
        bool useLocal;
        int exitCode;
        const char *content; // of 2026/b.dbf afterwards
    };
    for (const Case &c :
         {Case{"press \"Dane z serwera\"", false, -1, "rok"}, Case{"press F5", false, -1, "lokalny"},
          Case{"", true, -1, "lokalny"}, Case{"press \"Przerwij\"", false, 1, "lokalny"},
          Case{"close", false, 1, "lokalny"}}) {
        fs::remove_all(program / "BiuroLokalne");
        makeCompanyArchive(archive());
        writeFile(workingCopy() / "2026" / "b.dbf", "lokalny");
        fs::remove(lock());
        restart();
        HeadlessFrontEnd &run = script(
            c.useLocal ? std::string() : std::string("window \"Odnaleziono dane firmy\"\n") + c.step + "\n");
        EXPECT_EQ(runToEnd([&c] { Biuro::checkOut("Firma.zip", c.useLocal); }), c.exitCode) << c.step;
        EXPECT_EQ(readFile(workingCopy() / "2026" / "b.dbf"), c.content) << c.step;
        EXPECT_EQ(shown(run).find("OKNO: Odnaleziono dane firmy") != std::string::npos, !c.useLocal)
            << c.step;
    }
}

TEST_F(BiuroTest, AWorkingCopyRecordsHowFarItGot)
{
    // A copy taken out whole is complete, and its record goes with it.
    makeCompanyArchive(archive());
    script("");
    Biuro::checkOut("Firma.zip");
    EXPECT_EQ(workingCopyState(workingCopy().string()), WorkingCopyState::Complete);
    Biuro::checkIn();
    EXPECT_FALSE(fs::exists(workingCopy()));
    EXPECT_EQ(workingCopyState(workingCopy().string()), WorkingCopyState::Unknown);

    struct Case {
        WorkingCopyState left; // by a run that died
        bool dialog;           // the next start asks
        bool sent;             // a check-in sends it
    };
    for (const Case &c :
         {Case{WorkingCopyState::Unpacking, true, false}, Case{WorkingCopyState::Unknown, true, false},
          Case{WorkingCopyState::Removing, false, true}, Case{WorkingCopyState::Complete, true, true}}) {
        restart();
        fs::remove_all(program / "BiuroLokalne");
        makeCompanyArchive(archive(), "z biura");
        fs::remove(lock());
        writeFile(workingCopy() / "Tabele" / "a.dbf", "lokalny");
        writeFile(workingCopy() / "Notatki.txt", "lokalne");
        ASSERT_TRUE(recordWorkingCopyState(workingCopy().string(), c.left));
        HeadlessFrontEnd &run =
            script(c.dialog ? "window \"Odnaleziono dane firmy\"\npress \"Dane lokalne\"\n" : "");
        Biuro::checkOut("Firma.zip");
        const std::string text = shown(run);
        EXPECT_EQ(text.find("OKNO: Odnaleziono dane firmy") != std::string::npos, c.dialog)
            << static_cast<int>(c.left) << text;
        // A copy whose removal was all that was left is taken afresh.
        EXPECT_EQ(readFile(workingCopy() / "Notatki.txt"),
                  c.left == WorkingCopyState::Removing ? "z biura" : "lokalne");

        Biuro::checkIn();
        zv::testing::TempFolder back("back");
        ASSERT_TRUE(UNZIP(archive().string(), back.path()).isComplete());
        if (c.sent) {
            EXPECT_FALSE(fs::exists(workingCopy())) << static_cast<int>(c.left);
        } else {
            // A partial copy is never sent: the office keeps its archive, the
            // copy stays, and the user is told why.
            EXPECT_EQ(readFile(back.fsPath() / "Notatki.txt"), "z biura");
            EXPECT_TRUE(fs::exists(workingCopy() / "Notatki.txt"));
            EXPECT_NE(shown(run).find(
                          "NIEPOWODZENIE: Dane firmy \"Firma\" na tym komputerze mogą być niekompletne"),
                      std::string::npos)
                << shown(run);
        }
    }
}

TEST_F(BiuroTest, AnInterruptedReplacementOfTheCopyIsUndoneOrFinished)
{
    // A run replacing the copy with the office's data died: before the new
    // files moved in (the old ones come back) or after (the new ones stay,
    // known to be whole).
    struct Case {
        bool newFilesMovedIn;
        const char *notes; // of the copy afterwards
        const char *notice;
    };
    for (const Case &c :
         {Case{false, "lokalne", "przerwane. Dane lokalne sprzed tej zmiany zostały zachowane."},
          Case{true, "z biura", "przerwane po ich rozpakowaniu. Zostało dokończone teraz."}}) {
        restart();
        fs::remove_all(program / "BiuroLokalne");
        fs::remove(lock());
        makeCompanyArchive(archive(), "z biura");
        writeFile(workingCopy() / "Notatki.txt", "lokalne");
        writeFile(workingCopy() / "lokalny.txt", "tylko tutaj");
        ASSERT_TRUE(recordWorkingCopyState(workingCopy().string(), WorkingCopyState::Unknown));
        RestoreJournal swap(workingCopy().string());
        ASSERT_TRUE(UNZIP(archive().string(), swap.staging()).isComplete());
        ASSERT_TRUE(swap.moveOldAside({}));
        if (c.newFilesMovedIn) {
            ASSERT_TRUE(swap.moveNewIn());
        }

        HeadlessFrontEnd &run = script("window \"Odnaleziono dane firmy\"\npress \"Dane lokalne\"\n");
        Biuro::checkOut("Firma.zip");
        const std::string text = shown(run);
        EXPECT_NE(text.find(std::string("POWIADOMIENIE: Zastępowanie danych lokalnych firmy danymi z serwera "
                                        "zostało ") +
                            c.notice),
                  std::string::npos)
            << text;
        EXPECT_EQ(readFile(workingCopy() / "Notatki.txt"), c.notes);
        EXPECT_EQ(fs::exists(workingCopy() / "lokalny.txt"), !c.newFilesMovedIn);
        EXPECT_EQ(workingCopyState(workingCopy().string()),
                  c.newFilesMovedIn ? WorkingCopyState::Complete : WorkingCopyState::Unknown);
        EXPECT_FALSE(swap.stage());
        EXPECT_FALSE(fs::exists(swap.staging()));
        EXPECT_FALSE(fs::exists(swap.previous()));
    }
}

TEST_F(BiuroTest, AnEmptyArchiveDoesNotReplaceTheCopy)
{
    // The end record of a ZIP archive without entries.
    writeFile(archive(), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    writeFile(workingCopy() / "Notatki.txt", "lokalne");
    ASSERT_TRUE(recordWorkingCopyState(workingCopy().string(), WorkingCopyState::Complete));
    HeadlessFrontEnd &run = script("window \"Odnaleziono dane firmy\"\npress \"Dane z serwera\"\n");
    EXPECT_EQ(runToEnd([] { Biuro::checkOut("Firma.zip"); }), 1);
    EXPECT_NE(shown(run).find("Nie można rozpakować danych firmy z archiwum Firma.zip: archiwum jest puste"),
              std::string::npos)
        << shown(run);
    EXPECT_EQ(readFile(workingCopy() / "Notatki.txt"), "lokalne");
    EXPECT_FALSE(fs::exists(lock()));
}

TEST_F(BiuroTest, LocalCopyDialogLayout)
{
    const auto labels = [](const OdnalezionoDaneFirmy &dialog) {
        std::map<std::pair<int, int>, std::string> out;
        for (const auto &child : dialog.drawingArea()->children())
            if (child->className() == "NAPIS")
                out[{child->currentPos().x, child->currentPos().y}] = child->caption();
        return out;
    };
    script("");
    DaneLokalneInfo office;
    office.company = "Firma";
    office.serverCount = 3;
    office.serverDate = "01.02.2026 10:00:00";
    office.localCount = 7;
    auto complete = gui().open<OdnalezionoDaneFirmy>(office);
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(complete->currentSize().height, 230);
    auto rows = labels(*complete);
    EXPECT_EQ(rows[std::pair(50, 205)], "Na lokalnym komputerze odnaleziono dane firmy \"Firma\",");
    EXPECT_EQ(rows[std::pair(50, 185)], "które nie zostały przesłane na serwer. ");
    EXPECT_EQ(rows[std::pair(10, 75)], "Liczba plików: 3");
    EXPECT_EQ(rows[std::pair(10, 55)], "Dane z: 01.02.2026 10:00:00");
    EXPECT_EQ(rows[std::pair(190, 75)], "Liczba plików: 7");
    EXPECT_EQ(rows.count(std::pair(190, 35)), 0u);
    complete->destroy();

    DaneLokalneInfo cloud;
    cloud.cloud = true;
    cloud.serverCount = 3; // never shown in the cloud variant
    cloud.localCount = 2;
    cloud.incomplete = true;
    auto partial = gui().open<OdnalezionoDaneFirmy>(cloud);
    EXPECT_EQ(partial->currentSize().height, 270);
    rows = labels(*partial);
    EXPECT_EQ(rows[std::pair(50, 245)], "Na lokalnym komputerze odnaleziono dane,");
    EXPECT_EQ(rows[std::pair(50, 225)], "które nie zostały przesłane na serwer.");
    EXPECT_EQ(rows.count(std::pair(10, 115)), 0u);
    EXPECT_EQ(rows[std::pair(190, 75)], "Dane lokalne najprawdopodobniej");
    EXPECT_EQ(rows[std::pair(190, 55)], "są niekompletne");
}

TEST_F(BiuroTest, CheckInAsksWhenTheLockIsGoneOrForeign)
{
    struct Case {
        bool foreign; // another computer's lock, else none
        const char *answer;
        bool archiveOverwritten;
    };
    for (const Case &c : {Case{false, "no", false}, Case{false, "yes", true}, Case{true, "no", false},
                          Case{true, "yes", true}}) {
        restart();
        makeCompanyArchive(archive(), "z biura");
        HeadlessFrontEnd &run = script(std::string("answer ") + c.answer + "\n");
        Biuro::checkOut("Firma.zip");
        writeFile(workingCopy() / "Notatki.txt", "moje");
        fs::remove(lock());
        if (c.foreign) {
            auto other = LockFile::create();
            other->host = "INNY";
            ASSERT_TRUE(other->save(lock().string()));
        }
        Biuro::checkIn();
        const std::string text = shown(run);
        EXPECT_NE(text.find(c.foreign
                                ? "Dane na serwerze są teraz otwarte na komputerze INNY."
                                : "Nie można ustalić, która wersja została otwarta ostatnio na serwerze."),
                  std::string::npos)
            << text;
        // Either way the working copy and the lock go: the other computer is
        // asked in turn at its own check-in instead of sending over these data.
        EXPECT_FALSE(fs::exists(workingCopy()));
        EXPECT_FALSE(fs::exists(lock()));
        zv::testing::TempFolder back("back");
        ASSERT_TRUE(UNZIP(archive().string(), back.path()).isComplete());
        EXPECT_EQ(readFile(back.fsPath() / "Notatki.txt"), c.archiveOverwritten ? "moje" : "z biura");
    }
}

TEST_F(BiuroTest, SkippedCheckInLeavesEverything)
{
    makeCompanyArchive(archive());
    script("");
    Biuro::checkOut("Firma.zip");
    globals().set("lPominCheckInFirmy", true);
    Biuro::checkIn();
    EXPECT_TRUE(fs::exists(workingCopy() / "Tabele"));
    EXPECT_TRUE(fs::exists(lock()));
}

TEST_F(BiuroTest, FolderSourceIsWorkedOnInPlace)
{
    const fs::path folder = tmp.fsPath() / "klienci" / "Kowalski";
    writeFile(folder / "Tabele" / "a.dbf", "x");
    script("");
    Biuro::checkOut(folder.string());
    Globals &g = globals();
    EXPECT_EQ(g.text("KatalogKorzenia"), folder.string() + "/");
    EXPECT_EQ(g.text("gFirma"), "Kowalski");
    EXPECT_FALSE(fs::exists(program / "BiuroLokalne"));
    Biuro::checkIn();
    EXPECT_TRUE(fs::exists(folder / "Tabele" / "a.dbf"));

    // The office program gets its summary of the company.
    Biuro::zachowajInformacje();
    const std::string summary = readFile(office() / "Informacje" / "Kowalski.xml");
    EXPECT_NE(summary.find("<Nazwa>Kowalski</Nazwa>"), std::string::npos) << summary;

    // A bare name is a folder in the office folder.
    Biuro::checkOut("Nowak");
    EXPECT_EQ(g.text("KatalogKorzenia"), g.text("KatalogBiura") + "/Nowak/");
    EXPECT_EQ(g.text("gFirmaZrodlo"), g.text("KatalogBiura") + "/Nowak");
}

TEST_F(BiuroTest, RefusalsEndTheProgram)
{
    // Another instance works on the copy.
    makeCompanyArchive(archive());
    writeFile(workingCopy() / "Kontrola.dbf", "");
    fs::copy_file(fs::path(ZV_SOURCE_DIR) / "resources/Core/ZV/Baza Danych/Szablon/Kontrola.dbf",
                  workingCopy() / "Kontrola.dbf", fs::copy_options::overwrite_existing);
    auto other = InstanceLock::acquire((workingCopy() / "Kontrola.dbf").string());
    ASSERT_TRUE(other);
    HeadlessFrontEnd &busy = script("");
    EXPECT_EQ(runToEnd([] { Biuro::checkOut("Firma.zip"); }), 1);
    EXPECT_NE(shown(busy).find("Program jest już otwarty dla wybranej firmy"), std::string::npos);
    other->release();

    // A damaged office archive is not worked on.
    fs::remove_all(program / "BiuroLokalne");
    writeFile(archive(), "to nie jest archiwum");
    restart();
    HeadlessFrontEnd &damaged = script("");
    EXPECT_EQ(runToEnd([] { Biuro::checkOut("Firma.zip"); }), 1);
    EXPECT_NE(shown(damaged).find("Nie można rozpakować danych firmy z archiwum Firma.zip"),
              std::string::npos)
        << shown(damaged);
    EXPECT_FALSE(fs::exists(workingCopy())) << "no empty copy left for the next start";
    EXPECT_FALSE(fs::exists(lock())) << "the refused start took its lock away";

    // An FTP server that cannot be reached: its lock cannot even be read.
    restart();
    HeadlessFrontEnd &ftp = script("");
    EXPECT_EQ(runToEnd([] { Biuro::checkOut("ftp://127.0.0.1:1/biuro/Firma.zip"); }), 1);
    EXPECT_NE(shown(ftp).find("Nie można sprawdzić blokady danych firmy \"Firma\": Firma.lck: nie można "
                              "połączyć się z serwerem"),
              std::string::npos)
        << shown(ftp);
}

TEST_F(BiuroTest, OfficeSettingsChooseTheRemoteOfficeFolder)
{
    const fs::path remote = tmp.fsPath() / "udzial";
    Globals &g = globals();
    const std::string core = g.text("KatalogCore");
    g.set("KatalogCore", program.string() + "/Core/Biuro/");
    SettingsStore store = USTAWIENIA::ini("Ustawienia", true);
    store.update("Inne", "UzywajZdalnegoKatalogu", "tak");
    store.update("Inne", "ZdalnyKatalogDanych", remote.string());
    store.update("Inne", "PracujNaLokalnejKopiiDanych", "tak");
    ASSERT_TRUE(store.save());
    g.set("KatalogCore", core);

    makeCompanyArchive(remote / "Firma.zip");
    script("");
    Biuro::checkOut("Firma.zip");
    EXPECT_EQ(g.text("KatalogBiura"), remote.string());
    EXPECT_EQ(g.text("KatalogCore"), core);
    EXPECT_TRUE(g.find("BiuroNaLokalnejKopiiDanych")->asLogical());
    EXPECT_EQ(g.text("gFirmaZrodlo"), remote.string() + "/Firma.zip");
}

} // namespace
} // namespace zv::test
