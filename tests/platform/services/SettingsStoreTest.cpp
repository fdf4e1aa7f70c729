#include "platform/services/SettingsStore.h"
#include "platform/os/FaultInjection.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Session.h"
#include "platform/services/Ustawienia.h"

#include "FilesTestFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using zv::SettingsStore;
using zv::testing::FilesTestFolder;

namespace {

std::string contentsOf(const std::string &path)
{
    zv::Result<std::string> bytes = zv::os::readWholeFile(path);
    return bytes ? *bytes : std::string("<unreadable>");
}

} // namespace

TEST(SettingsStore, MissingKeysReadEmptyAndPolishTextsRoundTripInWindows1250)
{
    FilesTestFolder dir;
    const std::string path = dir / "Ustawienia/Ustawienia.ini";
    SettingsStore store = SettingsStore::open(path);
    EXPECT_EQ(store.get("Aktualizacja", "Wersja"), "");

    store.update("Aktualizacja", "Interwał", "30");
    store.update("Archiwum", "Ostatnie", "14.03.2025");
    store.update("Inne", "ZdalnyKatalogDanych", "Z:\\Biuro\\Księgowość Łódź");
    ASSERT_TRUE(store.save().isOk());

    EXPECT_EQ(contentsOf(path),
              "[Aktualizacja]\r\nInterwa\xB3=30\r\n"
              "[Archiwum]\r\nOstatnie=14.03.2025\r\n"
              "[Inne]\r\nZdalnyKatalogDanych=Z:\\Biuro\\Ksi\xEAgowo\x9C\xE6 \xA3\xF3\x64\x9F\r\n");
    SettingsStore again = SettingsStore::open(path);
    EXPECT_EQ(again.get("Inne", "ZdalnyKatalogDanych"), "Z:\\Biuro\\Księgowość Łódź");
    // Names compare without regard to letter case, Polish letters too.
    EXPECT_EQ(again.get("AKTUALIZACJA", "INTERWAŁ"), "30");
    EXPECT_EQ(again.get("Archiwum", "Interwał"), "");
}

TEST(SettingsStore, TakIsYes)
{
    const struct {
        const char *value;
        bool yes;
    } cases[] = {{"tak", true},  {"TAK", true},   {"Tak", true}, {"", false},
                 {"nie", false}, {"taki", false}, {"1", false}};
    for (const auto &c : cases) {
        SettingsStore store;
        store.update("Inne", "UzywajZdalnegoKatalogu", c.value);
        EXPECT_EQ(store.isYes("Inne", "UzywajZdalnegoKatalogu"), c.yes) << c.value;
    }
}

TEST(SettingsStore, TextOutsideWindows1250IsKeptInUtf8)
{
    FilesTestFolder dir;
    const std::string path = dir / "a.ini";
    SettingsStore store = SettingsStore::open(path);
    store.update("Firma", "Nazwa", "Жук i Wspólnicy ✓");
    ASSERT_TRUE(store.save().isOk());
    EXPECT_TRUE(contentsOf(path).starts_with("\xEF\xBB\xBF[Firma]\r\n"));
    EXPECT_EQ(SettingsStore::open(path).get("Firma", "Nazwa"), "Жук i Wspólnicy ✓");
}

TEST(SettingsStore, HandWrittenFileIsReadAndItsOtherLinesKept)
{
    FilesTestFolder dir;
    const std::string path = dir / "Pasek Narzedzi.ini";
    dir.write("Pasek Narzedzi.ini",
              "; przyciski paska\n[Pasek Narz\xEA\x64zi]\n  Przycisk 1 = Faktura \nPrzycisk 2=Separator\n"
              "bez znaku rownosci\n");
    SettingsStore store = SettingsStore::open(path);
    EXPECT_EQ(store.get("Pasek Narzędzi", "Przycisk 1"), "Faktura");
    EXPECT_EQ(store.get("Pasek Narzędzi", "Przycisk 2"), "Separator");
    EXPECT_EQ(store.get("Pasek Narzędzi", "Przycisk 3"), "");
    store.update("Pasek Narzędzi", "Przycisk 2", "");
    ASSERT_TRUE(store.save().isOk());
    EXPECT_EQ(contentsOf(path),
              "; przyciski paska\r\n[Pasek Narz\xEA\x64zi]\r\nPrzycisk 1=Faktura\r\nPrzycisk 2=\r\n"
              "bez znaku rownosci\r\n");
}

