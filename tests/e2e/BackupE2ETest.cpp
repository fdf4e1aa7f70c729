// Backups and restores through the file chooser: the exit run's backup goes
// to the file the user picks, and a new computer restores it from the first
// start.
#include "ZvRun.h"

#include "platform/services/Archive.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace zv::e2e {
namespace {

namespace fs = std::filesystem;

TEST(BackupE2E, BackupAndRestoreGoThroughTheFileChooser)
{
    ProgramFolder prog("backup-chooser");
    fs::create_directories(prog.dataRoot() / "2026");
    const fs::path archive = prog.path() / "Kopie wybrane" / "Firma.zip";
    RunResult backup = prog.run({}, "answer no\n" // data-recovery contact settings
                                    "window " +
                                        quoted(mainWindowTitle("")) +
                                        "\n"
                                        "close\n"
                                        "answer yes\n" // the exit run's backup offer
                                        "window \"Kopia bezpieczeństwa\"\n"
                                        "press \"Wybierz...\"\n"
                                        "file \"" +
                                        archive.string() +
                                        "\"\n"
                                        "press \"Wykonaj kopię\"\n");
    ASSERT_EQ(backup.exitCode, 0) << backup.transcriptText();
    EXPECT_TRUE(backup.shows("PLIK: Zapisz kopię bezpieczeństwa => " + archive.string()))
        << backup.transcriptText();
    EXPECT_TRUE(
        backup.shows("POWIADOMIENIE: Kopia bezpieczeństwa została zapisana w pliku " + archive.string()))
        << backup.transcriptText();
    ASSERT_TRUE(fs::exists(archive));

    // A new computer: its first start restores the archive the user picks,
    // by the button, or by Enter in the password field as in a dialog.
    struct Way {
        const char *name;
        const char *restore;
    };
    for (const Way &way :
         {Way{"button", "press \"Przywróć\"\n"}, Way{"enter", "set \"Hasło\" \"\"\npress Enter\n"}}) {
        SCOPED_TRACE(way.name);
        ProgramFolder fresh(std::string("restore-chooser-") + way.name);
        RunResult restore = fresh.run({}, "window \"Pierwszy start\"\n"
                                          "press \"   Mam archiwum\"\n"
                                          "window \"Przywracanie kopii bezpieczeństwa\"\n"
                                          "press \"Wybierz...\"\n"
                                          "file closed\n"
                                          "press \"Wybierz...\"\n"
                                          "file \"" +
                                              archive.string() + "\"\n" + way.restore +
                                              "answer no\n" // data-recovery contact settings
                                              "window " +
                                              quoted(mainWindowTitle("")) +
                                              "\n"
                                              "close\n"
                                              "answer no\n"); // the exit run's backup offer
        EXPECT_EQ(restore.exitCode, 0) << restore.transcriptText();
        EXPECT_TRUE(restore.shows("PLIK: Wybierz kopię bezpieczeństwa => zamknięte"))
            << restore.transcriptText();
        EXPECT_TRUE(restore.shows("PLIK: Wybierz kopię bezpieczeństwa => " + archive.string()))
            << restore.transcriptText();
        EXPECT_TRUE(restore.shows("POWIADOMIENIE: Kopia bezpieczeństwa została przywrócona."))
            << restore.transcriptText();
        EXPECT_TRUE(fs::is_directory(fresh.dataRoot() / "2026")) << restore.transcriptText();
    }
}

// The window proposes the day's name, so a second backup that day meets the
// first: it is replaced by the new, verified archive only after "Tak"; "Nie"
// leaves it byte for byte and the window open for another name. No file, no
// question.
TEST(BackupE2E, ABackupAsksBeforeReplacingAnEarlierArchive)
{
    const std::string kEarlier = "poranna kopia";
    const struct {
        const char *name;
        const char *earlier; // in Kopie before, or nothing; the window proposes "Kopia 2026-06-15.zip"
        const char *answer;  // to the question, when one is expected
    } cases[] = {
        {"no-file", "", ""},
        {"yes", "Kopia 2026-06-15.zip", "yes"},
        {"no", "Kopia 2026-06-15.zip", "no"},
        {"other-case", "KOPIA 2026-06-15.ZIP", "yes"}, // replaced under its own name, and told so
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder prog(std::string("backup-same-name-") + c.name);
        fs::create_directories(prog.dataRoot() / "2026");
        const fs::path folder = prog.path() / "Kopie", other = folder / "Kopia popołudniowa.zip";
        const fs::path archive = folder / (*c.earlier ? c.earlier : "Kopia 2026-06-15.zip");
        if (*c.earlier) {
            fs::create_directories(folder);
            std::ofstream(archive, std::ios::binary) << kEarlier;
        }
        const bool replaced = std::string(c.answer) != "no";
        std::string script = "answer yes\n" // the exit run's backup offer
                             "window \"Kopia bezpieczeństwa\"\n"
                             "press \"Wykonaj kopię\"\n";
        if (*c.answer)
            script += std::string("answer ") + c.answer + "\n";
        if (!replaced) // back in the window: another name
            script += "window \"Kopia bezpieczeństwa\"\nset \"Plik kopii\" " + quoted(other.string()) +
                      "\npress \"Wykonaj kopię\"\n";
        RunResult r = prog.run({"-x"}, script);
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        const std::string question = "PYTANIE: Plik " + archive.string() +
                                     " już istnieje.\\r\\n\\r\\nCzy chcesz go zastąpić nową kopią "
                                     "bezpieczeństwa? (domyślnie: nie) => ";
        EXPECT_EQ(r.showsLineStarting(question), *c.earlier != 0) << r.transcriptText();
        if (replaced) {
            EXPECT_TRUE(
                r.shows("POWIADOMIENIE: Kopia bezpieczeństwa została zapisana w pliku " + archive.string()))
                << r.transcriptText();
            EXPECT_TRUE(verifyArchive(archive).isComplete()) << r.transcriptText();
            const fs::path unpacked = prog.path() / "Rozpakowana";
            EXPECT_TRUE(UNZIP(archive.string(), unpacked.string()).isComplete());
            EXPECT_TRUE(fs::is_directory(unpacked / "2026"));
        } else {
            EXPECT_EQ(readFile(archive), kEarlier) << r.transcriptText();
            // Back in the window, another name went through.
            EXPECT_TRUE(
                r.shows("POWIADOMIENIE: Kopia bezpieczeństwa została zapisana w pliku " + other.string()))
                << r.transcriptText();
            EXPECT_TRUE(verifyArchive(other).isComplete());
        }
        // No part of a new archive is left beside, and no second spelling of the name.
        for (const fs::directory_entry &e : fs::directory_iterator(folder))
            EXPECT_TRUE(e.path() == archive || e.path() == other) << e.path();
    }
}

// Every file under a folder with its bytes.
std::map<std::string, std::string> filesUnder(const fs::path &root)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[e.path().lexically_relative(root).generic_string()] = readFile(e.path());
    return files;
}

