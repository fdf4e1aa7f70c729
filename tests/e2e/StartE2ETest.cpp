// The built zv started on a private program folder, driven by a script.
#include "ZvRun.h"

#include "platform/db/InstanceLock.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zv;
using namespace zv::e2e;
namespace fs = std::filesystem;

namespace {

const std::string kMainWindow = "Zelvora \"Vintrel\"";

std::string closeMainWindow()
{
    return "window \"" + std::string("Zelvora \\\"Vintrel\\\"") + "\"\nclose\n";
}

} // namespace

TEST(StartE2E, FreshDataRootReachesTheFirstStartWindow)
{
    ProgramFolder prog("fresh");
    RunResult r = prog.run({}, "window \"Pierwszy start\"\nclose\n");
    EXPECT_EQ(r.exitCode, 1) << r.transcriptText();
    EXPECT_TRUE(r.shows("OKNO: Pierwszy start")) << r.transcriptText();
    // The data root was made with its control table; the options were not
    // saved after exit code 1.
    EXPECT_TRUE(fs::exists(prog.dataRoot() / "Kontrola.dbf"));
    EXPECT_FALSE(fs::exists(prog.dataRoot() / "Opcje.ini"));
}

TEST(StartE2E, QuitAfterTheDatabaseRunWhenTheYearFolderExists)
{
    ProgramFolder prog("x-year");
    fs::create_directories(prog.dataRoot() / "2026");
    RunResult r = prog.run({"-x"}, "");
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_FALSE(r.shows("OKNO: " + kMainWindow));
    EXPECT_TRUE(fs::exists(prog.dataRoot() / "Opcje.ini"));
}

TEST(StartE2E, QuitAfterRunHasNoEffectWithoutTheYearFolder)
{
    ProgramFolder prog("x-other");
    fs::create_directories(prog.dataRoot() / "2025");
    RunResult r = prog.run({"-x"}, closeMainWindow());
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.shows("OKNO: " + kMainWindow)) << r.transcriptText();
    // The working year moved to the latest year with data and was stored.
    EXPECT_NE(readFile(prog.dataRoot() / "Opcje.ini").find("Rok=2025"), std::string::npos);
}

TEST(StartE2E, SecondInstanceIsRefusedWithTheExactMessage)
{
    ProgramFolder prog("second");
    fs::create_directories(prog.dataRoot() / "2026");
    ASSERT_EQ(prog.run({"-x"}, "").exitCode, 0);
    // The first instance holds the data root's control table.
    auto first = InstanceLock::acquire((prog.dataRoot() / "Kontrola.dbf").string());
    ASSERT_TRUE(first);
    fs::remove(prog.dataRoot() / "Opcje.ini");
    RunResult r = prog.run({}, "");
    EXPECT_EQ(r.exitCode, 1) << r.transcriptText();
    EXPECT_TRUE(r.shows("BLADKRYTYCZNY: Program został już uruchomiony.")) << r.transcriptText();
    // The refused instance saved no options and ran nothing on the data.
    EXPECT_FALSE(fs::exists(prog.dataRoot() / "Opcje.ini"));
}