TEST(SettingsStore, ALineBreakInAValueCannotAddAKey)
{
    SettingsStore store;
    store.update("Archiwum", "Ostatnie", "01.01.2025\r\n[Inne]\r\nUzywajZdalnegoKatalogu=tak");
    SettingsStore reread = SettingsStore::fromBytes(store.toBytes());
    EXPECT_EQ(reread.get("Inne", "UzywajZdalnegoKatalogu"), "");
    EXPECT_EQ(reread.get("Archiwum", "Ostatnie"), "01.01.2025  [Inne]  UzywajZdalnegoKatalogu=tak");
}

TEST(SettingsStore, TwoStoresOfOneFileKeepEachOthersKeys)
{
    FilesTestFolder dir;
    const std::string path = dir / "Ustawienia.ini";
    SettingsStore first = SettingsStore::open(path);
    SettingsStore second = SettingsStore::open(path);
    first.update("Aktualizacja", "OstatniaWersja", "2.1.0");
    second.update("Aktualizacja", "Wersja", "2.1.0");
    ASSERT_TRUE(first.save().isOk());
    ASSERT_TRUE(second.save().isOk());
    SettingsStore both = SettingsStore::open(path);
    EXPECT_EQ(both.get("Aktualizacja", "OstatniaWersja"), "2.1.0");
    EXPECT_EQ(both.get("Aktualizacja", "Wersja"), "2.1.0");
}

TEST(SettingsStore, InterruptedSaveKeepsThePreviousFile)
{
    for (zv::os::FaultPoint point :
         {zv::os::FaultPoint::Write, zv::os::FaultPoint::Sync, zv::os::FaultPoint::Rename}) {
        FilesTestFolder dir;
        const std::string path = dir / "Ustawienia.ini";
        SettingsStore store = SettingsStore::open(path);
        store.update("Archiwum", "Ostatnie", "01.03.2025");
        ASSERT_TRUE(store.save().isOk());
        const std::string before = contentsOf(path);

        store.update("Archiwum", "Ostatnie", "14.03.2025");
        store.update("Archiwum", "Interwał", "7");
        zv::os::failNthOperation(point, 1);
        EXPECT_FALSE(store.save().isOk()) << static_cast<int>(point);
        zv::os::clearFaults();
        EXPECT_EQ(contentsOf(path), before) << static_cast<int>(point);
        EXPECT_EQ(SettingsStore::open(path).get("Archiwum", "Ostatnie"), "01.03.2025");
        // Nothing half-written stays beside it.
        const auto entries = zv::os::listFolder(dir.path());
        ASSERT_TRUE(entries.isOk());
        for (const zv::os::DirEntry &entry : *entries)
            EXPECT_FALSE(zv::os::isTemporaryNameBeside(entry.name)) << entry.name;
        // The updates are still pending and a later save writes them.
        ASSERT_TRUE(store.save().isOk());
        EXPECT_EQ(SettingsStore::open(path).get("Archiwum", "Interwał"), "7");
    }
}

TEST(SettingsStore, NamedStoresLiveInTheCoreFoldersSettingsFolder)
{
    zv::resetSession();
    FilesTestFolder dir;
    zv::globals().declare("KatalogCore", std::string(dir / "Core/ZV/"));
    dir.write("Core/ZV/Ustawienia/ustawienia.INI", "[Aktualizacja]\r\nOstatniaWersja=2.0\r\n");

    EXPECT_EQ(zv::USTAWIENIA::plik("Ustawienia", true), dir / "Core/ZV/Ustawienia/ustawienia.INI");
    EXPECT_EQ(zv::USTAWIENIA::ini("Ustawienia", true).get("Aktualizacja", "OstatniaWersja"), "2.0");

    SettingsStore toolbar = zv::USTAWIENIA::ini("Pasek Narzedzi", false);
    toolbar.update("Pasek Narzędzi", "Przycisk 1", "Faktura");
    ASSERT_TRUE(toolbar.save().isOk());
    EXPECT_EQ(contentsOf(dir / "Core/ZV/Ustawienia/Pasek Narzedzi.ini"),
              "[Pasek Narz\xEA\x64zi]\r\nPrzycisk 1=Faktura\r\n");
    zv::resetSession();
}

