#include "platform/libs/basics/DaneRoczne.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace zv;
namespace fs = std::filesystem;

TEST(DaneRoczne, YearsAreFourDigitFolders)
{
    zv::testing::TempFolder tmp{"dane-roczne"};
    fs::path root = tmp.fsPath() / "dane-roczne";
    fs::remove_all(root);
    for (const char *name : {"2024", "2026", "2023", "Tabele", "20255", "0000", "abcd"})
        fs::create_directories(root / name);
    std::ofstream(root / "2022") << "a file, not a year";

    DaneRoczne lata(root.string() + "/");
    EXPECT_EQ(lata.dostepneLata(), (std::vector<int>{2023, 2024, 2026}));
    EXPECT_EQ(lata.pobierzOstatniRok(2025), 2024);
    EXPECT_EQ(lata.pobierzOstatniRok(2026), 2026);
    EXPECT_EQ(lata.pobierzOstatniRok(2022), 0);
    EXPECT_TRUE(lata.istniejaJakiekolwiekDane(2023, true));
    EXPECT_FALSE(lata.istniejaJakiekolwiekDane(2022, true));

    DaneRoczne none((root / "missing").string());
    EXPECT_TRUE(none.dostepneLata().empty());
    EXPECT_FALSE(none.istniejaJakiekolwiekDane(2026));
    fs::remove_all(root);
}
