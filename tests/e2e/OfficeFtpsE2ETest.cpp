// The built zv in accounting-office mode against a real FTPS server: the
// company taken out of the server and sent back, its lock beside the
// archive, names with blanks and Polish letters, and the failures an office
// meets (a refused login, an unknown certificate, a server that goes away
// in the middle of a transfer, a damaged archive, a full disk) reported with
// their reason and the server's file name, with nothing on the server
// replaced, no lock of a refused start left behind and no failed check-in
// ending as a success; a second check-out on this computer is refused.
#include "FaultHarness.h"
#include "OfficeArchive.h"
#include "Workstations.h"
#include "ZvRun.h"

#include "platform/services/Archive.h"
#include "platform/services/SettingsStore.h"

#include "support/FtpsServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>
#include <unistd.h>

using namespace zv;
using namespace zv::e2e;
using zv::testing::FtpsServer;
namespace fs = std::filesystem;

namespace {

const std::string kFolder = "Klienci 2026";
const std::string kCompany = "Usługi Żółć";
const std::string kArchive = kCompany + ".zip";
const std::string kLock = kCompany + ".lck";
// The office archive's scans: a megabyte that does not pack smaller, so
// that transfers take a while.
constexpr std::size_t kSlowScans = 1 << 20;

// The program trusts the office's own certificate authority.
void trustServer(const ProgramFolder &prog, const FtpsServer &server)
{
    const fs::path settings = prog.path() / "Core" / "ZV" / "Ustawienia" / "Ustawienia.ini";
    fs::create_directories(settings.parent_path());
    SettingsStore store = SettingsStore::open(settings.string());
    store.update("Biuro", "CertyfikatCA", server.caFile());
    ASSERT_TRUE(store.save().isOk());
}

// True when `wanted` occurs in `lines` in this order, others between.
bool inOrder(const std::vector<std::string> &lines, const std::vector<std::string> &wanted)
{
    size_t next = 0;
    for (const std::string &line : lines)
        if (next < wanted.size() && line == wanted[next])
            ++next;
    return next == wanted.size();
}

std::string onServer(const FtpsServer &server, const std::string &name)
{
    return readFile(server.root() / kFolder / name);
}

} // namespace

TEST(OfficeFtpsE2E, CompanyTakenOutOfTheServerAndSentBack)
{
    FtpsServer server;
    ASSERT_TRUE(server.started());
    ProgramFolder prog("office-ftps");
    trustServer(prog, server);
    makeOfficeArchive(server.root() / kFolder / kArchive, kSlowScans);

    RunResult r = prog.run({"-f", server.address(kFolder + "/" + kArchive), "", "-x"}, "answer no\n");
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
    // The lock went beside the archive through a temporary name, the archive
    // came down, went back up under a temporary name renamed over it, and
    // the lock went away.
    const std::vector<std::string> log = server.log();
    EXPECT_TRUE(
        inOrder(log, {"CWD " + kFolder, "STOR " + kLock + ".part", "RNFR " + kLock + ".part", "RNTO " + kLock,
                      "RETR " + kArchive, "STOR " + kArchive + ".part", "RNFR " + kArchive + ".part",
                      "RNTO " + kArchive, "DELE " + kFolder + "/" + kLock}))
        << ::testing::PrintToString(log);
    EXPECT_FALSE(fs::exists(server.root() / kFolder / kLock));
    EXPECT_FALSE(fs::exists(server.root() / kFolder / (kArchive + ".part")));
    EXPECT_FALSE(fs::exists(prog.path() / "BiuroLokalne" / kCompany));
    // The archive on the server holds the company with what the run added.
    zv::testing::TempFolder back("office-back");
    ASSERT_TRUE(UNZIP((server.root() / kFolder / kArchive).string(), back.path()).isComplete());
    EXPECT_EQ(readFile(back.fsPath() / "2026" / "uwagi.txt"), "z biura");
    EXPECT_TRUE(fs::exists(back.fsPath() / "Kontrola.dbf"));
    // The lock files the run held in the data are not sent.
    EXPECT_FALSE(fs::exists(back.fsPath() / ".Opcje.ini.lock"));
    EXPECT_FALSE(fs::exists(back.fsPath() / "Sekcje.lck"));
    // The password reached no trace or transcript.
    EXPECT_EQ(r.transcriptText().find("Tajne"), std::string::npos);
}

