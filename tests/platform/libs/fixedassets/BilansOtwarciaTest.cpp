// The fixed-asset register carried into the next year.
#include "platform/libs/fixedassets/BilansOtwarcia.h"

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "support/TempFolder.h"

#include "support/Decimals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zv {
namespace {

namespace fs = std::filesystem;

using testing::dec;

struct Srodek {
    std::string numer;
    std::string nazwa;
    const char *wartosc;
    const char *umorzenie;
    bool usuniety = false;
};

struct Odpis {
    std::string numer;
    int miesiac;
    const char *kwota;
};

class BilansOtwarciaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        root = dir.fsPath() / "Dane";
        fs::create_directories(root / "2025");
        fs::create_directories(root / "2026");
        globals().declare("KatalogKorzenia", root.string() + "/");
        globals().declare("RokKsiegowy", 2025);
        globals().declare("KatalogDanych", (root / "2025").string() + "/");
        installDictionary(tablePool());
    }
    void TearDown() override { resetSession(); }

    static void rejestr(const fs::path &file, const std::vector<Srodek> &assets)
    {
        auto t = Table::create(file.string(), XDLTABLE("SRODKI")->fields);
        ASSERT_TRUE(t) << t.status().message();
        for (const Srodek &a : assets) {
            ASSERT_TRUE((*t)->append().isOk());
            ASSERT_TRUE((*t)->set("NR_INW", Value(a.numer)).isOk());
            ASSERT_TRUE((*t)->set("NAZWA", Value(a.nazwa)).isOk());
            ASSERT_TRUE((*t)->set("DATA_PRZ", Value(Date::fromYmd(2023, 5, 10))).isOk());
            ASSERT_TRUE((*t)->set("WARTOSC", Value(dec(a.wartosc))).isOk());
            ASSERT_TRUE((*t)->set("UMORZENIE", Value(dec(a.umorzenie))).isOk());
            if (a.usuniety) {
                ASSERT_TRUE((*t)->setDeleted(true).isOk());
            }
        }
        ASSERT_TRUE((*t)->close().isOk());
    }

    void odpisy(const std::vector<Odpis> &rows)
    {
        auto t = Table::create((root / "2025" / "AMORTYZ").string(), XDLTABLE("AMORTYZ")->fields);
        ASSERT_TRUE(t);
        for (const Odpis &o : rows) {
            ASSERT_TRUE((*t)->append().isOk());
            ASSERT_TRUE((*t)->set("NR_INW", Value(o.numer)).isOk());
            ASSERT_TRUE((*t)->set("MIESIAC", Value(o.miesiac)).isOk());
            ASSERT_TRUE((*t)->set("KWOTA", Value(dec(o.kwota))).isOk());
        }
        ASSERT_TRUE((*t)->close().isOk());
    }

    // The next year's register as "number name value depreciation" rows.
    std::vector<std::string> nastepnyRok()
    {
        std::vector<std::string> rows;
        auto t = Table::open((root / "2026" / "SRODKI").string(), OpenOptions{.readOnly = true});
        EXPECT_TRUE(t) << t.status().message();
        if (!t)
            return rows;
        for (Status s = (*t)->goTop(); s.isOk() && !(*t)->eof(); s = (*t)->skip()) {
            EXPECT_EQ((*t)->get("DATA_PRZ").asDate(), Date::fromYmd(2023, 5, 10));
            rows.push_back(text::trim((*t)->get("NR_INW").asText()) + " " +
                           text::trim((*t)->get("NAZWA").asText()) + " " +
                           (*t)->get("WARTOSC").asNumber().toString() + " " +
                           (*t)->get("UMORZENIE").asNumber().toString());
        }
        return rows;
    }

    std::vector<fs::path> plikiNastepnegoRoku() const
    {
        std::vector<fs::path> files;
        for (const auto &e : fs::directory_iterator(root / "2026"))
            files.push_back(e.path().filename());
        return files;
    }

    testing::TempFolder dir{"zv-bilans"};
    fs::path root;
};

TEST_F(BilansOtwarciaTest, AssetsCarryWithTheDepreciationWrittenOffSoFar)
{
    rejestr(root / "2025" / "SRODKI", {{"ST/1", "Samochód", "60000.00", "12000.00"},
                                       {"ST/2", "Usunięty", "100.00", "0.00", true},
                                       {"ST/3", "Komputer", "5000.00", "0.00"}});
    odpisy({{"ST/1", 1, "1000.00"}, {"ST/1", 2, "1000.00"}, {"ST/3", 12, "83.33"}, {"ST/9", 1, "5.00"}});

    ASSERT_TRUE(BILANSOTWARCIASRODKOWTRWALYCH(false).isOk());
    EXPECT_EQ(nastepnyRok(),
              (std::vector<std::string>{"ST/1 Samochód 60000.00 14000.00", "ST/3 Komputer 5000.00 83.33"}));
    // No temporary file is left behind, and the working year's register is as it was.
    EXPECT_EQ(plikiNastepnegoRoku().size(), 1u);
    auto base = Table::open((root / "2025" / "SRODKI").string());
    ASSERT_TRUE(base);
    EXPECT_EQ((*base)->recordCount(), 3u);
}

TEST_F(BilansOtwarciaTest, AnEmptyNextYearRegisterIsReplacedAFilledOneIsKept)
{
    rejestr(root / "2025" / "SRODKI", {{"ST/1", "Samochód", "60000.00", "12000.00"}});
    rejestr(root / "2026" / "SRODKI", {});
    ASSERT_TRUE(BILANSOTWARCIASRODKOWTRWALYCH(false).isOk());
    EXPECT_EQ(nastepnyRok(), (std::vector<std::string>{"ST/1 Samochód 60000.00 12000.00"}));

    // Run again: the next year now holds assets and keeps them as they are.
    rejestr(root / "2025" / "SRODKI", {{"ST/7", "Inny", "1.00", "0.00"}});
    const Status again = BILANSOTWARCIASRODKOWTRWALYCH(false);
    EXPECT_EQ(again.kind(), Status::Kind::Busy);
    EXPECT_EQ(nastepnyRok(), (std::vector<std::string>{"ST/1 Samochód 60000.00 12000.00"}));
    EXPECT_EQ(plikiNastepnegoRoku().size(), 1u);
}

TEST_F(BilansOtwarciaTest, NothingToCarryOrNowhereToPutIt)
{
    // No register in the working year: nothing to carry, nothing created.
    EXPECT_TRUE(BILANSOTWARCIASRODKOWTRWALYCH(false).isOk());
    EXPECT_TRUE(plikiNastepnegoRoku().empty());

    // The next year's folder is missing: refused, nothing created.
    rejestr(root / "2025" / "SRODKI", {{"ST/1", "Samochód", "60000.00", "0.00"}});
    fs::remove_all(root / "2026");
    EXPECT_EQ(BILANSOTWARCIASRODKOWTRWALYCH(false).kind(), Status::Kind::NotFound);
    EXPECT_FALSE(fs::exists(root / "2026"));
}

} // namespace
} // namespace zv
