// "zv -x" on a data root whose contractors' table another program wrote:
// one in another code page or an older layout comes over to ours with every
// letter kept; one with a record appended but not counted, or in a layout we
// do not write, is read and left byte for byte as it was.
#include "ZvRun.h"

#include "platform/db/DbfBuilder.h"
#include "platform/db/Table.h"
#include "platform/db/TestDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace zv;
using namespace zv::e2e;
namespace fs = std::filesystem;

namespace {

using test::DbfBuilder;

std::string in(const char *utf8, CodePage page)
{
    return encode(utf8, page).bytes;
}

// The catalogue's layout of KLIENT.
DbfBuilder currentLayout(uint8_t version)
{
    DbfBuilder b(version);
    b.driver(0x64)
        .field({"NAZWA_SKR", 'C', 40})
        .field({"NAZWA_PEL", 'C', 200})
        .field({"ADRES", 'C', 100})
        .field({"KOD", 'C', 10})
        .field({"NIP", 'C', 20})
        .field({"NIP_KOD", 'C', 2})
        .field({"KRAJ", 'C', 30})
        .field({"MIASTO", 'C', 30});
    return b;
}

struct Case {
    const char *what;
    std::function<void(const fs::path &tables)> write;
    bool rewritten;        // the run brings the table to our layout in 852
    const char *shortName; // what record 1's NAZWA_SKR holds afterwards
};

const Case kCases[] = {
    {"older layout in the Mazovia code page",
     [](const fs::path &tables) {
         test::writeBytes((tables / "KLIENT.dbf").string(),
                          DbfBuilder(0x03)
                              .driver(0x69)
                              .field({"NAZWA_SKR", 'C', 20})
                              .field({"MIASTO", 'C', 30})
                              .record({in("Łódź-Żółw", CodePage::Mazovia), in("Łódź", CodePage::Mazovia)})
                              .build());
     },
     true, "Łódź-Żółw"},
    {"older layout in code page 1250 named by a code page file",
     [](const fs::path &tables) {
         test::writeBytes((tables / "KLIENT.dbf").string(),
                          DbfBuilder(0x03)
                              .field({"NAZWA_SKR", 'C', 20})
                              .record({in("Gęś i Wspólnicy", CodePage::Cp1250)})
                              .build());
         test::writeBytes((tables / "KLIENT.cpg").string(), "1250");
     },
     true, "Gęś i Wspólnicy"},
    {"our layout with a record appended but not counted",
     [](const fs::path &tables) {
         test::writeBytes((tables / "KLIENT.dbf").string(),
                          currentLayout(0x03).record({"ABC"}).record({"UNCOUNTED"}).count(1).build());
     },
     false, "ABC"},
    {"a layout we read but do not write (fields that may hold null)",
     [](const fs::path &tables) {
         DbfBuilder b(0x30);
         b.afterDescriptors(263)
             .driver(0x64)
             .field({"NAZWA_SKR", 'C', 40, 0, 0x02})
             .field({"_NullFlags", '0', 1, 0, 0x05})
             .record({"VFP", std::string(1, '\0')});
         test::writeBytes((tables / "KLIENT.dbf").string(), b.build());
     },
     false, "VFP"},
    {"a dBASE 7 table: read, not written",
     [](const fs::path &tables) {
         test::writeBytes((tables / "KLIENT.dbf").string(),
                          test::dBase7(0x04, {{"NAZWA_SKR", 'C', 40}, {"MIASTO", 'C', 30}},
                                       {{in("Łódź 7", CodePage::Cp852), in("Łódź", CodePage::Cp852)}}));
     },
     false, "Łódź 7"},
    {"a field list ended with 0x0A",
     [](const fs::path &tables) {
         test::writeBytes((tables / "KLIENT.dbf").string(),
                          currentLayout(0x03).terminator("\n").record({"LF"}).build());
     },
     false, "LF"},
};

class ForeignTablesE2E : public ::testing::TestWithParam<Case> {};

TEST_P(ForeignTablesE2E, DatabaseRunKeepsEveryValue)
{
    const Case &c = GetParam();
    ProgramFolder prog("foreign");
    const fs::path root = prog.dataRoot();
    fs::create_directories(root / "2026");
    fs::create_directories(root / "Tabele");
    c.write(root / "Tabele");
    const std::string before = test::readBytes((root / "Tabele" / "KLIENT.dbf").string());

    RunResult r = prog.run({"-x"}, "answer no\n");
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_EQ(r.transcriptText().find("SCRIPT ERROR"), std::string::npos) << r.transcriptText();

    const std::string after = test::readBytes((root / "Tabele" / "KLIENT.dbf").string());
    OpenOptions readOnly;
    readOnly.readOnly = true;
    auto t = Table::open((root / "Tabele" / "KLIENT.dbf").string(), readOnly);
    ASSERT_TRUE(t.isOk()) << t.status().toString();
    Table &table = *t.value();
    ASSERT_TRUE(table.goTop().isOk());
    const std::string name = table.getText(table.fieldIndex("NAZWA_SKR"));
    EXPECT_EQ(name.substr(0, name.find_last_not_of(' ') + 1), c.shortName);
    EXPECT_EQ(table.recordCount(), 1u);
    if (c.rewritten) {
        EXPECT_EQ(table.codePage(), CodePage::Cp852);
        EXPECT_EQ(table.fieldCount(), 8);
        EXPECT_FALSE(fs::exists(root / "Tabele" / "KLIENT.cpg")) << "the old table's code page file stayed";
    } else {
        EXPECT_EQ(after, before) << "the table was written";
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, ForeignTablesE2E, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return test::caseName(info.param.what); });

} // namespace
