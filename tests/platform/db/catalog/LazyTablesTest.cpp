// Lazy registrations are found whatever the path's spelling and are all
// forgotten by a reset.
#include "platform/db/catalog/LazyTables.h"
#include "platform/db/catalog/Catalog.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

TEST(LazyTables, RegistersFindsAndForgets)
{
    LazyTables lazy;
    const TableDef &firma = *findTable("FIRMA");
    const TableDef &rok = *findTable("ROK");
    lazy.add("/data/Firma1/2024/FIRMA", firma);
    lazy.add("/data/Firma1/2025/FIRMA", firma);
    lazy.add("/data/Firma1/Tabele/ROK", rok);
    EXPECT_EQ(lazy.size(), 3u);
    EXPECT_EQ(lazy.pending("/data/Firma1/2024/FIRMA"), &firma);
    EXPECT_EQ(lazy.pending("/data/firma1/2024/firma"), &firma);
    EXPECT_EQ(lazy.pending("/data/Firma1\\Tabele\\ROK"), &rok);
    EXPECT_EQ(lazy.pending("/data/Firma1/2023/FIRMA"), nullptr);
    lazy.remove("/DATA/FIRMA1/2024/FIRMA");
    EXPECT_EQ(lazy.pending("/data/Firma1/2024/FIRMA"), nullptr);
    lazy.reset();
    EXPECT_TRUE(lazy.empty());
    EXPECT_EQ(lazy.pending("/data/Firma1/Tabele/ROK"), nullptr);
}

} // namespace
} // namespace zv
