// The built zv in accounting-office mode: a company taken out of the office
// folder's archive, worked on and sent back at a clean exit.
#include "ZvRun.h"

#include "platform/services/Archive.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace zv;
using namespace zv::e2e;
namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path &path, const std::string &bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// An office archive of a company with the 2026 year folder.
void makeOfficeArchive(const fs::path &archive)
{
    zv::testing::TempFolder company("office-company");
    writeFile(company.fsPath() / "2026" / "uwagi.txt", "z biura");
    fs::create_directories(archive.parent_path());
    ASSERT_GT(ZIP(archive.string(), company.path() + "/*.*", "", true), 0);
}

} // namespace

TEST(OfficeModeE2E, CompanyTakenOutAndSentBackAtACleanExit)
{
    ProgramFolder prog("office");
    const fs::path archive = prog.path() / "Biuro" / "Firma.zip";
    makeOfficeArchive(archive);

    RunResult r = prog.run({"-f", "Firma.zip", "", "-x"}, "answer no\n");
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    // Sent back: the working copy and the lock are gone, the archive holds
    // the company with what the run added (its control table).
    EXPECT_FALSE(fs::exists(prog.path() / "BiuroLokalne" / "Firma"));
    EXPECT_FALSE(fs::exists(prog.path() / "Biuro" / "Firma.lck"));
    zv::testing::TempFolder back("office-back");
    ASSERT_TRUE(UNZIP(archive.string(), back.path()).isComplete());
    EXPECT_TRUE(fs::exists(back.fsPath() / "2026" / "uwagi.txt"));
    EXPECT_TRUE(fs::exists(back.fsPath() / "Kontrola.dbf"));
    // The office program got the company's summary.
    EXPECT_TRUE(fs::exists(prog.path() / "Biuro" / "Informacje" / "Firma.xml"));
}

TEST(OfficeModeE2E, FailedRunKeepsTheWorkingCopyAndTheLock)
{
    ProgramFolder prog("office-fail");
    const fs::path archive = prog.path() / "Biuro" / "Firma.zip";
    makeOfficeArchive(archive);
    RunResult first = prog.run({"-f", "Firma.zip", "", "-x"}, "answer no\n");
    ASSERT_EQ(first.exitCode, 0) << first.transcriptText();

    // The next run finds its own earlier lock and a copy: the user stops.
    makeOfficeArchive(archive);
    fs::create_directories(prog.path() / "BiuroLokalne" / "Firma" / "Tabele");
    writeFile(prog.path() / "Biuro" / "Firma.lck", "host=KSIEGOWA\r\nuuid=1\r\ndate=2026-06-01 10:00:00\r\n");
    RunResult stopped = prog.run({"-f", "Firma.zip"}, "answer yes\n"
                                                      "window \"Odnaleziono dane firmy\"\n"
                                                      "press \"Przerwij\"\n");
    EXPECT_EQ(stopped.exitCode, 1) << stopped.transcriptText();
    EXPECT_TRUE(stopped.shows("BLADKRYTYCZNY: Program zatrzymany")) << stopped.transcriptText();
    // Exit code 1: the copy and this run's new lock stay for the next start.
    EXPECT_TRUE(fs::exists(prog.path() / "BiuroLokalne" / "Firma" / "Tabele"));
    EXPECT_TRUE(fs::exists(prog.path() / "Biuro" / "Firma.lck"));
}
