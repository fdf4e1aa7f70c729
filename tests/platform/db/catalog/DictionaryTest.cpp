// Creating catalogue tables, bringing old files to the catalogue's structure
// without losing a value, and the pool's resolver.
#include "platform/db/catalog/Dictionary.h"
#include "platform/db/catalog/Catalog.h"

#include "platform/db/DbfBuilder.h"
#include "platform/db/Table.h"
#include "platform/os/FaultInjection.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Decimal.h"

#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace zv {
namespace {

namespace fs = std::filesystem;

FieldDef C(const char *n, int len)
{
    return {n, FieldType::Character, len, 0};
}
FieldDef N(const char *n, int len, int dec = 0)
{
    return {n, FieldType::Numeric, len, dec};
}
FieldDef D(const char *n)
{
    return {n, FieldType::Date, 8, 0};
}
FieldDef L(const char *n)
{
    return {n, FieldType::Logical, 1, 0};
}
FieldDef M(const char *n)
{
    return {n, FieldType::Memo, 10, 0};
}

// A long memo that runs over several memo blocks, with Polish letters.
std::string longMemo()
{
    std::string s;
    for (int i = 0; i < 80; ++i)
        s += "Zażółć gęślą jaźń " + std::to_string(i) + "; ";
    return s;
}

class DictionaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("zv-dict-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_base = (m_dir / "NOTATKI").string();
    }
    void TearDown() override
    {
        os::clearFaults();
        fs::remove_all(m_dir);
    }

    // The layout an older program version wrote.
    static FieldList oldFields()
    {
        return {C("NAZWA", 10), N("KWOTA", 8, 2), C("KOD", 6),   D("DATA"),
                L("FLAGA"),     M("OPIS"),        C("STARE", 5), C("INNE", 5)};
    }

    // The catalogue's layout now: NAZWA widened, KWOTA wider, KOD a number,
    // NOWE added, STARE and INNE dropped.
    static TableDef newTable()
    {
        TableDef t;
        t.name = "NOTATKI";
        t.about = "test table";
        t.fields = {C("NAZWA", 20), N("KWOTA", 12, 2), N("KOD", 6),  D("DATA"),
                    L("FLAGA"),     M("OPIS"),         C("NOWE", 10)};
        t.indexes = {{"NAZWA", "UPPER(NAZWA)"}};
        return t;
    }

    struct Row {
        std::string nazwa, kwota, kod, data;
        bool flaga;
        std::string opis, inne;
        bool deleted;
    };
    const std::vector<Row> kRows = {
        {"Kowalski", "1234.56", "12", "20240229", true, longMemo(), "", false},
        {"Nowak", "-0.01", "", "", false, "krótka notatka", "xyz", true},
        {"Wiśniewska", "", "000042", "19991231", false, "", "", false},
    };

    void writeOldTable(const std::string &kod1 = "12")
    {
        auto created = Table::create(m_base, oldFields());
        ASSERT_TRUE(created) << created.status().message();
        Table &t = **created;
        for (std::size_t i = 0; i < kRows.size(); ++i) {
            const Row &r = kRows[i];
            ASSERT_TRUE(t.append());
            ASSERT_TRUE(t.setText(0, r.nazwa));
            if (!r.kwota.empty()) {
                ASSERT_TRUE(t.setNumber(1, *Decimal::parse(r.kwota)));
            }
            ASSERT_TRUE(t.setText(2, i == 0 ? kod1 : r.kod));
            if (!r.data.empty()) {
                ASSERT_TRUE(t.setDate(3, *Date::fromStored(r.data)));
            }
            ASSERT_TRUE(t.setLogical(4, r.flaga));
            if (!r.opis.empty()) {
                ASSERT_TRUE(t.setMemo(5, r.opis));
            }
            ASSERT_TRUE(t.setText(7, r.inne));
            if (r.deleted) {
                ASSERT_TRUE(t.setDeleted(true));
            }
        }
        ASSERT_TRUE(t.close());
    }

    std::map<std::string, std::string> files() const
    {
        std::map<std::string, std::string> out;
        for (const auto &e : fs::directory_iterator(m_dir))
            out[e.path().filename().string()] = *os::readWholeFile(e.path().string());
        return out;
    }

