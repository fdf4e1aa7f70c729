// Every process working with a shared data root holds it shared; a restore
// or a move of the tables holds it alone, refused while another works, and
// no other can begin meanwhile.
#include "platform/db/DataRootInUse.h"

#include "platform/db/SekcjaSieciowa.h"
#include "platform/os/File.h"
#include "platform/runtime/Session.h"

#include "TestDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace zv {
namespace {

using test::TestDir;
namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kNoWait{0};

class DataRootInUseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        fs::create_directories(dir / "serwer/Dane");
        globals().declare("KatalogKorzenia", root);
    }
    void TearDown() override { resetSession(); }

    // Another workstation's handle on the sections file.
    os::File otherWorkstation()
    {
        auto file = os::File::open(root + SEKCJASIECIOWA::kPlik, os::OpenMode::CreateOrOpen);
        EXPECT_TRUE(file) << file.status().toString();
        return std::move(*file);
    }
    Status otherTakes(os::File &other, os::LockKind kind)
    {
        return other.lock(SEKCJASIECIOWA::kDataRootInUse, 1, kind, kNoWait);
    }

    TestDir dir;
    const std::string root = dir / "serwer/Dane/";
};

TEST_F(DataRootInUseTest, WorkingBesideOthersRefusesOnlyWorkAlone)
{
    ASSERT_TRUE(DataRootInUse::join(kNoWait));
    os::File other = otherWorkstation();
    // Another workstation may work beside this one, not alone.
    EXPECT_TRUE(otherTakes(other, os::LockKind::Shared));
    EXPECT_EQ(DataRootInUse::holdAlone().kind(), Status::Kind::Busy);
    // A refused hold leaves this process working as before.
    EXPECT_EQ(otherTakes(other, os::LockKind::Exclusive).kind(), Status::Kind::Busy);

    ASSERT_TRUE(other.unlock(SEKCJASIECIOWA::kDataRootInUse, 1));
    ASSERT_TRUE(DataRootInUse::holdAlone());
    EXPECT_EQ(otherTakes(other, os::LockKind::Shared).kind(), Status::Kind::Busy);
    DataRootInUse::shareAgain();
    EXPECT_TRUE(otherTakes(other, os::LockKind::Shared));
}

TEST_F(DataRootInUseTest, AJoinWaitsWhileAnotherHoldsTheDataRootAlone)
{
    os::File other = otherWorkstation();
    ASSERT_TRUE(otherTakes(other, os::LockKind::Exclusive));
    EXPECT_EQ(DataRootInUse::join(std::chrono::milliseconds(100)).kind(), Status::Kind::Busy);
    // Held alone by a process that never joined: refused as well.
    EXPECT_EQ(DataRootInUse::holdAlone().kind(), Status::Kind::Busy);
    ASSERT_TRUE(other.unlock(SEKCJASIECIOWA::kDataRootInUse, 1));
    EXPECT_TRUE(DataRootInUse::join(kNoWait));
}

TEST_F(DataRootInUseTest, WithoutADataRootNothingIsHeld)
{
    globals().set("KatalogKorzenia", std::string());
    EXPECT_EQ(DataRootInUse::join(kNoWait).kind(), Status::Kind::InvalidArgument);
    EXPECT_EQ(DataRootInUse::holdAlone().kind(), Status::Kind::InvalidArgument);
}

} // namespace
} // namespace zv
