#include "database/PrzywracanieStanow.h"

#include "TableFixture.h"
#include "platform/db/catalog/Dictionary.h"
#include "platform/runtime/Text.h"
#include "support/OtherWorkstation.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace zv::test {
namespace {

class StockRestorationTest : public TableTest {
protected:
    void SetUp() override
    {
        makeTables({"TOWAR", "OBROTYT", "OBROTYD"});
        ui->answers = {1};
    }
    void item(const char *index, bool stock = true)
    {
        add("TOWAR", {{"MAGAZYN", Value(magazyn)},
                      {"INDEX", Value(index)},
                      {"TOWAR", Value(stock)},
                      {"STAN", Value(dec("99"))},
                      {"CENA_WAZ", Value(dec("9.9"))}});
    }
    void position(const char *symbol, int numer, const char *index, int day, const char *ilosc,
                  const char *cena, const char *rabat = "0", Row extra = {})
    {
        Row row{{"ROK", Value(2025)},
                {"SYMBOL", Value(symbol)},
                {"MIESIAC", Value(3)},
                {"NUMER", Value(numer)},
                {"MAGAZYN", Value(magazyn)},
                {"INDEX", Value(index)},
                {"DATA_DOK", Value(Date::fromYmd(2025, 3, day))},
                {"ILOSC", Value(dec(ilosc))},
                {"CENA", Value(dec(cena))},
                {"RABAT", Value(dec(rabat))}};
        row.insert(extra.begin(), extra.end());
        add("OBROTYT", row);
    }
    // The header of issue correction KWZ `numer`, which corrects WZ `corrected`.
    void issueCorrection(int numer, int corrected)
    {
        add("OBROTYD", {{"ROK", Value(2025)},
                        {"SYMBOL", Value("KWZ")},
                        {"MIESIAC", Value(3)},
                        {"NUMER", Value(numer)},
                        {"KROK", Value(2025)},
                        {"KSYMBOL", Value("WZ ")},
                        {"KMIESIAC", Value(3)},
                        {"KNUMER", Value(corrected)}});
    }
    // Every file of the data root with its bytes.
    std::map<std::filesystem::path, std::string> files()
    {
        std::map<std::filesystem::path, std::string> out;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(tmp.fsPath()))
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path(), std::ios::binary);
                out[entry.path()] = std::string(std::istreambuf_iterator<char>(in), {});
            }
        return out;
    }
    void setNumber(const char *table, uint32_t recno, const char *field, const char *value)
    {
        ASSERT_GE(OTWORZZBIOR(table), 0) << table;
        Table *t = tablePool().table();
        ASSERT_TRUE(t->goTo(recno).isOk());
        ASSERT_TRUE(t->lockRecord().isOk());
        ASSERT_TRUE(t->set(field, Value(dec(value))).isOk());
        ASSERT_TRUE(t->unlockAll().isOk());
        ZAMKNIJZBIOR();
    }
    std::string magazyn = "M1";
};

TEST_F(StockRestorationTest, ReceiptThenIssueGivesTheWeightedPrice)
{
    item("A");
    position("PZ ", 1, "A", 1, "10", "5", "10");
    position("WZ ", 1, "A", 2, "4", "7");
    position("FW ", 2, "A", 3, "1", "7", "0", {{"CENA_WAZ", Value(dec("3"))}});
    EXPECT_TRUE(PRZYWRACANIESTANOWMAGAZYNOWYCH());
    EXPECT_EQ(numbers("TOWAR", "STAN"), std::vector<Decimal>{dec("6")});
    EXPECT_EQ(numbers("TOWAR", "CENA_WAZ"), std::vector<Decimal>{dec("4.5")});
    EXPECT_EQ(numbers("OBROTYT", "CENA_WAZ"), (std::vector<Decimal>{dec("0"), dec("4.5"), dec("0")}));
    EXPECT_EQ(ui->texts(MessageKind::Notice).size(), 1u);
}

// Names with Polish letters take as many characters as any other in the
// fixed-width fields the positions are looked up by.
TEST_F(StockRestorationTest, PolishLettersInTheNamesFindTheItemsPositions)
{
    magazyn = "ĄĘŚĆŹŻŃÓŁA"; // the whole width of MAGAZYN
    item("A");
    item("ŚRUBA M6 ŻÓŁTA ĄĘŚĆŹ"); // and of INDEX
    position("PZ ", 1, "A", 1, "10", "5");
    position("WZ ", 1, "A", 2, "4", "7");
    position("PZ ", 2, "ŚRUBA M6 ŻÓŁTA ĄĘŚĆŹ", 3, "3", "2");
    EXPECT_TRUE(PRZYWRACANIESTANOWMAGAZYNOWYCH());
    EXPECT_EQ(numbers("TOWAR", "STAN"), (std::vector<Decimal>{dec("6"), dec("3")}));
    EXPECT_EQ(numbers("TOWAR", "CENA_WAZ"), (std::vector<Decimal>{dec("5"), dec("2")}));
}

