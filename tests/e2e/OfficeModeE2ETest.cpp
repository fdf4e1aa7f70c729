// The built zv in accounting-office mode: a company taken out of the office
// folder's archive, worked on and sent back at a clean exit.
#include "FaultHarness.h"
#include "ZvRun.h"

#include "platform/services/Archive.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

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
    // The copy stays for the next start; the lock this run wrote goes with
    // the run, so that no start anywhere is asked about it.
    EXPECT_TRUE(fs::exists(prog.path() / "BiuroLokalne" / "Firma" / "Tabele"));
    EXPECT_FALSE(fs::exists(prog.path() / "Biuro" / "Firma.lck"));
}

// Another computer takes the company out while this run works on it (its
// lock replaces this run's): the check-in asks, and whatever the answer,
// the other computer's lock stays; only the archive follows the answer.
TEST(OfficeModeE2E, CheckInLeavesAnotherComputersLock)
{
    const std::string anna = "host=KOMPUTER-ANNY\r\nuuid=anna-1\r\ndate=2026-06-15 09:00:00\r\n";
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "answer yes" : "answer no");
        ProgramFolder prog("office-anna");
        const fs::path archive = prog.path() / "Biuro" / "Firma.zip";
        const fs::path lock = prog.path() / "Biuro" / "Firma.lck";
        makeOfficeArchive(archive);
        const std::string before = readFile(archive);

        // Anna's computer writes its lock as soon as this run's is there.
        std::atomic<bool> done{false};
        std::thread annasComputer([&] {
            while (!done) {
                if (fs::exists(lock) && readFile(lock).find("KOMPUTER-ANNY") == std::string::npos) {
                    writeFile(prog.path() / "Biuro" / ".anna", anna);
                    fs::rename(prog.path() / "Biuro" / ".anna", lock);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        RunResult r = prog.run({"-f", "Firma.zip", "", "-x"},
                               std::string("answer no\nanswer ") + (overwrite ? "yes" : "no") + "\n");
        done = true;
        annasComputer.join();
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        EXPECT_NE(r.transcriptText().find("Dane na serwerze są teraz otwarte na komputerze KOMPUTER-ANNY."),
                  std::string::npos)
            << r.transcriptText();
        EXPECT_EQ(readFile(lock), anna);
        EXPECT_FALSE(fs::exists(prog.path() / "BiuroLokalne" / "Firma"));
        EXPECT_EQ(readFile(archive) == before, !overwrite);
    }
}

// The disk of the office folder fills up while the check-in packs: the
// user is told so, and the archive, the working copy and the lock stay.
TEST(OfficeModeE2E, FullDiskAtCheckInIsNamed)
{
    using namespace zv::e2e::faults;
    ProgramFolder prog("office-full");
    const fs::path archive = prog.path() / "Biuro" / "Firma.zip";
    const std::vector<std::string> tokens = {"-f", "Firma.zip", "", "-x"};
    makeOfficeArchive(archive);
    const Trial whole = runWithFault(prog, tokens, "answer no\n", "2026-06-15", 0, Fault::DiskFull);
    ASSERT_EQ(whole.run.exitCode, 0) << whole.run.transcriptText();
    long packing = 0;
    for (std::size_t i = 0; i < whole.writes.size() && packing == 0; ++i) {
        const fs::path path(whole.writes[i]);
        if (path.parent_path() == archive.parent_path() && isUnfinishedArchiveName(path.filename().string()))
            packing = long(i) + 1;
    }
    ASSERT_GT(packing, 0);

    makeOfficeArchive(archive);
    const std::string before = readFile(archive);
    const Trial full = runWithFault(prog, tokens, "answer no\n", "2026-06-15", packing, Fault::DiskFull);
    ASSERT_TRUE(full.hit);
    EXPECT_TRUE(full.run.shows("NIEPOWODZENIE: Nie można wysłać danych firmy na serwer: nie można zapisać "
                               "archiwum " +
                               archive.string() +
                               ": błąd zapisu: brak miejsca na dysku\\r\\nDane firmy zostały na tym "
                               "komputerze; przy następnym uruchomieniu program zaproponuje ich użycie."))
        << full.run.transcriptText();
    EXPECT_EQ(readFile(archive), before);
    EXPECT_TRUE(fs::exists(prog.path() / "BiuroLokalne" / "Firma" / "2026" / "uwagi.txt"));
    EXPECT_TRUE(fs::exists(prog.path() / "Biuro" / "Firma.lck"));
}