    // The updated table holds every old value in its new layout.
    void expectUpdatedTable()
    {
        OpenOptions ro;
        ro.readOnly = true;
        auto opened = Table::open(m_base, ro);
        ASSERT_TRUE(opened) << opened.status().message();
        Table &t = **opened;
        t.setShowDeleted(true);
        std::vector<std::string> names;
        for (const FieldDef &f : t.fields())
            names.push_back(f.name);
        EXPECT_EQ(names, (std::vector<std::string>{"NAZWA", "KWOTA", "KOD", "DATA", "FLAGA", "OPIS", "NOWE",
                                                   "INNE"}));
        EXPECT_EQ(t.fields()[0].length, 20);
        EXPECT_EQ(t.fields()[2].type, FieldType::Numeric);
        ASSERT_EQ(t.recordCount(), kRows.size());
        for (uint32_t i = 1; i <= kRows.size(); ++i) {
            SCOPED_TRACE("record " + std::to_string(i));
            const Row &r = kRows[i - 1];
            ASSERT_TRUE(t.goTo(i));
            EXPECT_EQ(t.isDeleted(), r.deleted);
            EXPECT_EQ(t.getText(0).substr(0, r.nazwa.size()), r.nazwa);
            const std::string kwota(t.raw(1));
            EXPECT_EQ(kwota, r.kwota.empty() ? std::string(12, ' ') : kwota);
            if (!r.kwota.empty()) {
                EXPECT_EQ(t.getNumber(1), *Decimal::parse(r.kwota));
            }
            const std::string kod = i == 1 ? "12" : r.kod;
            if (kod.empty()) {
                EXPECT_EQ(std::string(t.raw(2)), std::string(6, ' '));
            } else {
                EXPECT_EQ(t.getNumber(2), *Decimal::parse(kod));
            }
            EXPECT_EQ(t.getDate(3).toStored(), r.data.empty() ? Date().toStored() : r.data);
            EXPECT_EQ(t.getLogical(4), r.flaga);
            EXPECT_EQ(*t.getMemo(5), r.opis);
            EXPECT_EQ(std::string(t.raw(6)), std::string(10, ' '));
            EXPECT_EQ(t.getText(7).substr(0, r.inne.size()), r.inne);
        }
        ASSERT_TRUE(t.close());
    }

    fs::path m_dir;
    std::string m_base;
};

TEST_F(DictionaryTest, OlderTableWithMemoKeepsEveryValue)
{
    writeOldTable();
    auto result = updateStructure(m_base, newTable());
    ASSERT_TRUE(result) << result.status().message();
    EXPECT_TRUE(result->rewritten);
    EXPECT_EQ(result->keptFields, std::vector<std::string>{"INNE"});
    expectUpdatedTable();
    // Only the table's own two files are left.
    std::set<std::string> names;
    for (const auto &[name, bytes] : files())
        names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"NOTATKI.dbf", "NOTATKI.dbt"}));

    // A second update finds nothing to do and writes nothing.
    const auto before = files();
    auto again = updateStructure(m_base, newTable());
    ASSERT_TRUE(again) << again.status().message();
    EXPECT_FALSE(again->rewritten);
    EXPECT_EQ(files(), before);
}

