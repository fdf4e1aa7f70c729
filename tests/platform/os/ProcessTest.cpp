#include "platform/os/Process.h"

#include "platform/os/FileSystem.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace zv::os {
namespace {

using zv::testing::TempFolder;

TEST(ProcessTest, ArgumentsReachTheProgramUntouched)
{
    TempFolder tmp;
    const std::string out = tmp / "out.txt";
    // printf writes each argument on its own line; no shell sees them.
    const std::vector<std::string> tricky = {
        "a b", "$HOME", "`id`", "x; touch " + tmp.path() + "/pwned", "*", "'q'", "\"dq\"", "|", ""};
    std::vector<std::string> args = {"-c", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0\"", out};
    args.insert(args.end(), tricky.begin(), tricky.end());
    auto rc = launchProgram("sh", args);
    ASSERT_TRUE(rc.isOk()) << rc.status().toString();
    EXPECT_EQ(*rc, 0);
    std::string expected;
    for (const auto &a : tricky)
        expected += a + "\n";
    EXPECT_EQ(*readWholeFile(out), expected);
    EXPECT_FALSE(exists(tmp / "pwned"));
}

TEST(ProcessTest, ProgramNameIsNotAShellCommand)
{
    auto rc = launchProgram("echo hi; true", {});
    EXPECT_EQ(rc.status().kind(), Status::Kind::NotFound);
}

TEST(ProcessTest, ExitCodesAndFailures)
{
    struct Case {
        const char *program;
        std::vector<std::string> args;
        int code;
    };
    const Case cases[] = {
        {"true", {}, 0},
        {"false", {}, 1},
        {"sh", {"-c", "exit 42"}, 42},
        {"sh", {"-c", "kill -9 $$"}, 128 + 9},
        {"/BIN/TRUE", {}, 0}, // a path is resolved ignoring letter case
    };
    for (const auto &c : cases) {
        auto rc = launchProgram(c.program, c.args);
        ASSERT_TRUE(rc.isOk()) << c.program << ": " << rc.status().toString();
        EXPECT_EQ(*rc, c.code) << c.program;
    }
    EXPECT_EQ(launchProgram("zv-no-such-program", {}).status().kind(), Status::Kind::NotFound);
    EXPECT_EQ(launchProgram("/nonexistent/prog", {}, LaunchWait::DontWait).status().kind(),
              Status::Kind::NotFound);
    EXPECT_EQ(launchProgram("", {}).status().kind(), Status::Kind::InvalidArgument);
}

TEST(ProcessTest, DontWaitReturnsWhileTheProgramRuns)
{
    TempFolder tmp;
    const auto start = std::chrono::steady_clock::now();
    auto rc =
        launchProgram("sh", {"-c", "sleep 0.3; echo done > \"$0\"", tmp / "flag"}, LaunchWait::DontWait);
    ASSERT_TRUE(rc.isOk()) << rc.status().toString();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    bool done = false;
    for (int i = 0; i < 300 && !done; ++i) {
        done = fileExists(tmp / "flag");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(done);
}

// A brief wait tells a program that failed at once from one that runs on.
TEST(ProcessTest, BrieflyGivesTheCodeOfAProgramThatEndedAtOnce)
{
    struct Case {
        const char *script;
        int code;
    } cases[] = {{"exit 3", 3}, {"exit 0", 0}, {"kill -9 $$", 128 + 9}, {"sleep 3", 0}};
    for (const Case &c : cases) {
        const auto start = std::chrono::steady_clock::now();
        auto rc = launchProgram("sh", {"-c", c.script}, LaunchWait::Briefly);
        ASSERT_TRUE(rc.isOk()) << c.script << ": " << rc.status().toString();
        EXPECT_EQ(*rc, c.code) << c.script;
        // A program still running is left to itself after about a second.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500)) << c.script;
    }
    EXPECT_EQ(launchProgram("zv-no-such-program", {}, LaunchWait::Briefly).status().kind(),
              Status::Kind::NotFound);
}

TEST(ProcessTest, ProcessFacts)
{
    ASSERT_TRUE(setEnvironmentVariable("ZV_TEST_VAR", "wartość").isOk());
    EXPECT_EQ(environmentVariable("ZV_TEST_VAR"), "wartość");
    ASSERT_TRUE(unsetEnvironmentVariable("ZV_TEST_VAR").isOk());
    EXPECT_EQ(environmentVariable("ZV_TEST_VAR"), std::nullopt);
    EXPECT_EQ(setEnvironmentVariable("A=B", "x").kind(), Status::Kind::InvalidArgument);

    auto exe = executablePath();
    ASSERT_TRUE(exe.isOk());
    EXPECT_NE(exe->find("test_os"), std::string::npos);
    EXPECT_EQ(processId(), static_cast<int>(::getpid()));
    EXPECT_FALSE(hostName()->empty());
    EXPECT_FALSE(tempFolder().empty());

    TempFolder tmp;
    auto before = currentFolder();
    ASSERT_TRUE(before.isOk());
    ASSERT_TRUE(changeCurrentFolder(tmp.path()).isOk());
    EXPECT_EQ(*currentFolder(), tmp.path());
    ASSERT_TRUE(changeCurrentFolder(*before).isOk());
}

} // namespace
} // namespace zv::os