// A backup the ZIP library cannot read (not a ZIP at all, or a password
// archive opened with a wrong password) is refused in Polish words, after
// the archive's and the entry's names, and the company's data stay as they
// were.
TEST(BackupE2E, AnUnreadableBackupIsRefusedInPolishAndTheDataStay)
{
    ProgramFolder prog("restore-unreadable");
    RunResult created = prog.run({}, script::newCompany());
    ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
    // The company's data with one file more, in a password archive: were it
    // restored, the file would be there.
    const fs::path copy = prog.path() / "Kopia danych";
    fs::copy(prog.dataRoot(), copy, fs::copy_options::recursive);
    std::ofstream(copy / "2026" / "Znacznik.txt") << "z kopii";
    const fs::path secret = prog.path() / "Zaszyfrowana.zip";
    ASSERT_GT(ZIP(secret.string(), copy.string() + "/*.*", "Hasło-123"), 0);
    const fs::path text = prog.path() / "Tekst.zip";
    std::ofstream(text) << "To nie jest archiwum, tylko zwykły tekst.";

    const struct {
        const char *name;
        fs::path archive;
        const char *password;
        bool namesEntry; // the reason follows the name of the entry that could not be read
        const char *reason;
    } cases[] = {
        {"not-a-zip", text, "", false, "to nie jest archiwum ZIP"},
        {"wrong-password", secret, "zle", true, "nieprawidłowe hasło"},
    };
    for (const auto &c : cases) {
        const auto before = filesUnder(prog.dataRoot());
        RunResult r =
            prog.run({}, "answer no\n" // data-recovery contact settings
                         "window \"O nowościach\"\n" +
                             script::mainWindow(script::company) +
                             "press \"Odtworzenie kopii bezpieczeństwa\"\n"
                             "window \"Przywracanie kopii bezpieczeństwa\"\n"
                             "set \"Plik kopii\" " +
                             quoted(c.archive.string()) + "\nset \"Hasło\" " + quoted(c.password) +
                             "\npress \"Przywróć\"\n"
                             "window \"Przywracanie kopii bezpieczeństwa\"\n"
                             "close\n" +
                             script::mainWindow(script::company) + "close\n" + script::noBackupAtExit);
        EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.transcriptText();
        // The archive is named once.
        const std::string start =
            "NIEPOWODZENIE: Nie można odczytać kopii bezpieczeństwa " + c.archive.string() + ": ";
        const std::string end = std::string(c.reason) + ". Dane nie zostały zmienione.";
        int refusals = 0;
        for (const std::string &line : r.transcript) {
            if (!line.starts_with(start))
                continue;
            ++refusals;
            std::string rest = line.substr(start.size());
            if (c.namesEntry) {
                const std::string entry = rest.substr(0, rest.find(": "));
                EXPECT_TRUE(fs::is_regular_file(copy / entry)) << c.name << ": " << line;
                rest.erase(0, std::min(rest.size(), entry.size() + 2));
            }
            EXPECT_EQ(rest, end) << c.name;
        }
        EXPECT_EQ(refusals, 1) << c.name << "\n" << r.transcriptText();
        EXPECT_FALSE(fs::exists(prog.dataRoot() / "2026" / "Znacznik.txt")) << c.name;
        EXPECT_EQ(filesUnder(prog.dataRoot()), before) << c.name;
    }
}