TEST(OfficeFtpsE2E, RefusedLoginAndUnknownCertificateStopBeforeAnythingChanges)
{
    FtpsServer server;
    ASSERT_TRUE(server.started());
    makeOfficeArchive(server.root() / kFolder / kArchive, kSlowScans);
    const std::string archiveBefore = onServer(server, kArchive);
    struct Case {
        const char *name;
        bool trusted;
        std::string password;
        std::string reason;
    };
    const Case cases[] = {
        {"wrong password", true, "zgadywane", "serwer odrzucił nazwę użytkownika lub hasło"},
        {"certificate of no known authority", false, "", "nie można potwierdzić certyfikatu serwera"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder prog("office-ftps-refused");
        if (c.trusted)
            trustServer(prog, server);
        RunResult r = prog.run({"-f", server.address(kFolder + "/" + kArchive, c.password), "", "-x"}, "");
        EXPECT_EQ(r.exitCode, 1) << r.transcriptText();
        EXPECT_TRUE(r.shows("BLADKRYTYCZNY: Nie można sprawdzić blokady danych firmy \"" + kCompany +
                            "\": " + kLock + ": " + c.reason))
            << r.transcriptText();
        EXPECT_FALSE(fs::exists(prog.path() / "BiuroLokalne" / kCompany));
        EXPECT_FALSE(fs::exists(server.root() / kFolder / kLock));
        EXPECT_EQ(onServer(server, kArchive), archiveBefore);
    }
}

TEST(OfficeFtpsE2E, ServerGoneDuringTheDownloadLeavesNoWorkingCopy)
{
    FtpsServer server({.dieOnDownloadAfter = 64 * 1024});
    ASSERT_TRUE(server.started());
    ProgramFolder prog("office-ftps-down");
    trustServer(prog, server);
    makeOfficeArchive(server.root() / kFolder / kArchive, kSlowScans);
    const std::string archiveBefore = onServer(server, kArchive);

    RunResult r = prog.run({"-f", server.address(kFolder + "/" + kArchive), "", "-x"}, "");
    EXPECT_EQ(r.exitCode, 1) << r.transcriptText();
    EXPECT_TRUE(r.shows("BLADKRYTYCZNY: Nie można pobrać danych z serwera FTP: " + kArchive +
                        ": połączenie z serwerem zostało przerwane"))
        << r.transcriptText();
    EXPECT_TRUE(server.endsWithin());
    EXPECT_FALSE(fs::exists(prog.path() / "BiuroLokalne" / kCompany));
    EXPECT_EQ(onServer(server, kArchive), archiveBefore);
}

TEST(OfficeFtpsE2E, ServerGoneDuringTheUploadReplacesNothingAndKeepsTheCopy)
{
    FtpsServer server({.dieOnUploadAfter = 64 * 1024});
    ASSERT_TRUE(server.started());
    ProgramFolder prog("office-ftps-up");
    trustServer(prog, server);
    makeOfficeArchive(server.root() / kFolder / kArchive, kSlowScans);
    const std::string archiveBefore = onServer(server, kArchive);

    RunResult r = prog.run({"-f", server.address(kFolder + "/" + kArchive), "", "-x"}, "answer no\n");
    // The office does not hold the run's work: the run did not end well.
    EXPECT_EQ(r.exitCode, 1) << r.transcriptText();
    EXPECT_TRUE(
        r.shows("NIEPOWODZENIE: Nie można wysłać danych firmy na serwer: " + kArchive +
                ": połączenie z serwerem zostało przerwane\\r\\nDane firmy zostały na tym komputerze; "
                "przy następnym uruchomieniu program zaproponuje ich użycie."))
        << r.transcriptText();
    EXPECT_TRUE(server.endsWithin());
    // The archive is the office's as it was; this run's lock and copy stay.
    EXPECT_EQ(onServer(server, kArchive), archiveBefore);
    EXPECT_NE(onServer(server, kLock).find("uuid="), std::string::npos);
    EXPECT_TRUE(fs::exists(prog.path() / "BiuroLokalne" / kCompany / "2026" / "uwagi.txt"));
}

TEST(OfficeFtpsE2E, DamagedArchiveOnTheServerChangesNothingHere)
{
    struct Case {
        const char *name;
        bool cut;           // the archive cut to half, else a checksum error in an entry
        std::string reason; // after "... z archiwum <archive>: "
    };
    const Case cases[] = {
        {"checksum error in an entry", false,
         "2026/skany.bin: archiwum jest uszkodzone (błąd sumy kontrolnej)"},
        {"archive cut short", true, "to nie jest archiwum ZIP"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FtpsServer server;
        ASSERT_TRUE(server.started());
        ProgramFolder prog("office-ftps-damaged");
        trustServer(prog, server);
        const fs::path archive = server.root() / kFolder / kArchive;
        makeOfficeArchive(archive, kSlowScans);
        std::string bytes = readFile(archive);
        if (c.cut) {
            bytes.resize(bytes.size() / 2);
        } else {
            const std::size_t entry = bytes.find("2026/skany.bin");
            ASSERT_NE(entry, std::string::npos);
            for (std::size_t i = 0; i < 16; ++i)
                bytes[entry + 512 * 1024 + i] = static_cast<char>(~bytes[entry + 512 * 1024 + i]);
        }
        std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
        // A copy an earlier run left, with a change not sent yet.
        const fs::path local = prog.path() / "BiuroLokalne";
        writeFile(local / kCompany / "2026" / "uwagi.txt", "zmiana lokalna");
        writeFile(local / ("." + kCompany + ".stan"), "Stan=kompletna\r\n");
        const auto before = filesOf(local);

        RunResult r = prog.run({"-f", server.address(kFolder + "/" + kArchive), "", "-x"},
                               "window \"Odnaleziono dane firmy\"\npress \"Dane z serwera\"\n");
        EXPECT_EQ(r.exitCode, 1) << r.transcriptText();
        EXPECT_TRUE(r.shows("BLADKRYTYCZNY: Nie można rozpakować danych firmy z archiwum " + kArchive + ": " +
                            c.reason + "\\r\\nDane lokalne firmy nie zostały zmienione."))
            << r.transcriptText();
        EXPECT_EQ(filesOf(local), before);
        // The lock this start wrote went again; the archive is as it was.
        EXPECT_FALSE(fs::exists(server.root() / kFolder / kLock));
        EXPECT_EQ(onServer(server, kArchive), bytes);
    }
}

// The disk of the temporary files fills up while the check-in packs: the
// user is told so; the server's archive, the copy and the lock stay.
TEST(OfficeFtpsE2E, FullDiskAtCheckInIsNamed)
{
    using namespace zv::e2e::faults;
    FtpsServer server;
    ASSERT_TRUE(server.started());
    ProgramFolder prog("office-ftps-full");
    trustServer(prog, server);
    makeOfficeArchive(server.root() / kFolder / kArchive, kSlowScans);
    const std::vector<std::string> tokens = {"-f", server.address(kFolder + "/" + kArchive), "", "-x"};
    const Trial whole = runWithFault(prog, tokens, "answer no\n", "2026-06-15", 0, Fault::DiskFull);
    ASSERT_EQ(whole.run.exitCode, 0) << whole.run.transcriptText();
    long packing = 0;
    for (std::size_t i = 0; i < whole.writes.size() && packing == 0; ++i) {
        const std::string name = fs::path(whole.writes[i]).filename().string();
        if (isUnfinishedArchiveName(name) && name.ends_with(".part.zip"))
            packing = long(i) + 1;
    }
    ASSERT_GT(packing, 0);

    makeOfficeArchive(server.root() / kFolder / kArchive, kSlowScans);
    const std::string before = onServer(server, kArchive);
    const Trial full = runWithFault(prog, tokens, "answer no\n", "2026-06-15", packing, Fault::DiskFull);
    ASSERT_TRUE(full.hit);
    EXPECT_EQ(full.run.exitCode, 1) << full.run.transcriptText();
    EXPECT_TRUE(full.run.shows("NIEPOWODZENIE: Nie można wysłać danych firmy na serwer: nie można spakować "
                               "danych firmy: błąd zapisu: brak miejsca na dysku\\r\\nDane firmy zostały "
                               "na tym komputerze; przy następnym uruchomieniu program zaproponuje ich "
                               "użycie."))
        << full.run.transcriptText();
    EXPECT_EQ(onServer(server, kArchive), before);
    EXPECT_TRUE(fs::exists(prog.path() / "BiuroLokalne" / kCompany / "2026" / "uwagi.txt"));
    EXPECT_NE(onServer(server, kLock).find("uuid="), std::string::npos);
}

// After a year's removal the program starts again with the switches it was
// started with, the FTP address without its password (the process list
// never shows one): the restart asks for the password and takes the company
// out again; given up, it stops and leaves no lock on the server.
TEST(OfficeFtpsE2E, TheRestartAfterAYearRemovalAsksForThePassword)
{
    FtpsServer server;
    ASSERT_TRUE(server.started());
    ProgramFolder company("office-ftps-years");
    ASSERT_EQ(company.run({}, script::newCompany(), "2025-06-15").exitCode, 0);
    RunResult second = company.run({}, script::nextYear(), "2025-12-20");
    ASSERT_EQ(second.exitCode, 0) << second.transcriptText();
    const fs::path archive = server.root() / kFolder / kArchive;
    fs::create_directories(archive.parent_path());
    ASSERT_GT(ZIP(archive.string(), company.dataRoot().string() + "/*.*", "", true), 0);
    const std::string main = script::mainWindow(script::company);

    struct Case {
        std::string name;
        std::string answer; // in the password window
        int exitCode;
    };
    const Case cases[] = {
        {"given",
         "set \"Hasło\" \"Tajne hasło\"\npress \"OK\"\n" + script::noContactSettings + main + "close\n" +
             script::noBackupAtExit,
         0},
        {"given up", "press \"Anuluj\"\n", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder prog("office-ftps-restart");
        trustServer(prog, server);
        RestartCaught removed = runCatchingTheRestart(
            prog, {"-f", server.address(kFolder + "/" + kArchive)},
            script::noContactSettings + main +
                "press \"Usunięcie roku księgowego\"\nwindow \"Kreator usuwania roku\"\npress \"Dalej\"\n"
                "tick \"Chcę usunąć rok 2026\"\npress \"Dalej\"\npress \"Dalej\"\n" +
                script::noBackupAtExit,
            "2026-02-10");
        ASSERT_EQ(removed.run.exitCode, 0) << removed.run.transcriptText();
        ASSERT_TRUE(removed.restarted);
        ASSERT_EQ(removed.tokens.size(), 2u);
        EXPECT_EQ(removed.tokens[1].find("Tajne"), std::string::npos);
        const std::string sentBack = readFile(archive);

        // The restart, as the program starts itself again.
        RunResult restart =
            prog.run(removed.tokens, "window \"Hasło do serwera FTP\"\n" + c.answer, "2026-02-10");
        EXPECT_EQ(restart.exitCode, c.exitCode) << restart.transcriptText();
        EXPECT_EQ(restart.transcriptText().find("Tajne"), std::string::npos);
        EXPECT_EQ(restart.shows("BLADKRYTYCZNY: Program zatrzymany"), c.exitCode != 0)
            << restart.transcriptText();
        EXPECT_FALSE(fs::exists(server.root() / kFolder / kLock));
        // The company went back without its removed year.
        zv::testing::TempFolder back("office-back");
        ASSERT_TRUE(UNZIP(archive.string(), back.path()).isComplete());
        EXPECT_TRUE(fs::exists(back.fsPath() / "2025"));
        EXPECT_FALSE(fs::exists(back.fsPath() / "2026"));
        if (c.exitCode != 0) {
            EXPECT_EQ(readFile(archive), sentBack);
        }
        fs::remove(archive);
        ASSERT_GT(ZIP(archive.string(), company.dataRoot().string() + "/*.*", "", true), 0);
    }
}

// An address without the password: a password the server refuses is asked
// for again, with a note, up to three times; the password never reaches the
// transcript. Given right, the start goes on; refused three times or given
// up, it stops and leaves no lock on the server.
TEST(OfficeFtpsE2E, ARefusedPasswordIsAskedForAgain)
{
    FtpsServer server;
    ASSERT_TRUE(server.started());
    makeOfficeArchive(server.root() / kFolder / kArchive, kSlowScans);
    std::string address = server.address(kFolder + "/" + kArchive);
    address.erase(address.find(':', 6), address.find('@') - address.find(':', 6));
    const std::string ask = "window \"Hasło do serwera FTP\"\n";
    const std::string wrong = ask + "set \"Hasło\" \"Zgadywane hasło\"\npress \"OK\"\n";
    const std::string right = ask + "show\nset \"Hasło\" \"Tajne hasło\"\npress \"OK\"\n";
    const std::string refusedNote = "Serwer odrzucił podane hasło. Podaj je ponownie.";
    // Named by the server and the user, never by the password.
    const std::size_t at = address.find('@');
    const std::string host = address.substr(at + 1, address.find('/', at) - at - 1);
    const std::string stopped = "BLADKRYTYCZNY: Serwer FTP " + host + " odrzucił hasło użytkownika " +
                                FtpsServer::Options().user + " podane 3 razy. Program zatrzymany.";
    struct Case {
        const char *name;
        std::string script;
        int exitCode;
        std::string end; // the transcript's line that ends the start, "" when it goes on
    };
    const Case cases[] = {
        {"wrong, then right", wrong + right + "answer no\n", 0, ""},
        {"wrong three times", wrong + wrong + wrong, 1, stopped},
        {"wrong, then given up", wrong + ask + "press \"Anuluj\"\n", 1, "BLADKRYTYCZNY: Program zatrzymany"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string archiveBefore = onServer(server, kArchive);
        ProgramFolder prog("office-ftps-password");
        trustServer(prog, server);
        RunResult r = prog.run({"-f", address, "", "-x"}, c.script);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.transcriptText();
        EXPECT_EQ(r.transcriptText().find("Tajne"), std::string::npos);
        EXPECT_EQ(r.transcriptText().find("Zgadywane"), std::string::npos);
        if (c.end.empty()) {
            // The second window said why it asked again; the company came
            // down and went back.
            EXPECT_NE(r.transcriptText().find(refusedNote), std::string::npos) << r.transcriptText();
            EXPECT_TRUE(inOrder(server.log(), {"RETR " + kArchive, "RNTO " + kArchive}))
                << ::testing::PrintToString(server.log());
        } else {
            EXPECT_TRUE(r.shows(c.end)) << r.transcriptText();
            EXPECT_FALSE(fs::exists(prog.path() / "BiuroLokalne" / kCompany));
            EXPECT_EQ(onServer(server, kArchive), archiveBefore);
        }
        EXPECT_FALSE(fs::exists(server.root() / kFolder / kLock));
    }
}

// A second program folder on this computer takes out the company that a
// running program here has out (held still once its lock is on the server):
// refused as a held lock on disk is, with the lock and the archive left to
// the first run, which then sends the company back. A lock naming this
// computer and a process that is not this program (an id taken again) is
// asked about as another computer's, as before.
TEST(OfficeFtpsE2E, ASecondCheckOutOnThisComputerIsRefusedAsAHeldLockOnDiskIs)
{
    FtpsServer server;
    ASSERT_TRUE(server.started());
    makeOfficeArchive(server.root() / kFolder / kArchive, kSlowScans);
    ProgramFolder first("office-ftps-first"), second("office-ftps-second");
    trustServer(first, server);
    trustServer(second, server);
    const std::vector<std::string> tokens = {"-f", server.address(kFolder + "/" + kArchive), "", "-x"};
    const fs::path lock = server.root() / kFolder / kLock;

    RunResult firstRun;
    std::thread working([&] { firstRun = first.run(tokens, "answer no\n"); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(lock) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const pid_t firstProcess = zvRunningIn(first.path());
    ASSERT_GT(firstProcess, 0);
    ASSERT_EQ(::kill(firstProcess, SIGSTOP), 0);
    const std::string lockBefore = onServer(server, kLock);
    const std::string archiveBefore = onServer(server, kArchive);
    RunResult refused = second.run(tokens, "");
    ::kill(firstProcess, SIGCONT);
    working.join();

    EXPECT_EQ(refused.exitCode, 1) << refused.transcriptText();
    EXPECT_TRUE(refused.showsLineStarting("BLADKRYTYCZNY: Dane firmy \"" + kCompany +
                                          "\" są teraz otwarte na komputerze \""))
        << refused.transcriptText();
    EXPECT_NE(refused.transcriptText().find("przez działający tam program. Program zatrzymany."),
              std::string::npos)
        << refused.transcriptText();
    EXPECT_FALSE(fs::exists(second.path() / "BiuroLokalne" / kCompany));
    EXPECT_NE(lockBefore.find("pid=" + std::to_string(firstProcess) + "\r\n"), std::string::npos)
        << lockBefore;
    EXPECT_EQ(firstRun.exitCode, 0) << firstRun.transcriptText();
    EXPECT_FALSE(fs::exists(lock));
    EXPECT_NE(onServer(server, kArchive), archiveBefore);

    // Process 1 runs here, but is not this program.
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    writeFile(lock, "host=" + std::string(host) + "\r\nuuid=inny\r\ndate=2026-06-14 08:00:00\r\npid=1\r\n");
    RunResult asked = second.run(tokens, "answer no\n");
    EXPECT_EQ(asked.exitCode, 1) << asked.transcriptText();
    EXPECT_TRUE(asked.showsLineStarting("PYTANIENACZAS: Dane firmy \"" + kCompany +
                                        "\" zostały już otwarte na komputerze \"" + host + "\"."))
        << asked.transcriptText();
    EXPECT_TRUE(asked.shows("BLADKRYTYCZNY: Program zatrzymany")) << asked.transcriptText();
}
