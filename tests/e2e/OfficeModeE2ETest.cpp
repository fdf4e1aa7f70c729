// The built zv in accounting-office mode: a company taken out of the office
// folder's archive, worked on and sent back at a clean exit; a working copy
// left by an earlier run replaced only by a whole archive; the lock beside
// the archive kept while a working copy is left and removed at check-in;
// failures that say why.
#include "FaultHarness.h"
#include "OfficeArchive.h"
#include "ZvRun.h"

#include "platform/services/Archive.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

using namespace zv;
using namespace zv::e2e;
namespace fs = std::filesystem;

namespace {

// A working copy an earlier run left, with a change not sent yet and a
// file the office's archive lacks, recorded as whole.
void leaveWorkingCopy(const ProgramFolder &prog)
{
    const fs::path copy = prog.path() / "BiuroLokalne" / "Firma";
    writeFile(copy / "2026" / "uwagi.txt", "zmiana lokalna");
    writeFile(copy / "lokalny.txt", "tylko tutaj");
    writeFile(prog.path() / "BiuroLokalne" / ".Firma.stan", "Stan=kompletna\r\n");
}

// Damages an archive's bytes: `at` bytes into the entry named `entry`
// (its local header), or cut to half when `entry` is empty.
void damage(const fs::path &archive, const std::string &entry, std::size_t at)
{
    std::string bytes = readFile(archive);
    if (entry.empty()) {
        bytes.resize(bytes.size() / 2);
    } else {
        const std::size_t header = bytes.find(entry);
        ASSERT_NE(header, std::string::npos);
        ASSERT_LT(header + at + 16, bytes.size());
        for (std::size_t i = 0; i < 16; ++i)
            bytes[header + at + i] = static_cast<char>(~bytes[header + at + i]);
    }
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
}

const std::string kServerData = "window \"Odnaleziono dane firmy\"\npress \"Dane z serwera\"\n";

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
    // The copy stays for the next start, and so does the lock this run
    // wrote in place of the old one: it warns every computer that a working
    // copy is left here.
    const fs::path lock = prog.path() / "Biuro" / "Firma.lck";
    EXPECT_TRUE(fs::exists(prog.path() / "BiuroLokalne" / "Firma" / "Tabele"));
    ASSERT_TRUE(fs::exists(lock));
    const std::string written = readFile(lock);
    EXPECT_EQ(written.find("KSIEGOWA"), std::string::npos) << written;

    // The next start is asked about it as this computer's own run that
    // ended; refused, the lock stays as it was.
    RunResult asked = prog.run({"-f", "Firma.zip"}, "answer no\n");
    EXPECT_EQ(asked.exitCode, 1) << asked.transcriptText();
    EXPECT_TRUE(asked.showsLineStarting("PYTANIENACZAS: Dane firmy \"Firma\" pobrane "))
        << asked.transcriptText();
    EXPECT_NE(asked.transcriptText().find("przez program na tym komputerze nie zostały przesłane"),
              std::string::npos)
        << asked.transcriptText();
    EXPECT_TRUE(asked.shows("BLADKRYTYCZNY: Program zatrzymany")) << asked.transcriptText();
    EXPECT_EQ(readFile(lock), written);
}