// A table of the catalogue's layout holding the records "pierwszy" and
// "drugi", written and counted; its data file's bytes.
std::string twoCountedDictionaryRecords(const std::string &base, const TableDef &def)
{
    EXPECT_TRUE(updateStructure(base, def));
    {
        auto t = Table::open(base, OpenOptions{.exclusive = true});
        EXPECT_TRUE(t);
        if (!t)
            return {};
        for (const char *text : {"pierwszy", "drugi"}) {
            EXPECT_TRUE((*t)->append());
            EXPECT_TRUE((*t)->setText(0, text));
        }
        EXPECT_TRUE((*t)->close());
    }
    std::ifstream in(base + ".dbf", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The last record written but not counted (a crash or a power cut came
// between them): an update finishing the run that appended it counts it,
// as the repair would, so that no later append is refused for it; any
// other update leaves it uncounted and unread, and appends stay refused
// until the repair.
TEST_F(DictionaryTest, AnAppendCutShortBeforeItsCountIsFinishedOnlyWhenAsked)
{
    for (const bool finish : {true, false}) {
        SCOPED_TRACE(finish ? "finishing the cut run" : "any other update");
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        const fs::path data = m_base + ".dbf";
        std::string bytes;
        ASSERT_NO_FATAL_FAILURE(bytes = twoCountedDictionaryRecords(m_base, newTable()));
        bytes[4] = char(bytes[4] - 1);
        std::ofstream(data, std::ios::binary | std::ios::trunc) << bytes;

        auto result = updateStructure(m_base, newTable(), StructureUpdateOptions{.finishCutAppends = finish});
        ASSERT_TRUE(result) << result.status().message();
        EXPECT_EQ(result->recordsCounted, finish ? 1u : 0u);
        EXPECT_EQ(result->uncountedRecords, finish ? 0u : 1u);
        auto back = Table::open(m_base);
        ASSERT_TRUE(back);
        EXPECT_EQ((*back)->recordCount(), finish ? 2u : 1u);
        if (finish) {
            ASSERT_TRUE((*back)->goTo(2));
            EXPECT_EQ((*back)->getText(0).substr(0, 5), "drugi");
            continue;
        }
        std::string now;
        {
            std::ifstream in(data, std::ios::binary);
            now.assign(std::istreambuf_iterator<char>(in), {});
        }
        EXPECT_EQ(now, bytes);
        const Status refused = (*back)->append();
        EXPECT_EQ(refused.kind(), Status::Kind::Corruption) << refused.toString();
    }
}

// The same cut-short append followed by bytes that are no whole record: the
// update counts the whole record, but what follows it may be another
// program's data or a record torn by the crash, so it stays as it was, is
// told, and no append writes over it until the repair has dealt with it.
TEST_F(DictionaryTest, BytesAfterAnAppendCutShortAreKeptAndTold)
{
    struct Case {
        const char *what;
        std::string tail; // in place of the end mark after the last record
    };
    const Case cases[] = {{"text after the end mark", std::string("\x1A") + "cudzy tekst"},
                          {"a record cut short holding a value", " cz"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        const fs::path data = m_base + ".dbf";
        std::string bytes;
        ASSERT_NO_FATAL_FAILURE(bytes = twoCountedDictionaryRecords(m_base, newTable()));
        ASSERT_EQ(bytes.back(), '\x1A');
        bytes[4] = char(bytes[4] - 1);
        bytes.pop_back();
        bytes += c.tail;
        std::ofstream(data, std::ios::binary | std::ios::trunc) << bytes;

        auto result = updateStructure(m_base, newTable(), StructureUpdateOptions{.finishCutAppends = true});
        ASSERT_TRUE(result) << result.status().message();
        EXPECT_EQ(result->recordsCounted, 1u);
        EXPECT_EQ(result->bytesLeft, c.tail.size());
        std::string now;
        {
            std::ifstream in(data, std::ios::binary);
            now.assign(std::istreambuf_iterator<char>(in), {});
        }
        ASSERT_EQ(now.size(), bytes.size());
        EXPECT_EQ(now.substr(now.size() - c.tail.size()), c.tail);
        auto back = Table::open(m_base);
        ASSERT_TRUE(back);
        EXPECT_EQ((*back)->recordCount(), 2u);
        const Status refused = (*back)->append();
        EXPECT_EQ(refused.kind(), Status::Kind::Corruption) << refused.toString();
        EXPECT_NE(refused.message().find("naprawę"), std::string::npos) << refused.message();
    }
}

// Fields whose type, width and decimals stay come over as their stored
// bytes (a date-time keeps its time of day); a number among them that is
// none still stops the update before anything is replaced.
TEST_F(DictionaryTest, UnchangedFieldsComeOverByteForByte)
{
    const FieldList old = {C("NAZWA", 10),
                           N("KWOTA", 10, 2),
                           {"CZAS", FieldType::DateTime, 8, 0},
                           {"LICZNIK", FieldType::Integer, 4, 0}};
    TableDef def;
    def.name = "NOTATKI";
    def.fields = old;
    def.fields.push_back(C("NOWE", 5));
    auto write = [&](bool asterisks) {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        auto made = Table::create(m_base, old, Flavor::Fox);
        ASSERT_TRUE(made) << made.status().message();
        Table &t = **made;
        ASSERT_TRUE(t.append());
        ASSERT_TRUE(t.setText(0, "Żółw"));
        ASSERT_TRUE(t.setNumber(1, *Decimal::parse("-1234.50")));
        ASSERT_TRUE(t.setDateTime(2, {Date::fromYmd(2025, 12, 31), 45296789}));
        ASSERT_TRUE(t.setNumber(3, Decimal(-7)));
        ASSERT_TRUE(t.append());
        ASSERT_TRUE(t.setDeleted(true));
        ASSERT_TRUE(t.close());
        if (asterisks) {
            std::string dbf = *os::readWholeFile(m_base + ".dbf");
            const size_t headerLength = uint8_t(dbf[8]) | uint8_t(dbf[9]) << 8;
            dbf.replace(headerLength + 1 + 10, 10, std::string(10, '*'));
            ASSERT_TRUE(os::replaceFileAtomically(m_base + ".dbf", dbf));
        }
    };
    auto stored = [&](std::vector<std::string> &out) {
        auto t = Table::open(m_base, OpenOptions{.readOnly = true});
        ASSERT_TRUE(t);
        (*t)->setShowDeleted(true);
        for (uint32_t r = 1; r <= (*t)->recordCount(); ++r) {
            ASSERT_TRUE((*t)->goTo(r));
            std::string image((*t)->isDeleted() ? "*" : " ");
            for (int f = 0; f < int(old.size()); ++f)
                image += std::string((*t)->raw(f));
            out.push_back(image);
        }
    };

    write(false);
    std::vector<std::string> before, after;
    stored(before);
    auto result = updateStructure(m_base, def);
    ASSERT_TRUE(result) << result.status().message();
    EXPECT_TRUE(result->rewritten);
    stored(after);
    EXPECT_EQ(after, before);
    auto t = Table::open(m_base, OpenOptions{.readOnly = true});
    ASSERT_TRUE(t);
    EXPECT_EQ((*t)->getDateTime(2).milliseconds, 45296789);
    EXPECT_EQ(std::string((*t)->raw(4)), "     ");
    ASSERT_TRUE((*t)->close());

    write(true);
    const auto files = this->files();
    auto refused = updateStructure(m_base, def);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.status().kind(), Status::Kind::Corruption);
    EXPECT_EQ(refused.status().message(),
              "NOTATKI.dbf: rekord 1: pole KWOTA zawiera \"**********\", co nie jest liczbą");
    EXPECT_EQ(this->files(), files);
}

TEST_F(DictionaryTest, ValueThatCannotComeOverLeavesTheOldFiles)
{
    struct Case {
        const char *kod;
        const char *message; // the whole error
    };
    const Case cases[] = {
        {"abc",
         "NOTATKI.dbf: rekord 1: KOD: wartości \"abc   \" typu C nie można zamienić na typ N"}, // no number
        {"1.5",
         "NOTATKI.dbf: rekord 1: KOD: wartość ma za dużo miejsc po przecinku (dozwolone: 0)"}, // N(6,0)
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kod);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        writeOldTable(c.kod);
        const auto before = files();
        auto result = updateStructure(m_base, newTable());
        ASSERT_FALSE(result);
        EXPECT_EQ(result.status().kind(), Status::Kind::InvalidArgument);
        EXPECT_EQ(result.status().message(), c.message);
        EXPECT_EQ(files(), before);
    }
}

// Several tables brought up to date side by side (a start-up run's years):
// each ends as its update alone would leave it, a failure stays its own
// table's, and a table named twice is updated once.
TEST_F(DictionaryTest, SeveralTablesAreUpdatedSideBySide)
{
    const fs::path root = m_dir;
    std::vector<TableToUpdate> tables;
    const TableDef table = newTable();
    for (int i = 0; i < 12; ++i) {
        const fs::path folder = root / std::to_string(2015 + i);
        fs::create_directories(folder);
        m_dir = folder;
        m_base = (folder / "NOTATKI").string();
        if (i != 11) // the last year's table is missing: it is made
            writeOldTable(i == 5 ? "abc" : "12");
        tables.push_back({m_base, &table});
    }
    tables.push_back(tables[3]);
    m_dir = root / "2020";
    const auto refusedBefore = files();

    auto results = updateStructures(tables);
    ASSERT_EQ(results.size(), tables.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(tables[i].basePath);
        m_dir = fs::path(tables[i].basePath).parent_path();
        m_base = tables[i].basePath;
        if (i == 5) {
            ASSERT_FALSE(results[i]);
            EXPECT_EQ(results[i].status().message(),
                      "NOTATKI.dbf: rekord 1: KOD: wartości \"abc   \" typu C nie można zamienić na typ N");
            EXPECT_EQ(files(), refusedBefore);
            continue;
        }
        ASSERT_TRUE(results[i]) << results[i].status().message();
        if (i == 11) {
            EXPECT_TRUE(os::fileExists(m_base + ".dbf"));
            continue;
        }
        EXPECT_TRUE(results[i]->rewritten);
        expectUpdatedTable();
    }
    m_dir = root;
}

TEST_F(DictionaryTest, NarrowingThatCutsTextIsRefused)
{
    writeOldTable();
    TableDef narrow = newTable();
    narrow.fields[0] = C("NAZWA", 5); // "Kowalski" does not fit
    const auto before = files();
    auto result = updateStructure(m_base, narrow);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.status().message(),
              "NOTATKI.dbf: rekord 1: NAZWA: tekst o długości 8 znaków nie mieści się w polu C(5)");
    EXPECT_EQ(files(), before);
}

TEST_F(DictionaryTest, CrashInsideTheSwapIsFinishedOrUndoneAtTheNextOpen)
{
    // Steps of the swap: journal, four renames, journal, two removals, journal removal.
    for (int stop = 0; stop <= 9; ++stop) {
        SCOPED_TRACE("crash after step " + std::to_string(stop));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        writeOldTable();
        const auto before = files();
        StructureUpdateOptions options;
        options.stopSwapAfterSteps = stop;
        (void)updateStructure(m_base, newTable(), options);
        ASSERT_TRUE(recoverTable(m_base));
        if (stop == 0)
            EXPECT_EQ(files(), before);
        else
            expectUpdatedTable();
    }
}

TEST_F(DictionaryTest, FailedWriteLeavesTheOldFiles)
{
    for (int nth = 1; nth <= 12; ++nth) {
        SCOPED_TRACE("write " + std::to_string(nth) + " fails");
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        writeOldTable();
        const auto before = files();
        os::failNthOperation(os::FaultPoint::Write, nth);
        auto result = updateStructure(m_base, newTable());
        os::clearFaults();
        if (result) {
            expectUpdatedTable();
            continue;
        }
        EXPECT_EQ(files(), before);
    }
}

// A table that only gains a field takes its records over in blocks of about
// a megabyte; a write or a sync that fails anywhere (a block, its count, the
// journal, the new file's sync, which runs beside the read-back, a rename)
// leaves the old file as it was, or, once the swap has begun, recovery
// finishes it: never a mix.
TEST_F(DictionaryTest, FailedBlockWriteLeavesTheOldFiles)
{
    const FieldList older = {C("NAZWA", 60), N("KWOTA", 12, 2), D("DATA")};
    constexpr uint32_t kRecords = 30000; // about 2.5 MB: three blocks
    {
        auto created = Table::create(m_base, older);
        ASSERT_TRUE(created);
        Table &t = **created;
        for (uint32_t i = 1; i <= kRecords; ++i) {
            ASSERT_TRUE(t.append());
            ASSERT_TRUE(t.setText(0, "Kontrahent " + std::to_string(i)));
            ASSERT_TRUE(t.setNumber(1, Decimal::fromUnits(int64_t(i) * 7, 2)));
            if (i % 3 == 0) {
                ASSERT_TRUE(t.setDeleted(true));
            }
        }
        ASSERT_TRUE(t.close());
    }
    const fs::path pristine = m_dir.string() + "-pristine";
    fs::remove_all(pristine);
    fs::copy(m_dir, pristine);
    TableDef table;
    table.name = "NOTATKI";
    table.fields = older;
    table.fields.push_back(C("NOWE", 10));
    const auto before = files();
    auto expectNewTable = [&] {
        auto opened = Table::open(m_base, OpenOptions{.readOnly = true});
        ASSERT_TRUE(opened);
        Table &t = **opened;
        t.setShowDeleted(true);
        ASSERT_EQ(t.recordCount(), kRecords);
        ASSERT_EQ(t.fieldCount(), 4);
        for (uint32_t i : {1u, 2u, 3u, 12000u, 25001u, kRecords}) {
            ASSERT_TRUE(t.goTo(i));
            EXPECT_EQ(t.getText(0).substr(0, 16),
                      ("Kontrahent " + std::to_string(i) + "     ").substr(0, 16));
            EXPECT_EQ(t.getNumber(1), Decimal::fromUnits(int64_t(i) * 7, 2));
            EXPECT_EQ(t.isDeleted(), i % 3 == 0);
            EXPECT_EQ(std::string(t.raw(3)), std::string(10, ' '));
        }
    };
    for (const auto &[point, name, atLeast] :
         {std::tuple{os::FaultPoint::Write, "write", 11}, std::tuple{os::FaultPoint::Sync, "sync", 6}}) {
        bool updated = false;
        int nth = 1;
        int keptOld = 0;
        for (; !updated; ++nth) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(nth) + " fails");
            ASSERT_LT(nth, 40);
            fs::remove_all(m_dir);
            fs::copy(pristine, m_dir);
            os::failNthOperation(point, nth);
            auto result = updateStructure(m_base, table);
            os::clearFaults();
            ASSERT_TRUE(recoverTable(m_base));
            updated = result.isOk() && result->rewritten;
            if (updated || files() != before) {
                EXPECT_FALSE(files().contains("NOTATKI-new.dbf"));
                expectNewTable();
            } else {
                ++keptOld;
            }
        }
        // Writes: the header, three blocks of records, the end mark and the
        // count once they are synced, the renames. Syncs: the journal, the new file, its folder.
        EXPECT_GT(nth, atLeast);
        EXPECT_GT(keptOld, 0);
    }
    fs::remove_all(pristine);
}