// Lock files hold no data. Saving the options takes the lock beside
// Opcje.ini, and every start the sections' lock file: the backup and the
// automatic archives made afterwards leave both out. A restore of an archive
// that still holds them (made before they were left out) leaves the data
// root's own lock files where they are, since another process may hold them.
TEST(BackupE2E, LockFilesStayOutOfArchivesAndInPlaceAtARestore)
{
    ProgramFolder prog("backup-locks");
    RunResult created = prog.run({}, script::newCompany());
    ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
    const std::vector<std::string> locks = {".Opcje.ini.lock", "Sekcje.lck"};
    for (const std::string &lock : locks)
        ASSERT_TRUE(fs::exists(prog.dataRoot() / lock)) << lock;
    const fs::path withLocks = prog.path() / "Kopia z blokadami.zip";
    ASSERT_GT(ZIP(withLocks.string(), prog.dataRoot().string() + "/*.*"), 0);

    // The archives at start, then the backup the exit question offers.
    std::string options = readFile(prog.dataRoot() / "Opcje.ini");
    const size_t atStart = options.find("ArchiwumNaPoczatku=.F.");
    ASSERT_NE(atStart, std::string::npos) << options;
    options.replace(atStart, 22, "ArchiwumNaPoczatku=.T.");
    std::ofstream(prog.dataRoot() / "Opcje.ini", std::ios::binary) << options;
    const fs::path backup = prog.path() / "Kopia.zip";
    RunResult made =
        prog.run({"-x"}, "answer yes\nwindow \"Kopia bezpieczeństwa\"\npress \"Wybierz...\"\nfile " +
                             quoted(backup.string()) + "\npress \"Wykonaj kopię\"\n");
    ASSERT_EQ(made.exitCode, 0) << made.transcriptText();
    std::vector<fs::path> archives = {backup};
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(prog.path() / "Archiwum"))
        if (e.is_regular_file())
            archives.push_back(e.path());
    ASSERT_EQ(archives.size(), 3u) << made.transcriptText(); // the backup, the day's and May's archives
    for (const fs::path &archive : archives) {
        const fs::path unpacked = prog.path() / "Rozpakowane" / archive.filename();
        ASSERT_TRUE(UNZIP(archive.string(), unpacked.string()).isComplete()) << archive;
        EXPECT_TRUE(fs::exists(unpacked / "Opcje.ini")) << archive;
        for (const std::string &lock : locks)
            EXPECT_FALSE(fs::exists(unpacked / lock)) << archive << ": " << lock;
    }

    // The restore: no complaint, and the lock files are the same files.
    auto identities = [&] {
        std::vector<ino_t> inodes;
        for (const std::string &lock : locks) {
            struct ::stat st {};
            EXPECT_EQ(::stat((prog.dataRoot() / lock).c_str(), &st), 0) << lock;
            inodes.push_back(st.st_ino);
        }
        return inodes;
    };
    const auto before = identities();
    RunResult restored = prog.run({}, "answer no\n" + script::mainWindow(script::company) +
                                          "press \"Odtworzenie kopii bezpieczeństwa\"\n"
                                          "window \"Przywracanie kopii bezpieczeństwa\"\n"
                                          "set \"Plik kopii\" " +
                                          quoted(withLocks.string()) +
                                          "\npress \"Przywróć\"\n"
                                          "answer no\n" + // no archive before the restore
                                          script::mainWindow(script::company) +
                                          "close\n" + script::noBackupAtExit);
    EXPECT_EQ(restored.exitCode, 0) << restored.transcriptText();
    EXPECT_TRUE(restored.shows("POWIADOMIENIE: Kopia bezpieczeństwa została przywrócona."))
        << restored.transcriptText();
    for (const std::string &line : restored.transcript)
        EXPECT_FALSE(line.starts_with("NIEPOWODZENIE")) << restored.transcriptText();
    EXPECT_EQ(identities(), before);
}

