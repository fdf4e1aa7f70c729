// "zv -x" on a generated company: the database run brings the data up to
// date and the program ends with exit code 0; and the automatic archives
// the start and the exit make.
#include "ZvRun.h"

#include "platform/db/Table.h"
#include "platform/runtime/Value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace zv;
using namespace zv::e2e;
namespace fs = std::filesystem;

namespace {

void touch(const fs::path &p, const std::string &content = "x")
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

} // namespace

TEST(DatabaseRunE2E, QuitAfterTheRunOnAGeneratedCompany)
{
    ProgramFolder prog("dbrun");
    const fs::path root = prog.dataRoot();
    fs::create_directories(root / "2025");
    fs::create_directories(root / "Tabele");
    touch(root / "2026" / "FIRMA.NTX");
    touch(root / "Tabele" / "WSPLAC.CDX");
    touch(root / "Inne" / "KEEP.NTX");
    touch(root / "2026" / "StopkaFaktury.dat", "Dziękujemy");
    // An older contribution table without the newer fields, holding data.
    {
        auto t = Table::create((root / "Tabele" / "WSPLAC.dbf").string(),
                               {{"ROK", FieldType::Numeric, 4, 0},
                                {"MIESIAC", FieldType::Numeric, 2, 0},
                                {"MAX_ODL_Z", FieldType::Numeric, 10, 2}},
                               Flavor::DBase, OpenOptions{.exclusive = true});
        ASSERT_TRUE(t.isOk());
        Table &tb = *t.value();
        ASSERT_TRUE(tb.append().isOk());
        ASSERT_TRUE(tb.set("ROK", Value(2025)).isOk());
        ASSERT_TRUE(tb.set("MIESIAC", Value(1)).isOk());
        ASSERT_TRUE(tb.setNumber(tb.fieldIndex("MAX_ODL_Z"), *Decimal::parse("11600")).isOk());
        ASSERT_TRUE(tb.close().isOk());
    }

    // The exit run offers a backup: no archive has been made yet.
    RunResult r = prog.run({"-x"}, "answer no\n");
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
    const std::string transcript = r.transcriptText();
    EXPECT_EQ(transcript.find("SCRIPT ERROR"), std::string::npos) << transcript;
    EXPECT_TRUE(r.shows("OKNO: Indeksowanie bazy danych")) << transcript;
    EXPECT_NE(transcript.find("PYTANIE: Nie można ustalić kiedy było wykonywane ostatnie archiwum."),
              std::string::npos)
        << transcript;

    EXPECT_NE(readFile(root / "Wersja.xml").find("wersja="), std::string::npos);
    EXPECT_FALSE(fs::exists(root / "2026" / "FIRMA.NTX"));
    EXPECT_FALSE(fs::exists(root / "Tabele" / "WSPLAC.CDX"));
    EXPECT_TRUE(fs::exists(root / "Inne" / "KEEP.NTX"));
    EXPECT_EQ(readFile(root / "2026" / "StopkaFaktury.txt"), "Dziękujemy");
    EXPECT_FALSE(fs::exists(root / "2026" / "StopkaFaktury.dat"));

    auto t = Table::open((root / "Tabele" / "WSPLAC.dbf").string());
    ASSERT_TRUE(t.isOk());
    Table &tb = *t.value();
    EXPECT_GE(tb.fieldIndex("WYPADKOWEW"), 0);
    ASSERT_TRUE(tb.goTop().isOk());
    EXPECT_EQ(tb.get("ROK").asNumber(), Decimal(2025LL));
    // The stored wrong maximum of 2025 was corrected.
    EXPECT_EQ(tb.get("MAX_ODL_Z").asNumber(), *Decimal::parse("12900"));
}

namespace {

// The file names under one folder of the program's automatic archives.
std::vector<std::string> archivesIn(const fs::path &folder)
{
    std::vector<std::string> names;
    if (fs::is_directory(folder))
        for (const auto &entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// The automatic archives through the built zv, on 15 June 2026. A start
// with archives at start (nothing else of the options changed) makes the
// day's archive and the month-end archive of May; the archive at exit is
// made after a run that ends with exit code 0 and never after one that ends
// with another code.
TEST(DatabaseRunE2E, TheAutomaticArchivesFollowTheStartAndTheExitCode)
{
    struct Case {
        const char *name;
        std::string options; // lines of the [Opcje] section
        std::vector<std::string> tokens;
        std::string script;
        int exitCode;
        std::size_t daily;
        std::vector<std::string> monthly;
    };
    // Where the archive at exit is due, its wait window shows, only for a
    // run that ends with exit code 0.
    const std::string kExitArchive = "OKNO: Wykonywanie automatycznego archiwum programu";
    const std::vector<Case> cases = {
        {"at-start", "ArchiwumNaPoczatku=.T.\r\n", {"-x"}, "answer no\n", 0, 1, {"2026-05.zip"}},
        {"at-exit-code-0", "ArchiwumAutomatyczne=.T.\r\n", {"-x"}, "", 0, 1, {}},
        {"at-exit-code-1", "ArchiwumAutomatyczne=.T.\r\n", {"-u"}, "", 1, 0, {}},
    };
    for (const Case &c : cases) {
        ProgramFolder prog(std::string("auto-archive-") + c.name);
        fs::create_directories(prog.dataRoot() / "2026");
        touch(prog.dataRoot() / "Opcje.ini", "[Opcje]\r\n" + c.options);
        RunResult r = prog.run(c.tokens, c.script);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << "\n" << r.transcriptText();
        EXPECT_EQ(r.shows(kExitArchive), c.options.starts_with("ArchiwumAutomatyczne") && c.exitCode == 0)
            << c.name << "\n"
            << r.transcriptText();
        const fs::path archives = prog.path() / "Archiwum" / "Firma podstawowa";
        EXPECT_EQ(archivesIn(archives / "Dzienne").size(), c.daily) << c.name << "\n" << r.transcriptText();
        EXPECT_EQ(archivesIn(archives / "Miesięczne"), c.monthly) << c.name << "\n" << r.transcriptText();
    }
}