TEST_F(StockRestorationTest, ServicesAndItemsWithoutPositions)
{
    item("USLUGA", false);
    item("PUSTY");
    EXPECT_TRUE(PRZYWRACANIESTANOWMAGAZYNOWYCH());
    EXPECT_EQ(numbers("TOWAR", "STAN"), (std::vector<Decimal>{dec("99"), dec("0")}));
    EXPECT_EQ(numbers("TOWAR", "CENA_WAZ"), (std::vector<Decimal>{dec("9.9"), dec("0")}));
}

TEST_F(StockRestorationTest, CorrectionsAndTheZeroRule)
{
    item("A");
    position("PZ ", 1, "A", 1, "10", "2");
    // A price-only receipt correction: value up by (3 - 2) x 10.
    position("KPZ", 2, "A", 2, "0", "2", "0", {{"CENA_RZ", Value(dec("3"))}, {"ILOSC_RZ", Value(dec("10"))}});
    position("WZ ", 3, "A", 3, "10", "0");
    // Back to zero: the next receipt starts a fresh average.
    position("PZ ", 4, "A", 4, "2", "8");
    // An issue correction of WZ 3: one unit back at WZ 3's price.
    issueCorrection(5, 3);
    position("KWZ", 5, "A", 5, "-1", "0");
    EXPECT_TRUE(PRZYWRACANIESTANOWMAGAZYNOWYCH());
    const auto prices = numbers("OBROTYT", "CENA_WAZ");
    ASSERT_EQ(prices.size(), 5u);
    EXPECT_EQ(prices[2], dec("3")); // (20 + 10) / 10
    EXPECT_EQ(prices[4], dec("3")); // the corrected issue's price
    EXPECT_EQ(numbers("TOWAR", "STAN"), std::vector<Decimal>{dec("3")});
    // 2 x 8 + 1 x 3 = 19 over 3 units.
    EXPECT_EQ(numbers("TOWAR", "CENA_WAZ"), std::vector<Decimal>{dec("6.3333")});
}

// A rerun over restored data leaves every file as it was, modification time
// included; a value changed since is put back exactly as the first run wrote
// it, and only its own table is written.
TEST_F(StockRestorationTest, RerunWritesOnlyWhatDiffers)
{
    item("A");
    item("B");
    position("PZ ", 1, "A", 1, "10", "5", "10");
    position("WZ ", 1, "A", 2, "4", "7");
    position("PZ ", 2, "B", 1, "3", "2");
    position("FW ", 3, "B", 3, "1", "7", "0", {{"CENA_WAZ", Value(dec("3"))}});
    ASSERT_TRUE(PRZYWRACANIESTANOWMAGAZYNOWYCH());
    const auto restored = files();

    struct Case {
        const char *what, *table, *field;
        uint32_t recno;
        const char *wrong;
    };
    const Case cases[] = {{"already restored", nullptr, nullptr, 0, nullptr},
                          {"an item's stock", "TOWAR", "STAN", 2, "7"},
                          {"an item's price", "TOWAR", "CENA_WAZ", 1, "1.25"},
                          {"an issue's price", "OBROTYT", "CENA_WAZ", 2, "0"},
                          {"an invoice's price", "OBROTYT", "CENA_WAZ", 4, "3"}};
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.table)
            setNumber(c.table, c.recno, c.field, c.wrong);
        for (const auto &[path, bytes] : restored)
            std::filesystem::last_write_time(path, old);
        ui->answers = {1};
        ASSERT_TRUE(PRZYWRACANIESTANOWMAGAZYNOWYCH());
        EXPECT_EQ(files(), restored);
        for (const auto &[path, bytes] : restored) {
            const bool written = std::filesystem::last_write_time(path) != old;
            const bool changed =
                c.table && text::lower(path.stem().string()).starts_with(text::lower(c.table));
            EXPECT_EQ(written, changed) << path;
        }
    }
}

// Positions of one item on one date go in record order, whatever other
// items' positions lie between them in the file.
TEST_F(StockRestorationTest, PositionsOfOneDateGoInRecordOrder)
{
    item("A");
    item("B");
    position("WZ ", 1, "A", 5, "2", "0"); // before the receipt: no stock, price 0
    position("PZ ", 1, "B", 1, "1", "4");
    position("PZ ", 2, "A", 5, "10", "5");
    position("PZ ", 3, "A", 4, "1", "2"); // an earlier date comes first
    EXPECT_TRUE(PRZYWRACANIESTANOWMAGAZYNOWYCH());
    // A: 1 x 2, then the issue at 2 / 1, then 10 x 5: 48 over 9 units.
    EXPECT_EQ(numbers("OBROTYT", "CENA_WAZ")[0], dec("2"));
    EXPECT_EQ(numbers("TOWAR", "STAN"), (std::vector<Decimal>{dec("9"), dec("1")}));
    EXPECT_EQ(numbers("TOWAR", "CENA_WAZ"), (std::vector<Decimal>{dec("5.3333"), dec("4")}));
}