TEST(SettingsStore, ProcessesSavingOneStoreAtOnceLoseNoKey)
{
    FilesTestFolder dir;
    const std::string path = dir / "Ustawienia/Wspolne.ini";
    constexpr int kProcesses = 4;
    constexpr int kKeys = 100;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Each save opens the store afresh, as a window of another
            // program instance does, and adds a key of its own.
            for (int k = 0; k < kKeys; ++k) {
                SettingsStore store = SettingsStore::open(path);
                store.update("Proces " + std::to_string(p), "Klucz" + std::to_string(k), std::to_string(k));
                if (!store.save().isOk())
                    ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    const SettingsStore all = SettingsStore::open(path);
    int found = 0;
    for (int p = 0; p < kProcesses; ++p) {
        for (int k = 0; k < kKeys; ++k)
            found += all.get("Proces " + std::to_string(p), "Klucz" + std::to_string(k)) == std::to_string(k);
    }
    EXPECT_EQ(found, kProcesses * kKeys);
}

TEST(SettingsStore, SectionsAndTheirKeysAreListedInFileOrder)
{
    SettingsStore store = SettingsStore::fromBytes("top=1\r\n[jan]\r\nHaslo=x\r\n;uwaga\r\nOdmowa1=A\r\n"
                                                   "[Anna]\r\nHaslo=y\r\n[JAN]\r\nOdmowa2=B\r\n");
    EXPECT_EQ(store.sections(), (std::vector<std::string>{"jan", "Anna"}));
    EXPECT_EQ(store.keys("Jan"), (std::vector<std::string>{"Haslo", "Odmowa1", "Odmowa2"}));
    EXPECT_TRUE(store.keys("ola").empty());
}

// A store that is there but cannot be read, or holds bytes no settings text
// holds, keeps its file: a save is refused and says why. Only a store that
// is not there is an empty one.
TEST(SettingsStore, AStoreNotReadWholeIsNeverSavedOver)
{
    struct Case {
        const char *what;
        std::optional<std::string> bytes; // the file; nothing: none there
        bool unreadable;                  // opening it fails
        std::string loadError;            // the load's message after the path, "" when read
    };
    const Case cases[] = {
        {"none there", std::nullopt, false, ""},
        {"text", std::string("[Pytania]\r\nP1=2\r\n"), false, ""},
        {"binary", std::string("\x00\x01[Pytania]\r\n", 12), false,
         ": plik nie jest tekstem (bajt 0x00 na pozycji 1)"},
        {"a control byte later on", std::string("[Pytania]\r\nP1=\x1b[2\r\n"), false,
         ": plik nie jest tekstem (bajt 0x1B na pozycji 15)"},
        {"unreadable", std::string("[Pytania]\r\n"), true, ": nie można otworzyć pliku"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FilesTestFolder dir;
        const std::string path = dir / "Ustawienia.ini";
        if (c.bytes)
            dir.write("Ustawienia.ini", *c.bytes);
        if (c.unreadable)
            zv::os::failOpensOf("Ustawienia.ini");
        SettingsStore store = SettingsStore::open(path);
        zv::os::clearFaults();
        if (c.loadError.empty()) {
            EXPECT_TRUE(store.loadStatus()) << store.loadStatus().message();
        } else {
            EXPECT_EQ(store.loadStatus().message().rfind(path + c.loadError, 0), 0u)
                << store.loadStatus().message();
        }
        store.update("Pytania", "P2", "1");
        EXPECT_EQ(store.save().isOk(), c.loadError.empty());
        if (!c.loadError.empty()) {
            EXPECT_EQ(contentsOf(path), *c.bytes);
        }
    }
}