TEST_F(DictionaryTest, CreatesMissingTablesAndBuiltInContent)
{
    const TableDef &keys = *findTable("KLAWISZE");
    const std::string base = (m_dir / "Tabele" / "KLAWISZE").string();
    ASSERT_TRUE(createTable(base, keys));
    {
        auto opened = Table::open(base);
        ASSERT_TRUE(opened) << opened.status().message();
        Table &t = **opened;
        ASSERT_EQ(t.recordCount(), 12u);
        ASSERT_TRUE(t.goTo(2));
        EXPECT_EQ(t.getText(0).substr(0, 2), "F2");
        EXPECT_EQ(t.getNumber(1), Decimal::fromUnits(65649, 0));
        // A user deletes a key; the next structure update brings the catalogue's rows back.
        ASSERT_TRUE(t.lockRecord());
        ASSERT_TRUE(t.setDeleted(true));
        ASSERT_TRUE(t.close());
    }
    auto result = updateStructure(base, keys);
    ASSERT_TRUE(result) << result.status().message();
    EXPECT_TRUE(result->rewritten);
    auto opened = Table::open(base);
    ASSERT_TRUE(opened);
    ASSERT_TRUE((*opened)->goTo(2));
    EXPECT_FALSE((*opened)->isDeleted());
    ASSERT_TRUE((*opened)->close());

    // An existing table keeps its rows when asked to be created again.
    const TableDef &shortcuts = *findTable("SKROTY");
    const std::string skroty = (m_dir / "Tabele" / "SKROTY").string();
    ASSERT_TRUE(createTable(skroty, shortcuts));
    {
        auto t = Table::open(skroty);
        ASSERT_TRUE(t);
        ASSERT_TRUE((*t)->append());
        ASSERT_TRUE((*t)->setText(0, "F5"));
        ASSERT_TRUE((*t)->close());
    }
    ASSERT_TRUE(createTable(skroty, shortcuts));
    auto t = Table::open(skroty);
    ASSERT_TRUE(t);
    EXPECT_EQ((*t)->recordCount(), 1u);
    ASSERT_TRUE((*t)->close());
}

