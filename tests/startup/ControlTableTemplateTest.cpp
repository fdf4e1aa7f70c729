#include "platform/db/InstanceLock.h"
#include "platform/db/Table.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zv;
namespace fs = std::filesystem;

// The program folder ships the control table's template; a data root gets a
// copy of it, and a run locks that copy as a whole.
TEST(ControlTableTemplate, OpensAndLocksAsATable)
{
    const fs::path source = fs::path(ZV_SOURCE_DIR) / "resources/Core/ZV/Baza Danych/Szablon/Kontrola.dbf";
    ASSERT_TRUE(fs::exists(source));
    zv::testing::TempFolder tmp{"control"};
    const fs::path copy = tmp.fsPath() / "Kontrola.dbf";
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing);

    auto table = Table::open(copy.string());
    ASSERT_TRUE(table) << table.status().toString();
    EXPECT_EQ((*table)->recordCount(), 0u);
    ASSERT_TRUE((*table)->close().isOk());

    auto first = InstanceLock::acquire(copy.string());
    ASSERT_TRUE(first) << first.status().toString();
    EXPECT_TRUE(first->isHeld());
    first->release();
    EXPECT_FALSE(first->isHeld());
    fs::remove(copy);
}
