#include "platform/libs/notes/OknoEdycjiNotatek.h"
#include "platform/os/FaultInjection.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"

#include "support/MainWindow.h"
#include "support/ScriptedFrontEnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

using namespace zv;

namespace {

class NotatkiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        root = std::filesystem::temp_directory_path() /
               ("zv-notes-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        globals().declare("KatalogKorzenia", root.string() + "/");
        okno = zv::testing::openMainWindow();
        okno->Aktualizuj(); // the toolbar with its labels
        registerNotesPublicNames(publicNames());
    }
    void TearDown() override
    {
        Gui::reset();
        resetSession();
        std::filesystem::remove_all(root);
    }
    HeadlessFrontEnd &script(std::string_view text) { return zv::testing::useScript(text); }
    void pisz(const std::string &text) const
    {
        std::ofstream(root / "Notatki.txt", std::ios::binary) << text;
    }
    std::string czytaj() const
    {
        std::ifstream in(root / "Notatki.txt", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int plikow() const
    {
        int n = 0;
        for ([[maybe_unused]] auto &e : std::filesystem::directory_iterator(root))
            ++n;
        return n;
    }

    std::filesystem::path root;
    std::shared_ptr<Okno> okno;
};

TEST_F(NotatkiTest, SavingReplacesTheNotesAndRefreshesThePreview)
{
    pisz("stare");
    ASSERT_TRUE(wczytajNotatki());
    EXPECT_EQ(*wczytajNotatki(), "stare");
    ASSERT_TRUE(zapiszNotatki("Zadzwonić do biura\r\nżółć").isOk());
    EXPECT_EQ(czytaj(), "Zadzwonić do biura\r\nżółć");
    EXPECT_EQ(okno->etykiety()[3], "Zadzwonić do bi...");
    EXPECT_EQ(plikow(), 1); // no temporary file left behind
}

TEST_F(NotatkiTest, MissingFileReadsAsNoNotesAndMissingRootAsUnreadable)
{
    ASSERT_TRUE(wczytajNotatki());
    EXPECT_EQ(*wczytajNotatki(), "");
    globals().set("KatalogKorzenia", Value());
    EXPECT_FALSE(wczytajNotatki());
    EXPECT_FALSE(zapiszNotatki("x").isOk());
    EXPECT_EQ(okno->etykiety()[3], "Brak");
}

// A notes file that is no text (a control byte, bytes that are no UTF-8)
// is named and never shown: the editor does not open on it, so it cannot
// be saved over.
TEST_F(NotatkiTest, NotesThatAreNoTextAreNamedAndLeftAlone)
{
    const std::pair<std::string, std::string> cases[] = {
        {std::string("ab\x00"
                     "cd",
                     5),
         "Notatki.txt: plik nie jest tekstem (bajt 0x00 na pozycji 3)"},
        {"zaż\xF3\xB3\xE6", "Notatki.txt: plik nie jest tekstem (bajty, które nie są tekstem UTF-8)"},
    };
    for (const auto &[bytes, told] : cases) {
        SCOPED_TRACE(told);
        pisz(bytes);
        Result<std::string> notes = wczytajNotatki();
        ASSERT_FALSE(notes);
        EXPECT_TRUE(notes.status().message().ends_with(told)) << notes.status().message();
        HeadlessFrontEnd &fe = script("");
        ASSERT_TRUE(publicNames().create("OKNOEDYCJINOTATEK"));
        EXPECT_FALSE(gui().findWindow("Notatki"));
        EXPECT_TRUE(fe.finish().isOk()) << fe.failure();
        ASSERT_EQ(fe.transcript().size(), 1u);
        EXPECT_TRUE(fe.transcript()[0].starts_with("NIEPOWODZENIE: Nie można odczytać notatek firmy: "))
            << fe.transcript()[0];
        EXPECT_EQ(czytaj(), bytes);
    }
}

TEST_F(NotatkiTest, AFailedWriteKeepsTheOldNotes)
{
    pisz("stare notatki");
    os::failNthOperation(os::FaultPoint::Rename, 1);
    EXPECT_FALSE(zapiszNotatki("nowe").isOk());
    os::clearFaults();
    EXPECT_EQ(czytaj(), "stare notatki");
    EXPECT_EQ(okno->etykiety()[3], "Brak");
    EXPECT_EQ(plikow(), 1);
}

TEST_F(NotatkiTest, TheEditorWindowShowsAndSavesTheNotes)
{
    pisz("stare");
    HeadlessFrontEnd &fe = script("window \"Notatki\"\nset \"Treść:\" \"nowe notatki\"\npress \"Zapisz\"\n");
    ASSERT_TRUE(publicNames().create("OKNOEDYCJINOTATEK"));
    auto w = gui().findWindow("Notatki");
    ASSERT_TRUE(w);
    try {
        EVENTLOOP(*w);
    } catch (const ScriptError &e) {
        FAIL() << e.what();
    }
    EXPECT_TRUE(fe.finish().isOk()) << fe.failure();
    EXPECT_EQ(czytaj(), "nowe notatki");
    EXPECT_EQ(okno->etykiety()[3], "nowe notatki");
}

TEST_F(NotatkiTest, CancelLeavesTheFileAlone)
{
    pisz("stare");
    // The typed text goes once the user lets it.
    HeadlessFrontEnd &fe =
        script("window \"Notatki\"\nset \"Treść:\" \"nowe\"\npress \"Anuluj\"\nanswer yes\n");
    ASSERT_TRUE(publicNames().create("OKNOEDYCJINOTATEK"));
    auto w = gui().findWindow("Notatki");
    ASSERT_TRUE(w);
    try {
        EVENTLOOP(*w);
    } catch (const ScriptError &e) {
        FAIL() << e.what();
    }
    EXPECT_TRUE(fe.finish().isOk()) << fe.failure();
    EXPECT_EQ(czytaj(), "stare");
    EXPECT_EQ(okno->etykiety()[3], "Brak");
}

} // namespace