TEST(OfficeModeE2E, DataFromTheOfficeReplaceAWorkingCopyOnlyWhenWhole)
{
    using namespace zv::e2e::faults;
    enum class Kind { Checksum, Cut, DiskFull, Whole };
    struct Case {
        const char *name;
        Kind kind;
        std::string reason; // after "... z archiwum Firma.zip: "
    };
    const Case cases[] = {
        {"checksum error in an entry", Kind::Checksum,
         "2026/skany.bin: archiwum jest uszkodzone (błąd sumy kontrolnej)"},
        {"archive cut short", Kind::Cut, "to nie jest archiwum ZIP"},
        {"disk full while unpacking", Kind::DiskFull, "2026/skany.bin: błąd zapisu: brak miejsca na dysku"},
        {"whole archive", Kind::Whole, ""},
    };
    const std::vector<std::string> tokens = {"-f", "Firma.zip", "", "-x"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto prepare = [&c](ProgramFolder &prog) {
            const fs::path archive = prog.path() / "Biuro" / "Firma.zip";
            makeOfficeArchive(archive, 1 << 20);
            if (c.kind == Kind::Checksum)
                damage(archive, "2026/skany.bin", 500 * 1024);
            if (c.kind == Kind::Cut)
                damage(archive, "", 0);
            leaveWorkingCopy(prog);
        };
        // The disk fills up at the first file unpacked.
        long fullAt = 0;
        if (c.kind == Kind::DiskFull) {
            ProgramFolder counting("office-fetch-count");
            prepare(counting);
            const Trial whole = runWithFault(counting, tokens, kServerData, "2026-06-15", 0, Fault::DiskFull);
            while (fullAt < long(whole.writes.size()) &&
                   whole.writes[fullAt].find("/Firma.przywracanie/") == std::string::npos)
                ++fullAt;
            ASSERT_LT(fullAt++, long(whole.writes.size()));
        }
        ProgramFolder prog("office-fetch");
        prepare(prog);
        const fs::path archive = prog.path() / "Biuro" / "Firma.zip";
        const auto before = filesOf(prog.path() / "BiuroLokalne");

        // (No to the backup offered at the exit of a run that starts.)
        const Trial trial =
            runWithFault(prog, tokens, kServerData + (c.kind == Kind::Whole ? "answer no\n" : ""),
                         "2026-06-15", fullAt, Fault::DiskFull);
        const RunResult &r = trial.run;
        if (c.kind == Kind::Whole) {
            // The office's data replace the copy whole: the file only the
            // old copy had is not carried into the archive sent back.
            ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
            zv::testing::TempFolder back("office-back");
            ASSERT_TRUE(UNZIP(archive.string(), back.path()).isComplete());
            EXPECT_EQ(readFile(back.fsPath() / "2026" / "uwagi.txt"), "z biura");
            EXPECT_FALSE(fs::exists(back.fsPath() / "lokalny.txt"));
            continue;
        }
        EXPECT_EQ(r.exitCode, 1) << r.transcriptText();
        const std::string text = r.transcriptText();
        EXPECT_TRUE(r.shows("BLADKRYTYCZNY: Nie można rozpakować danych firmy z archiwum Firma.zip: " +
                            c.reason + "\\r\\nDane lokalne firmy nie zostały zmienione."))
            << text;
        // The copy is byte for byte as it was, and so is its record.
        EXPECT_EQ(filesOf(prog.path() / "BiuroLokalne"), before);
        EXPECT_FALSE(fs::exists(prog.path() / "BiuroLokalne" / "Firma.przywracanie"));
        // The refused start took its lock away again.
        EXPECT_FALSE(fs::exists(prog.path() / "Biuro" / "Firma.lck"));
    }
}

