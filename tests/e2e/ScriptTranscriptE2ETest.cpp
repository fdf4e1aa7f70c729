// The scripted user on the built zv sees what a desktop user sees, and no
// more: a password shows as marks, nowhere in the clear.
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
    EXPECT_TRUE(r.showsLineStarting("ELEMENT: POLETEKSTOWE - \"\" = \"*********\" enabled visible"))
        << r.transcriptText();
    EXPECT_EQ(r.transcriptText().find("sekret"), std::string::npos) << r.transcriptText();
}

} // namespace
} // namespace zv::e2e
