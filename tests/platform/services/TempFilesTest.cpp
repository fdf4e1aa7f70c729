#include "platform/services/TempFiles.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zv {
namespace {

TEST(TempFilesTest, CountsFilesInUse)
{
    KontrolerPlikowTymczasowych controller;
    EXPECT_EQ(controller.ilosc(), 0);
    const std::string a = controller.acquire(".pdf");
    const std::string b = controller.acquire();
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(os::parentPath(a), controller.folder());
    ASSERT_TRUE(os::replaceFileAtomically(a, "wydruk").isOk());
    EXPECT_EQ(controller.ilosc(), 2);
    controller.release(a);
    EXPECT_FALSE(os::exists(a));
    EXPECT_EQ(controller.ilosc(), 1);
    controller.release(a); // twice is harmless
    controller.release(b);
    EXPECT_EQ(controller.ilosc(), 0);
    // Plain names are not counted as in use.
    EXPECT_FALSE(controller.newName().empty());
    EXPECT_EQ(controller.ilosc(), 0);
}

TEST(TempFilesTest, PrivateFolderGoesWithEverythingInIt)
{
    std::string folder, file;
    {
        KontrolerPlikowTymczasowych controller;
        folder = controller.folder();
        ASSERT_FALSE(folder.empty());
        struct stat st;
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << "other users cannot see or take the names";
        file = controller.newName() + ".zip";
        ASSERT_TRUE(os::replaceFileAtomically(file, "archiwum").isOk());
    }
    EXPECT_FALSE(os::exists(file));
    EXPECT_FALSE(os::exists(folder));
}

// A month-end preparation's folder and its run's folder inside it are this
// user's alone, whatever the process's file mode mask lets others have.
TEST(TempFilesTest, FoldersInsideThePrivateFolderAreOnlyThisUsers)
{
    const mode_t mask = ::umask(022);
    const std::string named = privateTempFolder("1234563218");
    ASSERT_FALSE(named.empty());
    const std::string run = os::joinPath(named, "1");
    ASSERT_TRUE(os::makePrivateFolder(run).isOk());
    // One that is there already is fine.
    EXPECT_TRUE(os::makePrivateFolder(run).isOk());
    EXPECT_EQ(privateTempFolder("1234563218"), named);
    ::umask(mask);
    for (const std::string &folder : {named, run}) {
        struct stat st;
        ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
}

TEST(TempFilesTest, ProcessNamesAreFresh)
{
    const std::string a = GETTEMPFILENAME(), b = GETTEMPFILENAME();
    EXPECT_NE(a, b);
    EXPECT_FALSE(os::exists(a));
    EXPECT_EQ(os::parentPath(a), KONTROLERPLIKOWTYMCZASOWYCH().folder());
}

} // namespace
} // namespace zv