// The run that replaces a working copy with the office's data is killed at
// each write of its check-out: the next start finds the old copy, with its
// change not sent yet, or the new one, each whole, and nothing half-made.
TEST(OfficeModeE2E, KilledWhileReplacingAWorkingCopy)
{
    using namespace zv::e2e::faults;
    const auto prepare = [](ProgramFolder &prog) {
        makeOfficeArchive(prog.path() / "Biuro" / "Firma.zip", 64 * 1024);
        leaveWorkingCopy(prog);
    };
    // The run stops at the main window (the script ends there), so nothing
    // is sent back. The check-out's writes are those before the start's
    // first write into the new copy (its control table).
    const std::vector<std::string> tokens = {"-f", "Firma.zip"};
    long writes = 0;
    {
        ProgramFolder prog("office-kill-count");
        prepare(prog);
        const Trial whole = runWithFault(prog, tokens, kServerData, "2026-06-15", 0, Fault::Kill);
        while (writes < long(whole.writes.size()) &&
               whole.writes[writes].find("/BiuroLokalne/Firma/.Kontrola.dbf") == std::string::npos)
            ++writes;
        ASSERT_LT(writes, long(whole.writes.size()));
        EXPECT_EQ(readFile(prog.path() / "BiuroLokalne" / "Firma" / "2026" / "uwagi.txt"), "z biura")
            << whole.run.transcriptText();
    }
    ASSERT_GT(writes, 0);
    int oldFound = 0, newFound = 0;
    for (long n = 1; n <= writes; ++n) {
        SCOPED_TRACE("killed at write " + std::to_string(n));
        ProgramFolder prog("office-kill");
        prepare(prog);
        const Trial killed = runWithFault(prog, tokens, kServerData, "2026-06-15", n, Fault::Kill);
        if (!killed.hit)
            continue;
        // The next start: past the lock the killed run left, keeping the
        // local copy; it stops at the main window too.
        const bool locked = fs::exists(prog.path() / "Biuro" / "Firma.lck");
        const RunResult next =
            prog.run(tokens, std::string(locked ? "answer yes\n" : "") + "window \"Odnaleziono dane firmy\"\n"
                                                                         "press \"Dane lokalne\"\n");
        const fs::path copy = prog.path() / "BiuroLokalne" / "Firma";
        const std::string uwagi = readFile(copy / "2026" / "uwagi.txt");
        if (uwagi == "z biura") {
            ++newFound;
            EXPECT_FALSE(fs::exists(copy / "lokalny.txt"));
            EXPECT_EQ(fs::file_size(copy / "2026" / "skany.bin"), 64u * 1024);
            EXPECT_EQ(readFile(prog.path() / "BiuroLokalne" / ".Firma.stan"), "Stan=kompletna\r\n");
        } else {
            ++oldFound;
            EXPECT_EQ(uwagi, "zmiana lokalna") << next.transcriptText();
            EXPECT_EQ(readFile(copy / "lokalny.txt"), "tylko tutaj");
            EXPECT_FALSE(fs::exists(copy / "2026" / "skany.bin"));
        }
        for (const char *left : {"Firma.przywracanie", "Firma.poprzednie", "Firma/.przywracanie-kopii"})
            EXPECT_FALSE(fs::exists(prog.path() / "BiuroLokalne" / left)) << left;
    }
    // Killed before the swap the old copy stays, after it the new one.
    EXPECT_GT(oldFound, 0);
    EXPECT_GT(newFound, 0);
}

// Another computer takes the company out while this run works on it (its
// lock replaces this run's): the check-in asks, the archive follows the
// answer, and the other computer's lock goes either way, so that computer's
// own check-in asks in turn instead of sending its data over these unasked.
TEST(OfficeModeE2E, CheckInRemovesAnotherComputersLock)
{
    const std::string anna = "host=KOMPUTER-ANNY\r\nuuid=anna-1\r\ndate=2026-06-15 09:00:00\r\n";
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "answer yes" : "answer no");
        ProgramFolder prog("office-anna");
        const fs::path archive = prog.path() / "Biuro" / "Firma.zip";
        const fs::path lock = prog.path() / "Biuro" / "Firma.lck";
        makeOfficeArchive(archive);
        const std::string before = readFile(archive);

        // Anna's computer writes its lock once this run's is there.
        std::atomic<bool> done{false};
        std::thread annasComputer([&] {
            while (!done && !fs::exists(lock))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (done)
                return;
            writeFile(prog.path() / "Biuro" / ".anna", anna);
            fs::rename(prog.path() / "Biuro" / ".anna", lock);
        });
        RunResult r = prog.run({"-f", "Firma.zip", "", "-x"},
                               std::string("answer no\nanswer ") + (overwrite ? "yes" : "no") + "\n");
        done = true;
        annasComputer.join();
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        EXPECT_NE(r.transcriptText().find("Dane na serwerze są teraz otwarte na komputerze KOMPUTER-ANNY."),
                  std::string::npos)
            << r.transcriptText();
        EXPECT_FALSE(fs::exists(lock));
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
    // Not sent back: the run did not end well.
    EXPECT_EQ(full.run.exitCode, 1) << full.run.transcriptText();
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