// A run of zv to its end, on a data root with or without a year folder.
struct EndingRun {
    const char *name;
    std::vector<std::string> tokens;
    bool yearFolder;
    std::string script;
    int exitCode;
};

void runEach(const std::vector<EndingRun> &runs, const std::string &prefix,
             const std::function<void(const EndingRun &, ProgramFolder &, const RunResult &)> &check)
{
    for (const EndingRun &c : runs) {
        ProgramFolder prog(prefix + c.name);
        if (c.yearFolder)
            fs::create_directories(prog.dataRoot() / "2026");
        RunResult r = prog.run(c.tokens, c.script);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << "\n" << r.transcriptText();
        check(c, prog, r);
    }
}

// The exit run's backup offer, answered yes, opens the backup window after
// every way a run with company data can end cleanly: a start switch that
// ends before the main loop (-x, the company editor alone). A run without
// company data, or one that ended in a failure, is offered nothing (see
// StartE2E.NoBackupAtExitWithoutCompanyData).
TEST(BackupE2E, TheExitQuestionOpensTheBackupWindowAfterEveryCleanEnding)
{
    const std::string kBackupWindow = "window \"Kopia bezpieczeństwa\"\nclose\n";
    const std::vector<EndingRun> runs = {
        {"quit-after-run", {"-x"}, true, "answer yes\n" + kBackupWindow, 0},
        {"company-editor-only",
         {"-e"},
         true,
         // closed untouched: nothing to ask
         "window \"Edycja danych firmy\"\nclose\nanswer yes\n" + kBackupWindow,
         0},
    };
    runEach(runs, "exit-backup-", [](const EndingRun &c, ProgramFolder &, const RunResult &r) {
        EXPECT_TRUE(r.shows("OKNO: Kopia bezpieczeństwa")) << c.name << "\n" << r.transcriptText();
    });
}

