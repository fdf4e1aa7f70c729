#include "platform/libs/help/Pomoc.h"
#include "platform/libs/appframe/Aplikacja.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"

#include "support/MessageRecorder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace zv;

namespace {

class PomocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        registerHelpPublicNames(publicNames());
        auto fe = HeadlessFrontEnd::fromScriptText("");
        ASSERT_TRUE(fe);
        frontEnd = fe->get();
        gui().setFrontEnd(std::move(*fe));
    }
    void TearDown() override
    {
        Gui::reset();
        resetSession();
    }
    HeadlessFrontEnd *frontEnd = nullptr;
};

// The about box names the program, its version when known and always its
// build (the commit and its date), and where the licences are.
TEST_F(PomocTest, AboutBoxNamesTheVersionWhenKnown)
{
    publicNames().call("OPROGRAMIE");
    EXPECT_TRUE(
        frontEnd->transcript().back().starts_with("POWIADOMIENIE: Zelvora \"Vintrel\"\\r\\nKompilacja "))
        << frontEnd->transcript().back();
    globals().declare("oApp", Value(ObjectRef(std::make_shared<Aplikacja>("2026.5.4.5199"))));
    publicNames().call("OPROGRAMIE");
    const std::string shown = frontEnd->transcript().back();
    EXPECT_TRUE(
        shown.starts_with("POWIADOMIENIE: Zelvora \"Vintrel\"\\r\\nWersja 2026.5.4.5199\\r\\nKompilacja "))
        << shown;
    EXPECT_NE(shown.find("\"Licencje open source\""), std::string::npos) << shown;
}

TEST_F(PomocTest, UnavailableWindowsSaySoInsteadOfFailing)
{
    EXPECT_NO_THROW(publicNames().call("POMOCZDALNA"));
    EXPECT_EQ(frontEnd->transcript().back(),
              "POWIADOMIENIE: Ta funkcja nie jest dostępna w tej wersji programu.");
    EXPECT_TRUE(publicNames().create("POLITYKAPRYWATNOSCI"));
    EXPECT_EQ(frontEnd->transcript().back(),
              "POWIADOMIENIE: Ta funkcja nie jest dostępna w tej wersji programu.");
    // The licences window needs the index the build lays into the program
    // folder: without it the user is told what is missing.
    EXPECT_TRUE(publicNames().create("LICENCJEOPENSOURCE"));
    EXPECT_TRUE(
        frontEnd->transcript().back().starts_with("NIEPOWODZENIE: Brak spisu licencji w folderze programu"))
        << frontEnd->transcript().back();
    EXPECT_TRUE(frontEnd->finish().isOk()) << frontEnd->failure();
}

TEST_F(PomocTest, ManualUpdateAndWebOpenWithTheDesktopsOpener)
{
    const std::filesystem::path program =
        std::filesystem::temp_directory_path() / ("zv-pomoc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(program / "Pomoc");
    globals().declare("KatalogProgramu", Value(program.string()));

    publicNames().call("OTWORZINSTRUKCJE"); // no manual file: the web site
    publicNames().call("SPRAWDZWERSJE");
    std::ofstream(program / "Pomoc" / "Instrukcja.pdf") << "%PDF-1.4";
    publicNames().call("OTWORZINSTRUKCJE");
    EXPECT_TRUE(publicNames().call("OPENWEB", {Value("https://www.zelvora.pl/pomoc")}).asLogical());
    // Only web addresses: a path or a command is not handed to the opener.
    for (const char *refused : {"/etc/passwd", "file:///etc/passwd", "javascript:alert(1)", "-h", ""})
        EXPECT_FALSE(publicNames().call("OPENWEB", {Value(refused)}).asLogical()) << refused;
    EXPECT_EQ(frontEnd->documents(), (std::vector<std::string>{kAdresStrony, kAdresStrony,
                                                               (program / "Pomoc/Instrukcja.pdf").string(),
                                                               "https://www.zelvora.pl/pomoc"}));
    std::filesystem::remove_all(program);
}

// The desktop's own opener, as it is when no viewer for the file or the
// address is there: the manual's place is told, or that nothing opens it.
TEST_F(PomocTest, F1WithoutAViewerSaysWhereTheManualBelongs)
{
    zv::testing::TempFolder folder;
    const std::filesystem::path root = folder.path(), program = root / "program", bin = root / "bin";
    std::filesystem::create_directories(program / "Pomoc");
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 3\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    globals().declare("KatalogProgramu", Value(program.string()));
    auto fe = std::make_unique<zv::testing::MessageRecorder>();
    zv::testing::MessageRecorder *ui = fe.get();
    gui().setFrontEnd(std::move(fe));
    const char *path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    ::setenv("PATH", (bin.string() + ":" + saved).c_str(), 1);
    publicNames().call("OTWORZINSTRUKCJE");
    std::ofstream(program / "Pomoc" / "Instrukcja.pdf") << "%PDF-1.4";
    publicNames().call("OTWORZINSTRUKCJE");
    ::setenv("PATH", saved.c_str(), 1);
    const std::string noViewer = "w systemie nie ma programu, który otwiera takie pliki lub adresy.";
    const std::string manual = (program / "Pomoc" / "Instrukcja.pdf").string();
    EXPECT_EQ(ui->shown, (std::vector<std::string>{
                             "Nie ma instrukcji programu: powinna być w pliku " + manual +
                                 ".\r\n\r\nNie można też otworzyć strony https://www.zelvora.pl: " + noViewer,
                             "Nie można otworzyć " + manual + ": " + noViewer}));
}

TEST_F(PomocTest, SupportWindowShowsProgramVersionAndFolders)
{
    globals().declare("oApp", Value(ObjectRef(std::make_shared<Aplikacja>("2026.5.4.5199"))));
    globals().declare("KatalogProgramu", Value("/opt/zv"));
    globals().declare("KatalogKorzenia", Value("/srv/dane/"));
    EXPECT_TRUE(publicNames().create("POMOCTECHNICZNA"));
    auto window = gui().findWindow("Kontakt z autorami");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(tekstPomocyTechnicznej(), "Program: Zelvora \"Vintrel\"\r\nWersja: 2026.5.4.5199\r\n"
                                        "Folder programu: /opt/zv\r\nFolder danych: /srv/dane/\r\n\r\n"
                                        "Strona producenta: https://www.zelvora.pl");
    EXPECT_EQ(frontEnd->transcript().back(), "OKNO: Kontakt z autorami");
    window->destroy();
}

} // namespace