// A table written anew is synced before the swap journal may name it: the
// first sync after the filling is the new file's, and when it fails the old
// files stay as they were.
TEST_F(DictionaryTest, ReplacedTableIsSyncedBeforeTheSwap)
{
    writeOldTable();
    const auto before = files();
    TableDef table;
    table.name = "NOTATKI";
    table.fields = {C("NAZWA", 20)};
    Status replaced = replaceTable(m_base, table, [](Table &t) -> Status {
        if (Status s = t.append(); !s)
            return s;
        if (Status s = t.setText(0, "Nowy"); !s)
            return s;
        os::failNthOperation(os::FaultPoint::Sync, 1);
        return Status::ok();
    });
    os::clearFaults();
    ASSERT_FALSE(replaced.isOk());
    EXPECT_NE(replaced.message().find("NOTATKI-new"), std::string::npos) << replaced.message();
    EXPECT_EQ(files(), before);

    ASSERT_TRUE(replaceTable(m_base, table, [](Table &t) -> Status {
        Status s = t.append();
        return s ? t.setText(0, "Nowy") : s;
    }));
    auto opened = Table::open(m_base, OpenOptions{.readOnly = true});
    ASSERT_TRUE(opened);
    ASSERT_EQ((*opened)->recordCount(), 1u);
    EXPECT_EQ((*opened)->fieldCount(), 1);
}