// Esc cancels the backup and restore windows as their "Anuluj" does: the run
// goes on to its end and nothing is packed or unpacked.
TEST(BackupE2E, EscCancelsTheBackupAndRestoreWindows)
{
    const std::vector<EndingRun> runs = {
        {"backup", {"-x"}, true, "answer yes\nwindow \"Kopia bezpieczeństwa\"\npress Esc\n", 0},
        {"restore",
         {},
         false,
         // no company: no backup offered at exit
         "window \"Pierwszy start\"\npress \"   Mam archiwum\"\nwindow \"Przywracanie kopii "
         "bezpieczeństwa\"\npress Esc\n",
         1},
    };
    runEach(runs, "esc-", [](const EndingRun &c, ProgramFolder &prog, const RunResult &r) {
        EXPECT_FALSE(fs::exists(prog.path() / "Kopie")) << c.name << "\n" << r.transcriptText();
        EXPECT_FALSE(r.shows("POWIADOMIENIE: Kopia bezpieczeństwa")) << c.name << "\n" << r.transcriptText();
    });
}

// A backup made from the exit question is the last archive the next exit
// names, although the options were saved before the exit run made it.
TEST(BackupE2E, TheExitBackupIsRememberedByTheNextExit)
{
    const std::vector<EndingRun> runs = {
        {"quit-after-run", {"-x"}, true, "", 0},
    };
    for (const EndingRun &c : runs) {
        ProgramFolder prog(std::string("exit-backup-date-") + c.name);
        if (c.yearFolder)
            fs::create_directories(prog.dataRoot() / "2026");
        const fs::path archive = prog.path() / "Kopia.zip";
        RunResult backup = prog.run(c.tokens, c.script +
                                                  "answer yes\nwindow \"Kopia bezpieczeństwa\"\npress "
                                                  "\"Wybierz...\"\nfile \"" +
                                                  archive.string() + "\"\npress \"Wykonaj kopię\"\n");
        EXPECT_EQ(backup.exitCode, c.exitCode) << c.name << "\n" << backup.transcriptText();
        EXPECT_TRUE(fs::exists(archive)) << c.name << "\n" << backup.transcriptText();
        // The same ending again.
        RunResult next = prog.run({"-x"}, c.script + "answer no\n");
        EXPECT_EQ(next.exitCode, 0) << c.name << "\n" << next.transcriptText();
        EXPECT_TRUE(
            next.shows("PYTANIE: Ostatnie archiwum było wykonane w dniu 15.06.2026.\\r\\n\\r\\nCzy chcesz "
                       "teraz wykonać kopię bezpieczeństwa? => nie"))
            << c.name << "\n"
            << next.transcriptText();
    }
}

// A backup and then a restore in one session: the restore brings back the
// options the archive holds, but the date of this computer's last backup
// stays, and the exit question names it.
TEST(BackupE2E, TheLastBackupsDateOutlivesARestore)
{
    ProgramFolder prog("backup-then-restore");
    fs::create_directories(prog.dataRoot() / "2026");
    const fs::path archive = prog.path() / "Kopia.zip";
    const std::string main = "window " + quoted(mainWindowTitle("")) + "\n";
    RunResult r = prog.run(
        {}, "answer no\n" + main +
                "press \"Kopia bezpieczeństwa\"\nwindow \"Kopia bezpieczeństwa\"\n"
                "press \"Wybierz...\"\nfile \"" +
                archive.string() + "\"\npress \"Wykonaj kopię\"\n" + main +
                "press \"Odtworzenie kopii bezpieczeństwa\"\n"
                "window \"Przywracanie kopii bezpieczeństwa\"\npress \"Wybierz...\"\nfile \"" +
                archive.string() + "\"\npress \"Przywróć\"\nanswer no\n" + main + "close\nanswer no\n");
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.shows("POWIADOMIENIE: Kopia bezpieczeństwa została przywrócona.")) << r.transcriptText();
    EXPECT_TRUE(r.shows("PYTANIE: Ostatnie archiwum było wykonane w dniu 15.06.2026.\\r\\n\\r\\nCzy chcesz "
                        "teraz wykonać kopię bezpieczeństwa? => nie"))
        << r.transcriptText();
    // Stored for the next start too.
    EXPECT_NE(readFile(prog.dataRoot() / "Opcje.ini").find("ArchiwumOstatnie=20260615"), std::string::npos)
        << readFile(prog.dataRoot() / "Opcje.ini");
}

} // namespace
} // namespace zv::e2e
