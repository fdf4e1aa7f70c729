// Backups and restores through the file chooser: the exit run's backup goes
// to the file the user picks, and a new computer restores it from the first
// start.
#include "ZvRun.h"

#include <gtest/gtest.h>

#include <filesystem>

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

    // A new computer: its first start restores the archive the user picks.
    ProgramFolder fresh("restore-chooser");
    RunResult restore = fresh.run({}, "window \"Pierwszy start\"\n"
                                      "press \"   Mam archiwum\"\n"
                                      "window \"Przywracanie kopii bezpieczeństwa\"\n"
                                      "press \"Wybierz...\"\n"
                                      "file closed\n"
                                      "press \"Wybierz...\"\n"
                                      "file \"" +
                                          archive.string() +
                                          "\"\n"
                                          "press \"Przywróć\"\n"
                                          "answer no\n" // data-recovery contact settings
                                          "window " +
                                          quoted(mainWindowTitle("")) +
                                          "\n"
                                          "close\n"
                                          "answer no\n"); // the exit run's backup offer
    EXPECT_EQ(restore.exitCode, 0) << restore.transcriptText();
    EXPECT_TRUE(restore.shows("PLIK: Wybierz kopię bezpieczeństwa => zamknięte")) << restore.transcriptText();
    EXPECT_TRUE(restore.shows("PLIK: Wybierz kopię bezpieczeństwa => " + archive.string()))
        << restore.transcriptText();
    EXPECT_TRUE(restore.shows("POWIADOMIENIE: Kopia bezpieczeństwa została przywrócona."))
        << restore.transcriptText();
    EXPECT_TRUE(fs::is_directory(fresh.dataRoot() / "2026")) << restore.transcriptText();
}

} // namespace
} // namespace zv::e2e