TEST_F(DictionaryTest, EveryCatalogueTableIsCreatedAndItsKeysCompile)
{
    for (const TableDef &table : catalogTables()) {
        SCOPED_TRACE(table.name);
        const std::string base = tableBasePath(m_dir, table, 2025).string();
        ASSERT_TRUE(createTable(base, table));
        Status s = createIndexes(base, table);
        EXPECT_TRUE(s) << s.message();
        auto result = updateStructure(base, table);
        ASSERT_TRUE(result) << result.status().message();
        EXPECT_FALSE(result->rewritten);
    }
}

TEST_F(DictionaryTest, ResolverCreatesLazyTablesAndFinishesSwaps)
{
    LazyTables lazy;
    DictionaryContext context;
    context.dataRoot = [&] { return m_dir.string(); };
    context.currentYear = [] { return 2025; };
    context.lazy = &lazy;
    TableResolver resolve = makeTableResolver(context);

    // A registered per-year table of a year whose folder is gone (the year
    // removed meanwhile): refused, neither the folder nor the table made.
    const std::string firma2025 = (m_dir / "2025" / "FIRMA").string();
    lazy.add(firma2025, *findTable("FIRMA"));
    EXPECT_EQ(resolve("firma", 0).status().kind(), Status::Kind::NotFound);
    EXPECT_FALSE(fs::exists(m_dir / "2025"));
    // Unless its rows are kept on a server (its file a local copy only).
    const std::string partners2023 = (m_dir / "2023" / "WSPOLNIK").string();
    lazy.add(partners2023, *findTable("WSPOLNIK"));
    DictionaryContext onServer = context;
    onServer.keptOnServer = [](std::string_view name) { return name == "WSPOLNIK"; };
    ASSERT_TRUE(makeTableResolver(onServer)("WSPOLNIK", 2023));
    EXPECT_TRUE(os::fileExists(partners2023 + ".dbf"));

    // Its year's folder there: made at its first opening.
    fs::create_directories(m_dir / "2025");
    auto location = resolve("firma", 0);
    ASSERT_TRUE(location) << location.status().message();
    EXPECT_EQ(location->path, firma2025);
    EXPECT_TRUE(location->perYear);
    EXPECT_EQ(location->indexKeys, std::vector<std::string>{"STR(ROK,4)"});
    EXPECT_TRUE(os::fileExists(firma2025 + ".dbf"));
    EXPECT_TRUE(lazy.empty());

    // Another year, named by the query layer: not registered, so not created.
    auto other = resolve("FIRMA", 2024);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->path, (m_dir / "2024" / "FIRMA").string());
    EXPECT_FALSE(os::fileExists(other->path + ".dbf"));

    EXPECT_EQ(resolve("NOSUCH", 0).status().kind(), Status::Kind::NotFound);

    // An update cut short inside the swap is finished before the table is handed out.
    const TableDef &rok = *findTable("ROK");
    const std::string rokBase = (m_dir / "Tabele" / "ROK").string();
    fs::create_directories(m_dir / "Tabele");
    {
        auto created = Table::create(rokBase, {N("ROK_KS", 4), N("STARY", 2)});
        ASSERT_TRUE(created);
        ASSERT_TRUE((*created)->append());
        ASSERT_TRUE((*created)->setNumber(0, Decimal::fromUnits(2024, 0)));
        ASSERT_TRUE((*created)->setNumber(1, Decimal::fromUnits(7, 0)));
        ASSERT_TRUE((*created)->close());
    }
    StructureUpdateOptions options;
    options.stopSwapAfterSteps = 2;
    (void)updateStructure(rokBase, rok, options);
    ASSERT_TRUE(resolve("ROK", 0));
    auto t = Table::open(rokBase);
    ASSERT_TRUE(t);
    EXPECT_EQ((*t)->fieldCount(), int(rok.fields.size()) + 1); // STARY kept: it holds 7
    ASSERT_TRUE((*t)->goTo(1));
    EXPECT_EQ((*t)->getNumber(0), Decimal::fromUnits(2024, 0));
    ASSERT_TRUE((*t)->close());
}

