#include "startup/Folders.h"

#include <gtest/gtest.h>

using namespace zv;

namespace {

Folders fresh()
{
    Folders f;
    f.KatalogProgramu = "/opt/zv";
    return f;
}

} // namespace

TEST(Folders, DataRootFollowsTheFirstRuleThatApplies)
{
    struct Case {
        FolderMode mode;
        std::string root;
    } cases[] = {
        {{}, "/opt/zv/Dane/"},
        {{.cloud = true}, "/opt/zv/DaneLokalne/"},
        {{.network = true, .serwer = "/srv/firma"}, "/srv/firma/Dane/"},
        // A network login without a server share falls back to the other rules.
        {{.network = true, .serwer = "", .cloud = true}, "/opt/zv/DaneLokalne/"},
        {{.network = true}, "/opt/zv/Dane/"},
        // Cloud mode wins over office mode.
        {{.cloud = true, .gFirma = "ABC"}, "/opt/zv/DaneLokalne/"},
    };
    for (const Case &c : cases) {
        Folders f = refreshFolders(fresh(), c.mode);
        EXPECT_EQ(f.KatalogKorzenia, c.root);
        EXPECT_EQ(f.KatalogCore, "/opt/zv/Core/ZV/");
        EXPECT_EQ(f.KatalogBiura, "/opt/zv/Biuro");
    }
}

TEST(Folders, FirstResolutionPointsTheYearFolderAtTheRoot)
{
    Folders f = refreshFolders(fresh(), {});
    EXPECT_EQ(f.KatalogDanych, "/opt/zv/Dane/");
}

TEST(Folders, ChangeOfRootKeepsTheWorkingYear)
{
    Folders f = refreshFolders(fresh(), {});
    f.KatalogDanych = yearFolder(f.KatalogKorzenia, 2025);
    f = refreshFolders(f, {.cloud = true});
    EXPECT_EQ(f.KatalogKorzenia, "/opt/zv/DaneLokalne/");
    EXPECT_EQ(f.KatalogDanych, "/opt/zv/DaneLokalne/2025/");
}

TEST(Folders, OfficeModeLeavesTheRootToTheOfficeRule)
{
    Folders f = refreshFolders(fresh(), {.gFirma = "ABC"},
                               [](Folders &g) { g.KatalogKorzenia = "/opt/zv/BiuroLokalne/ABC/"; });
    EXPECT_EQ(f.KatalogKorzenia, "/opt/zv/BiuroLokalne/ABC/");
}

TEST(Folders, SubfolderAddsOneSeparator)
{
    EXPECT_EQ(subfolder("/a", "Dane"), "/a/Dane");
    EXPECT_EQ(subfolder("/a/", "Dane", true), "/a/Dane/");
    EXPECT_EQ(yearFolder("/a/Dane/", 2026), "/a/Dane/2026/");
}