// The archive a check-in sends back, to the office folder or to the portal,
// holds the company's data and none of the lock files the run held in it.
TEST(OfficeModeE2E, TheArchiveSentAtCheckInHoldsNoLockFile)
{
    struct Case {
        std::string name;
        std::vector<std::string> tokens;
        std::string script;
        std::string sent; // the archive sent, in the program folder
    };
    const Case cases[] = {
        {"office", {"-f", "Firma.zip", "", "-x"}, "answer no\n", "Biuro/Firma.zip"},
        {"cloud", {"-c", "-x"}, "answer no\n", "portal/Odebrane/0001-postBinaryData.zip"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder prog("office-locks");
        makeOfficeArchive(prog.path() / "Biuro" / "Firma.zip");
        const fs::path portal = prog.path() / "portal";
        writeFile(portal / "Portal.ini", "[Portal]\nZalogowany=tak\n");
        fs::copy_file(prog.path() / "Biuro" / "Firma.zip", portal / "Archiwum.zip");

        RunResult r = prog.run(c.tokens, c.script, "2026-06-15", {{"ZV_PORTAL", portal.string()}});
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        zv::testing::TempFolder back("office-back");
        ASSERT_TRUE(UNZIP((prog.path() / c.sent).string(), back.path()).isComplete()) << r.transcriptText();
        EXPECT_TRUE(fs::exists(back.fsPath() / "2026" / "uwagi.txt"));
        EXPECT_TRUE(fs::exists(back.fsPath() / "Kontrola.dbf"));
        std::vector<std::string> locks;
        for (const auto &[name, bytes] : filesOf(back.fsPath())) {
            const std::string file = fs::path(name).filename().string();
            if (file == "Sekcje.lck" || (file.starts_with(".") && file.ends_with(".lock")))
                locks.push_back(name);
        }
        EXPECT_EQ(locks, std::vector<std::string>{});
    }
}

// An office archive that holds no company yet: the start goes straight to
// making the first year. When that fails (an I/O error, a full disk),
// nothing was taken out: the lock goes, and so does the empty working copy,
// so the next start is asked nothing and makes the company.
TEST(OfficeModeE2E, AFirstYearThatCannotBeMadeLeavesNoLock)
{
    using namespace zv::e2e::faults;
    const auto prepare = [](ProgramFolder &prog) {
        // A ZIP archive without entries: its end record alone.
        writeFile(prog.path() / "Biuro" / "Firma.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    };
    const std::vector<std::string> tokens = {"-f", "Firma.zip"};
    const fs::path year = fs::path("BiuroLokalne") / "Firma" / "2026";
    std::vector<long> intoTheYear;
    {
        ProgramFolder counted("office-first-year-writes");
        prepare(counted);
        const Trial all = runWithFault(counted, tokens, script::companyForm(), "2026-06-15", 0, Fault::Kill);
        for (size_t n = 0; n < all.writes.size(); ++n) {
            if (fs::path(all.writes[n]).parent_path() == counted.path() / year)
                intoTheYear.push_back(long(n) + 1);
        }
        ASSERT_GE(intoTheYear.size(), 4u) << all.run.transcriptText();
    }
    const struct Case {
        const char *what;
        long write;
        Fault fault;
    } cases[] = {
        {"an I/O error at the year's second write", intoTheYear[1], Fault::IoError},
        {"a full disk at the year's fourth write", intoTheYear[3], Fault::DiskFull},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder prog("office-first-year");
        prepare(prog);
        const Trial failed = runWithFault(prog, tokens, "", "2026-06-15", c.write, c.fault);
        ASSERT_TRUE(failed.hit) << failed.run.transcriptText();
        EXPECT_EQ(failed.run.exitCode, 1) << failed.run.transcriptText();
        EXPECT_TRUE(failed.run.showsLineStarting("NIEPOWODZENIE: Nie można utworzyć danych dla roku 2026: "))
            << failed.run.transcriptText();
        EXPECT_FALSE(fs::exists(prog.path() / "Biuro" / "Firma.lck"));
        EXPECT_FALSE(fs::exists(prog.path() / "BiuroLokalne" / "Firma"));
        EXPECT_FALSE(fs::exists(prog.path() / "BiuroLokalne" / ".Firma.stan"));

        // No lock question and no local copy to choose: the company is made
        // and sent to the office.
        const RunResult made =
            prog.run(tokens, script::companyForm() + script::noContactSettings +
                                 script::mainWindow(script::company) + "close\n" + script::noBackupAtExit);
        EXPECT_EQ(made.exitCode, 0) << made.transcriptText();
        EXPECT_TRUE(made.shows("OKNO: Tworzenie nowej firmy")) << made.transcriptText();
        EXPECT_FALSE(made.shows("OKNO: Odnaleziono dane firmy")) << made.transcriptText();
        EXPECT_FALSE(fs::exists(prog.path() / "Biuro" / "Firma.lck"));
        EXPECT_GT(fs::file_size(prog.path() / "Biuro" / "Firma.zip"), 22u);
    }
}

// A start refused after the lock was written, before anything was worked
// on: the working copy's control table cannot be made (a full disk) or the
// archive brings a damaged one. The lock goes, and so does the copy just
// unpacked (the archive holds all of it) after the program folder's notes
// it took over are back; the next start is not asked about a lock.
TEST(OfficeModeE2E, AStartRefusedAtTheControlTableLeavesNoLock)
{
    using namespace zv::e2e::faults;
    const std::vector<std::string> tokens = {"-f", "Firma.zip", "", "-x"};
    const fs::path copy = fs::path("BiuroLokalne") / "Firma";
    const auto withDamagedControlTable = [](const fs::path &archive) {
        zv::testing::TempFolder company("office-damaged-control");
        writeFile(company.fsPath() / "2026" / "uwagi.txt", "z biura");
        writeFile(company.fsPath() / "Kontrola.dbf", "to nie jest tabela");
        fs::create_directories(archive.parent_path());
        ASSERT_GT(ZIP(archive.string(), company.path() + "/*.*", "", true), 0);
    };
    long controlTableWrite = 0;
    {
        ProgramFolder counted("office-refused-writes");
        makeOfficeArchive(counted.path() / "Biuro" / "Firma.zip");
        const Trial all = runWithFault(counted, tokens, "answer no\n", "2026-06-15", 0, Fault::Kill);
        for (size_t n = 0; n < all.writes.size() && controlTableWrite == 0; ++n) {
            const fs::path written(all.writes[n]);
            if (written.parent_path() == counted.path() / copy &&
                written.filename().string().starts_with("Kontrola.dbf"))
                controlTableWrite = long(n) + 1;
        }
        ASSERT_GT(controlTableWrite, 0) << ::testing::PrintToString(all.writes);
    }
    const struct Case {
        const char *what;
        bool damaged;     // the archive brings a damaged control table
        long write;       // the write made to fail, 0 none
        const char *stop; // how the fatal message starts
        int nextExitCode; // the next start, without the fault
        const char *nextScript;
        bool notes; // the program folder holds notes the check-out takes over
    } cases[] = {
        {"a full disk at the copy's Kontrola.dbf", false, controlTableWrite,
         "BLADKRYTYCZNY: Nie można utworzyć pliku \"Kontrola.dbf\" w katalogu ", 0, "answer no\n", false},
        {"a damaged Kontrola.dbf in the archive", true, 0, "BLADKRYTYCZNY: Plik \"Kontrola.dbf\" w katalogu ",
         1, "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder prog("office-refused");
        const fs::path archive = prog.path() / "Biuro" / "Firma.zip";
        if (c.damaged)
            withDamagedControlTable(archive);
        else
            makeOfficeArchive(archive);
        const std::string archiveBefore = readFile(archive);
        if (c.notes)
            writeFile(prog.path() / "Notatki.txt", "notatki z tego komputera");

        const Trial refused = runWithFault(prog, tokens, "", "2026-06-15", c.write, Fault::DiskFull);
        EXPECT_EQ(refused.run.exitCode, 1) << refused.run.transcriptText();
        EXPECT_TRUE(refused.run.showsLineStarting(c.stop)) << refused.run.transcriptText();
        EXPECT_FALSE(fs::exists(prog.path() / "Biuro" / "Firma.lck"));
        EXPECT_FALSE(fs::exists(prog.path() / copy));
        EXPECT_FALSE(fs::exists(prog.path() / "BiuroLokalne" / ".Firma.stan"));
        if (c.notes) {
            EXPECT_EQ(readFile(prog.path() / "Notatki.txt"), "notatki z tego komputera");
        }
        EXPECT_EQ(readFile(archive), archiveBefore);

        // Asked about no lock and no local copy.
        const RunResult next = prog.run(tokens, c.nextScript);
        EXPECT_EQ(next.exitCode, c.nextExitCode) << next.transcriptText();
        EXPECT_EQ(next.transcriptText().find("zostały już otwarte"), std::string::npos)
            << next.transcriptText();
        EXPECT_FALSE(next.shows("OKNO: Odnaleziono dane firmy")) << next.transcriptText();
        EXPECT_FALSE(fs::exists(prog.path() / "Biuro" / "Firma.lck"));
    }
}