// Within a run each table is looked at for an unfinished update once;
// an update of this process, which may stop half-way, makes it look again.
TEST_F(DictionaryTest, ResolverLooksForUnfinishedUpdatesOncePerRun)
{
    DictionaryContext context;
    context.dataRoot = [&] { return m_dir.string(); };
    context.currentYear = [] { return 2025; };
    TableResolver resolve = makeTableResolver(context);
    const TableDef &rok = *findTable("ROK");
    const std::string base = (m_dir / "Tabele" / "ROK").string();
    fs::create_directories(m_dir / "Tabele");
    {
        auto created = Table::create(base, {N("ROK_KS", 4)});
        ASSERT_TRUE(created);
        ASSERT_TRUE((*created)->close());
    }
    const std::string journal = base + ".swap";
    auto damageJournal = [&] { ASSERT_TRUE(os::replaceFileAtomically(journal, "not a journal")); };
    {
        RecoveryCheckedOnce run;
        ASSERT_TRUE(resolve("ROK", 0));
        damageJournal();
        EXPECT_TRUE(resolve("ROK", 0)) << "looked at once per run";
        fs::remove(journal);

        StructureUpdateOptions options;
        options.stopSwapAfterSteps = 2;
        (void)updateStructure(base, rok, options);
        ASSERT_TRUE(os::fileExists(journal));
        ASSERT_TRUE(resolve("ROK", 0));
        EXPECT_FALSE(os::fileExists(journal)) << "our own swap cut short is finished";
        auto t = Table::open(base);
        ASSERT_TRUE(t);
        EXPECT_EQ((*t)->fieldCount(), int(rok.fields.size()));
    }
    damageJournal();
    auto after = resolve("ROK", 0);
    ASSERT_FALSE(after);
    EXPECT_EQ(after.status().kind(), Status::Kind::Corruption);
}

} // namespace
} // namespace zv

