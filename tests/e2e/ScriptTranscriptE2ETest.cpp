// The scripted user on the built zv sees what a desktop user sees, and no
// more: a password shows as marks, nowhere in the clear; a check box without
// a caption is reached by the place show writes for it.
#include "ZvRun.h"

#include <gtest/gtest.h>

namespace zv::e2e {
namespace {

// A program folder with the company newCompany makes.
class ScriptTranscriptE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prog = new ProgramFolder("script-transcript");
        RunResult r = prog->run({}, script::newCompany());
        ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
    }
    static void TearDownTestSuite()
    {
        delete prog;
        prog = nullptr;
    }
    // A run from the main window: `steps`, then the main window closed.
    static RunResult fromMainWindow(const std::string &steps)
    {
        return prog->run({}, script::noContactSettings + script::mainWindow(script::company) + steps +
                                 script::mainWindow(script::company) + "close\n" + script::noBackupAtExit);
    }
    static ProgramFolder *prog;
};

ProgramFolder *ScriptTranscriptE2E::prog = nullptr;

TEST_F(ScriptTranscriptE2E, APasswordTypedShowsAsMarks)
{
    RunResult r = fromMainWindow("press \"Kopia bezpieczeństwa\"\nwindow \"Kopia bezpieczeństwa\"\n"
                                 "set \"Hasło\" \"sekret123\"\nshow\nclose\n");
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.showsLineStarting("ELEMENT: POLETEKSTOWE #2 \"\" = \"*********\" enabled visible"))
        << r.transcriptText();
    EXPECT_EQ(r.transcriptText().find("sekret"), std::string::npos) << r.transcriptText();
}

// The options' "Zakończenie okresu" tab: each document's "Twórz" and
// "Załącz" boxes have no caption; show writes their places, tick and untick
// take them.
TEST_F(ScriptTranscriptE2E, BoxesWithoutACaptionAreReachedByTheirPlace)
{
    const std::string options = "press Ctrl+Shift+O\nwindow \"Opcje programu\"\ntab \"Zakończenie okresu\"\n";
    RunResult before = fromMainWindow(options + "show\npress \"Anuluj\"\n");
    ASSERT_EQ(before.exitCode, 0) << before.transcriptText();
    // The first box of the tab and its state.
    const std::string box = "ELEMENT:       POLEZAZNACZENIA #";
    std::string place;
    std::string state;
    bool onTab = false;
    for (const std::string &line : before.transcript) {
        onTab = onTab || line.starts_with("ELEMENT:   ZAKLADKA - \"Zakończenie okresu\"");
        if (onTab && line.starts_with(box)) {
            place = line.substr(box.size() - 1, line.find(' ', box.size()) - box.size() + 1);
            state = line.substr(line.find(" = \"") + 4, 1);
            break;
        }
    }
    ASSERT_FALSE(place.empty()) << before.transcriptText();
    const std::string flipped = state == "T" ? "N" : "T";
    RunResult r = fromMainWindow(options + (state == "T" ? "untick " : "tick ") + place + "\npress \"OK\"\n" +
                                 script::mainWindow(script::company) + options + "show\npress \"Anuluj\"\n");
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.showsLineStarting(box + place.substr(1) + " \"\" = \"" + flipped + "\" enabled visible"))
        << place << "\n"
        << r.transcriptText();
}

} // namespace
} // namespace zv::e2e