// The n-th position of an issue correction takes the price of the n-th
// position of the corrected issue; with no such position its price stays.
TEST_F(StockRestorationTest, ACorrectionWithMorePositionsThanTheIssueKeepsItsOwnPrice)
{
    item("A");
    position("PZ ", 1, "A", 1, "10", "4");
    position("WZ ", 2, "A", 2, "5", "0");
    issueCorrection(3, 2);
    position("KWZ", 3, "A", 3, "-1", "0", "0", {{"CENA_WAZ", Value(dec("9"))}});
    position("KWZ", 3, "A", 3, "-1", "0", "0", {{"CENA_WAZ", Value(dec("7"))}});
    EXPECT_TRUE(PRZYWRACANIESTANOWMAGAZYNOWYCH());
    EXPECT_EQ(numbers("OBROTYT", "CENA_WAZ"), (std::vector<Decimal>{dec("0"), dec("4"), dec("4"), dec("7")}));
    // 40 - 20 + 1 x 4 + 1 x 7 over 7 units.
    EXPECT_EQ(numbers("TOWAR", "STAN"), std::vector<Decimal>{dec("7")});
    EXPECT_EQ(numbers("TOWAR", "CENA_WAZ"), std::vector<Decimal>{dec("4.4286")});
}

// A position another workstation keeps locked is reported and left; the
// rest of the run goes on, and a later run mends it.
TEST_F(StockRestorationTest, APositionLockedElsewhereIsReportedAndTheRunGoesOn)
{
    item("A");
    item("B");
    position("PZ ", 1, "A", 1, "10", "5");
    position("WZ ", 1, "A", 2, "4", "0", "0", {{"CENA_WAZ", Value(dec("1"))}});
    position("PZ ", 2, "B", 1, "3", "2");
    position("WZ ", 2, "B", 2, "1", "0", "0", {{"CENA_WAZ", Value(dec("1"))}});
    const std::string path = tableBasePath(tmp.fsPath(), *XDLTABLE("OBROTYT"), 2025).string();
    Table::setForceWait(std::chrono::milliseconds(100));
    {
        zv::testing::OtherWorkstation other(tmp.path(), [&path] {
            auto opened = Table::open(path);
            // Kept open, and its lock held, until the workstation ends.
            return opened.isOk() && opened->release()->lockRecord(2).isOk();
        });
        ASSERT_TRUE(other.entered());
        EXPECT_TRUE(PRZYWRACANIESTANOWMAGAZYNOWYCH());
    }
    Table::setForceWait(std::chrono::milliseconds(10000));
    const auto failures = ui->texts(MessageKind::Failure);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("pozycji M1 A."), std::string::npos) << failures[0];
    EXPECT_EQ(numbers("OBROTYT", "CENA_WAZ"), (std::vector<Decimal>{dec("0"), dec("1"), dec("0"), dec("2")}));
    // A's issue counted at the price it kept: (50 - 4) / 6.
    EXPECT_EQ(numbers("TOWAR", "CENA_WAZ"), (std::vector<Decimal>{dec("7.6667"), dec("2")}));

    ui->answers = {1};
    EXPECT_TRUE(PRZYWRACANIESTANOWMAGAZYNOWYCH());
    EXPECT_EQ(numbers("OBROTYT", "CENA_WAZ")[1], dec("5"));
    EXPECT_EQ(numbers("TOWAR", "CENA_WAZ"), (std::vector<Decimal>{dec("5"), dec("2")}));
}

// Without the positions there is nothing to restore from: the stocks stay
// as they are, rather than all going to zero.
TEST_F(StockRestorationTest, PositionsThatCannotBeReadLeaveTheStocks)
{
    item("A");
    position("PZ ", 1, "A", 1, "10", "5");
    std::filesystem::remove(tableBasePath(tmp.fsPath(), *XDLTABLE("OBROTYT"), 2025).string() + ".dbf");
    EXPECT_FALSE(PRZYWRACANIESTANOWMAGAZYNOWYCH());
    const auto failures = ui->texts(MessageKind::Failure);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].starts_with("Nie można odczytać dokumentów magazynowych: ")) << failures[0];
    EXPECT_EQ(numbers("TOWAR", "STAN"), std::vector<Decimal>{dec("99")});
    EXPECT_TRUE(ui->texts(MessageKind::Notice).empty());
}

TEST_F(StockRestorationTest, DeclinedOrWithoutTheRightChangesNothing)
{
    item("A");
    position("PZ ", 1, "A", 1, "10", "5");
    ui->answers = {2};
    EXPECT_FALSE(PRZYWRACANIESTANOWMAGAZYNOWYCH());
    EXPECT_EQ(numbers("TOWAR", "STAN"), std::vector<Decimal>{dec("99")});
}

} // namespace
} // namespace zv::test
