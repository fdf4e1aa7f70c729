#include "platform/services/Launch.h"

#include "platform/os/FileSystem.h"

#include "FilesTestFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace zv {
namespace {

using testing::FilesTestFolder;

bool waitForFile(const std::string &path)
{
    for (int i = 0; i < 300; ++i) {
        if (os::fileExists(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(LaunchTest, StartsTheProgramItselfNeverACommandLine)
{
    FilesTestFolder tmp;
    // A program in a folder with a blank and a ';' in its name.
    const std::string program = tmp / "Program Files; touch pwned/DataServer";
    tmp.write("Program Files; touch pwned/DataServer",
              "#!/bin/sh\necho started > \"$(dirname \"$0\")/started\"\n");
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);

    EXPECT_TRUE(URUCHOM(program));
    EXPECT_TRUE(waitForFile(tmp / "Program Files; touch pwned/started"));
    EXPECT_FALSE(os::exists(tmp / "pwned"));
    EXPECT_FALSE(os::exists("pwned"));

    EXPECT_FALSE(URUCHOM(tmp / "brak/DataServer"));
    EXPECT_FALSE(URUCHOM("true; touch " + tmp / "pwned2"));
    EXPECT_FALSE(os::exists(tmp / "pwned2"));
    EXPECT_FALSE(URUCHOM(""));
}

} // namespace
} // namespace zv