namespace zv {
namespace {

// What the update does not fully understand it never rewrites: a number of
// asterisks, a code page it does not know.
TEST_F(DictionaryTest, TableItDoesNotFullyUnderstandIsLeftAsItWas)
{
    struct Case {
        const char *what;
        std::function<void(std::string &)> damage;
        Status::Kind kind;
        const char *message; // the whole error
    };
    const Case cases[] = {
        {"asterisks in a number",
         [](std::string &dbf) {
             const size_t headerLength = uint8_t(dbf[8]) | uint8_t(dbf[9]) << 8;
             dbf.replace(headerLength + 1 + 10, 8, "********"); // KWOTA of record 1
         },
         Status::Kind::Corruption,
         "NOTATKI.dbf: rekord 1: pole KWOTA zawiera \"********\", co nie jest liczbą"},
        {"unknown code page", [](std::string &dbf) { dbf[29] = char(0x4D); }, Status::Kind::NotSupported,
         "NOTATKI.dbf: program odczytuje tę tabelę, ale jej nie zapisuje, bo jej oznaczenie języka 0x4D "
         "wskazuje "
         "stronę kodową, której program nie zna (tekst jest pokazywany w stronie 852); jest otwarta tylko do "
         "odczytu"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        writeOldTable();
        std::string dbf = *os::readWholeFile(m_base + ".dbf");
        c.damage(dbf);
        ASSERT_TRUE(os::replaceFileAtomically(m_base + ".dbf", dbf));
        const auto before = files();
        auto result = updateStructure(m_base, newTable());
        ASSERT_FALSE(result);
        EXPECT_EQ(result.status().kind(), c.kind) << result.status().toString();
        EXPECT_EQ(result.status().message(), c.message);
        EXPECT_EQ(files(), before);
    }
}

// A catalogue table another program wrote in code page 1250 becomes one of
// ours, in 852, with every letter kept.
TEST_F(DictionaryTest, TableInAnotherCodePageComesOverTo852)
{
    test::DbfBuilder old(0x03);
    old.driver(0xC8).field({"NAZWA", 'C', 10}).record({encode("Wiśniewska", CodePage::Cp1250).bytes});
    ASSERT_TRUE(os::replaceFileAtomically(m_base + ".dbf", old.build()));
    TableDef def;
    def.name = "NOTATKI";
    def.fields = {C("NAZWA", 20)};
    auto result = updateStructure(m_base, def);
    ASSERT_TRUE(result) << result.status().message();
    EXPECT_TRUE(result->rewritten);
    auto t = Table::open(m_base);
    ASSERT_TRUE(t);
    EXPECT_EQ((*t)->codePage(), CodePage::Cp852);
    EXPECT_EQ((*t)->header().languageDriver, dbf::kLanguageDriver852);
    EXPECT_EQ((*t)->getText(0), "Wiśniewska          ");
}

} // namespace
} // namespace zv
