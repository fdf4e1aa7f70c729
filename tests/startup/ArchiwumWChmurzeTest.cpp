#include "startup/ArchiwumWChmurze.h"

#include "platform/libs/customerhub/PlikHash.h"
#include "platform/libs/customerhub/Portal.h"

#include "RemoteModeFixture.h"
#include "support/MainWindow.h"

namespace zv::test {
namespace {

// A portal that serves one archive and keeps what is sent back.
class FakePortal : public PortalApi {
public:
    bool loggedIn = true;
    std::string archive; // served at check-out; empty: `status`
    std::string status;  // the status word of a refused check-out
    bool acceptCheckin = true;
    std::string received; // the last uploaded archive (copied)
    std::vector<bool> checkins;

    bool jestZalogowany() override { return loggedIn; }
    bool companyArchiveCheckout(const std::string &localFile, std::string &out) override
    {
        if (archive.empty()) {
            out = status;
            return false;
        }
        fs::copy_file(archive, localFile, fs::copy_options::overwrite_existing);
        return true;
    }
    std::string postBinaryData(const std::string &file) override
    {
        fs::copy_file(file, received, fs::copy_options::overwrite_existing);
        return "id-1";
    }
    bool companyArchiveCheckin(const std::string &id, bool final) override
    {
        checkins.push_back(final);
        return id == "id-1" && acceptCheckin;
    }
    bool restart() override { return false; }
    bool zaloguj(std::string &) override { return false; }
    bool AddBackupArchive(const std::string &, const std::string &, const std::string &) override
    {
        return false;
    }
    void Logout() override {}
};

class ArchiwumWChmurzeTest : public RemoteModeTest {
protected:
    void SetUp() override
    {
        RemoteModeTest::SetUp();
        portal = std::make_shared<FakePortal>();
        portal->received = (tmp.fsPath() / "received.zip").string();
        setPortalApi(portal);
        globals().set("KatalogKorzenia", workingCopy().string() + "/");
    }
    fs::path workingCopy() const { return program / "DaneLokalne"; }
    void serve()
    {
        portal->archive = (tmp.fsPath() / "chmura.zip").string();
        makeCompanyArchive(portal->archive);
    }
    std::shared_ptr<FakePortal> portal;
};

TEST_F(ArchiwumWChmurzeTest, CheckOutUnpacksTheArchive)
{
    serve();
    script("");
    ArchiwumWChmurze::checkOut();
    EXPECT_TRUE(ArchiwumWChmurze::lCheckedOut());
    EXPECT_EQ(readFile(workingCopy() / "2026" / "b.dbf"), "rok");
}

TEST_F(ArchiwumWChmurzeTest, RefusedCheckOutsEndWithExitCodeOne)
{
    struct Case {
        const char *status;
        const char *message; // nullptr: nothing shown
    };
    for (const Case &c : {Case{"locked", "Archiwum jest zablokowane. Program może być uruchomiony na innym"},
                          Case{"notReady", "Archiwum nie jest jeszcze gotowe, spróbuj ponownie później."},
                          Case{"unknown", "NIEPOWODZENIE: Niespodziewany rezultat\n"}, Case{"    ", nullptr},
                          Case{"dziwne", "Niespodziewany rezultat +dziwne"}}) {
        restart();
        portal->status = c.status;
        HeadlessFrontEnd &run = script("");
        EXPECT_EQ(runToEnd([] { ArchiwumWChmurze::checkOut(); }), 1) << c.status;
        if (c.message)
            EXPECT_NE(shown(run).find(c.message), std::string::npos) << shown(run);
        else
            EXPECT_EQ(shown(run), "") << c.status;
        EXPECT_FALSE(ArchiwumWChmurze::lCheckedOut());
    }
    // Not logged in: the user is told why the start ends.
    restart();
    portal->loggedIn = false;
    HeadlessFrontEnd &run = script("");
    EXPECT_EQ(runToEnd([] { ArchiwumWChmurze::checkOut(); }), 1);
    EXPECT_EQ(shown(run), "NIEPOWODZENIE: Nie jesteś zalogowany do portalu klienta. Nie można pobrać danych "
                          "firmy z archiwum w chmurze; zaloguj się do portalu i uruchom program ponownie.\n");
    EXPECT_FALSE(ArchiwumWChmurze::lCheckedOut());
}

TEST_F(ArchiwumWChmurzeTest, NoArchiveYetOffersTheFirstStart)
{
    struct Case {
        int result;
        int exitCode;
        bool checkedOut;
        bool restored;
    };
    // The first-start dialog's buttons; "Mam archiwum" opens the restore,
    // whose cancel ends the program.
    const char *kButtons[] = {"", "Nowa firma", "   Mam archiwum"};
    for (const Case &c : {Case{1, -1, true, false}, Case{2, 1, false, true}, Case{3, 1, false, false}}) {
        restart();
        ArchiwumWChmurze::lCheckedOut() = false;
        portal->status = "notFound";
        const std::string choice =
            c.result == 3 ? "close\n" : std::string("press \"") + kButtons[c.result] + "\"\n";
        HeadlessFrontEnd &run =
            script("window \"Pierwszy start\"\n" + choice +
                   (c.restored ? "window \"Przywracanie kopii bezpieczeństwa\"\npress \"Anuluj\"\n" : ""));
        EXPECT_EQ(runToEnd([] { ArchiwumWChmurze::checkOut(); }), c.exitCode) << c.result;
        EXPECT_EQ(ArchiwumWChmurze::lCheckedOut(), c.checkedOut) << c.result;
        EXPECT_EQ(shown(run).find("OKNO: Przywracanie kopii bezpieczeństwa") != std::string::npos, c.restored)
            << c.result;
    }
}

TEST_F(ArchiwumWChmurzeTest, LocalCopyChosenIsUsedAndSentAtExit)
{
    serve();
    writeFile(workingCopy() / "Tabele" / "a.dbf", "lokalna");
    HeadlessFrontEnd &run = script("window \"Odnaleziono dane firmy\"\npress \"Dane lokalne\"\n");
    ArchiwumWChmurze::checkOut();
    EXPECT_TRUE(ArchiwumWChmurze::lCheckedOut());
    EXPECT_EQ(readFile(workingCopy() / "Tabele" / "a.dbf"), "lokalna");
    EXPECT_TRUE(run.finish()) << run.finish().message();

    ArchiwumWChmurze::checkIn();
    zv::testing::TempFolder back("back");
    ASSERT_TRUE(UNZIP(portal->received, back.path()).isComplete());
    EXPECT_EQ(readFile(back.fsPath() / "Tabele" / "a.dbf"), "lokalna");
    EXPECT_EQ(portal->checkins, std::vector<bool>{true});
    EXPECT_FALSE(fs::exists(workingCopy()));
    EXPECT_FALSE(ArchiwumWChmurze::lCheckedOut());
}

TEST_F(ArchiwumWChmurzeTest, CheckInStubsDocumentsAndDropsTemporaryFiles)
{
    serve();
    script("");
    ArchiwumWChmurze::checkOut();
    writeFile(workingCopy() / "Dokumenty" / "faktura.PDF", "%PDF treść");
    writeFile(workingCopy() / "kopia.bak", "stare");
    ArchiwumWChmurze::checkIn();

    zv::testing::TempFolder back("back");
    ASSERT_TRUE(UNZIP(portal->received, back.path()).isComplete());
    EXPECT_FALSE(fs::exists(back.fsPath() / "Dokumenty" / "faktura.PDF"));
    EXPECT_FALSE(fs::exists(back.fsPath() / "kopia.bak"));
    const std::string stub = readFile(back.fsPath() / "Dokumenty" / "faktura.PDF.hash");
    EXPECT_NE(stub.find("nazwa=faktura.PDF\r\n"), std::string::npos) << stub;
    EXPECT_NE(stub.find("sha256="), std::string::npos);
    // The document itself stays on this computer.
    EXPECT_EQ(readFile(program / "DokumentyLokalne" / "Dokumenty" / "faktura.PDF"), "%PDF treść");
}

TEST_F(ArchiwumWChmurzeTest, FilesThatStopTheSend)
{
    struct Case {
        const char *file;
        const char *message;
    };
    for (const Case &c : {Case{"narzedzie.exe", "W katalogu danych wykryto plik wykonywalny "},
                          Case{"dziwny.xyz", "Wykryto nieznany typ pliku "}}) {
        restart();
        fs::remove_all(workingCopy());
        serve();
        HeadlessFrontEnd &run = script("");
        ArchiwumWChmurze::checkOut();
        writeFile(workingCopy() / c.file, "x");
        fs::remove(portal->received);
        ArchiwumWChmurze::checkIn();
        const std::string text = shown(run);
        EXPECT_NE(text.find(c.message + (workingCopy() / c.file).string()), std::string::npos) << text;
        EXPECT_NE(text.find(". Dane pozostaną na komputerze."), std::string::npos);
        EXPECT_FALSE(fs::exists(portal->received)) << "nothing sent";
        EXPECT_TRUE(fs::exists(workingCopy() / "Tabele" / "a.dbf"));
        EXPECT_FALSE(ArchiwumWChmurze::lCheckedOut());
    }
}

TEST_F(ArchiwumWChmurzeTest, RefusedCheckInKeepsTheCopy)
{
    serve();
    HeadlessFrontEnd &run = script("");
    ArchiwumWChmurze::checkOut();
    portal->acceptCheckin = false;
    ArchiwumWChmurze::checkIn();
    EXPECT_NE(shown(run).find("Nie można przesłać danych do chmury. Dane pozostaną na komputerze."),
              std::string::npos);
    EXPECT_TRUE(fs::exists(workingCopy() / "Tabele" / "a.dbf"));
    // Only the first check-in after a check-out sends.
    ArchiwumWChmurze::checkIn();
    EXPECT_EQ(portal->checkins.size(), 1u);
}

TEST_F(ArchiwumWChmurzeTest, IntermediateSendAsksToCloseWindows)
{
    serve();
    auto main = zv::testing::openMainWindow();
    const std::vector<std::shared_ptr<Window>> others = {zv::testing::openOtherWindow(),
                                                         zv::testing::openOtherWindow()};
    script("answer no\n");
    ArchiwumWChmurze::checkOut();
    ArchiwumWChmurze::checkIn(false);
    EXPECT_TRUE(ArchiwumWChmurze::lCheckedOut());
    EXPECT_TRUE(portal->checkins.empty());

    restart();
    script("answer yes\n");
    ArchiwumWChmurze::checkIn(false);
    for (const auto &other : others)
        EXPECT_TRUE(other->isDestroyed());
    EXPECT_EQ(portal->checkins, std::vector<bool>{false});
    // An intermediate send keeps the working copy; the exit sends nothing more.
    EXPECT_TRUE(fs::exists(workingCopy() / "Tabele"));
    ArchiwumWChmurze::checkIn();
    EXPECT_EQ(portal->checkins.size(), 1u);
}

} // namespace
} // namespace zv::test
