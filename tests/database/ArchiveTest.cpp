#include "platform/services/Archive.h"
#include "database/AutomaticArchive.h"
#include "database/BackUp.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/Dictionary.h"
#include "platform/libs/appframe/AppBackFile.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/libs/company/Firma.h"
#include "platform/libs/core/Network.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/os/Clock.h"
#include "platform/runtime/Session.h"

#include "DatabaseTestSupport.h"
#include "support/MainWindow.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <filesystem>
#include <fstream>

namespace zv::test {
namespace {

namespace fs = std::filesystem;

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui = startRecordedSession();
        root = tmp.fsPath() / "Dane";
        program = tmp.fsPath() / "Program";
        touch(root / "2025" / "WPISY.dbf", "wpisy");
        touch(root / "Kontrola.dbf", "kontrola");
        fs::create_directories(program);
        Globals &g = globals();
        g.declare("KatalogKorzenia", root.string() + "/");
        g.declare("KatalogDanych", root.string() + "/2025/");
        g.declare("KatalogProgramu", program.string());
        g.declare("KatalogCore", program.string() + "/Core/ZV/");
        g.declare("NazwaProgramu", "Zelvora");
        g.declare("RokKsiegowy", 2025);
        g.declare("oFirma", std::make_shared<Firma>());
        g.declare("oUstawieniaFirmy", std::make_shared<UstawieniaFirmy>());
        opcje = std::make_shared<Opcje>();
        g.declare("Opcje", opcje);
        setNow(2025, 3, 14, 8, 5, 9);
    }
    void TearDown() override
    {
        os::processClock().reset();
        endRecordedSession();
    }
    void setNow(int y, int m, int d, int hh, int mm, int ss)
    {
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = m - 1;
        t.tm_mday = d;
        t.tm_hour = hh;
        t.tm_min = mm;
        t.tm_sec = ss;
        t.tm_isdst = -1;
        os::processClock().setNow(std::chrono::system_clock::from_time_t(std::mktime(&t)));
    }
    static void touch(const fs::path &p, const std::string &content = "x")
    {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    // A real year table in place of a file (a restore checks that the
    // archive's tables open).
    static void table(const fs::path &yearFolder)
    {
        fs::remove(yearFolder / "WPISY.dbf");
        ASSERT_TRUE(createTable((yearFolder / "WPISY").string(), *findTable("WPISY")).isOk());
    }
    static std::string read(const fs::path &p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path daily() const { return program / "Archiwum" / "Firma podstawowa" / "Dzienne"; }
    fs::path monthly() const { return program / "Archiwum" / "Firma podstawowa" / "Miesięczne"; }
    std::vector<std::string> names(const fs::path &folder) const
    {
        std::vector<std::string> out;
        if (fs::exists(folder))
            for (const auto &e : fs::directory_iterator(folder))
                out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    zv::testing::TempFolder tmp{"archive"};
    fs::path root, program;
    std::shared_ptr<Opcje> opcje;
    Recorder *ui = nullptr;
};

TEST_F(ArchiveTest, NamesOfArchivesAndTheirAge)
{
    EXPECT_EQ(dailyArchiveDate("2025-03-14_08-05-09.zip"), Date::fromYmd(2025, 3, 14));
    for (const char *name : {"notatki.zip", "2025-02-30_01-00-00.zip", "2025-3-14.zip", "x"})
        EXPECT_FALSE(dailyArchiveDate(name)) << name;
    EXPECT_EQ(monthlyArchiveMonth("2024-12"), std::pair(2024, 12));
    for (const char *name : {"notatki", "2024-", "0-12", "-5"})
        EXPECT_FALSE(monthlyArchiveMonth(name)) << name;
    EXPECT_EQ(archiveFormats("7z"), (std::vector<std::string>{"7z", "zip"}));
    EXPECT_EQ(archiveFormats("zip"), (std::vector<std::string>{"zip", "7z"}));
    EXPECT_EQ(cloudCopyTarget("D:/Kopia/%id%_%data%.zip", "Piekarnia", Date::fromYmd(2025, 3, 14)),
              "D:/Kopia/Piekarnia_2025-03-14.zip");
    EXPECT_EQ(cloudCopyTarget("%id%.zip", "", Date::fromYmd(2025, 3, 14)), "Firma podstawowa.zip");
}

TEST_F(ArchiveTest, StartMakesTodaysAndLastMonthsArchiveOnce)
{
    automatycznaArchiwizacja(false, -1);
    EXPECT_EQ(names(daily()), std::vector<std::string>{"2025-03-14_08-05-09.zip"});
    EXPECT_EQ(names(monthly()), std::vector<std::string>{"2025-02.zip"});
    EXPECT_TRUE(ui->texts(MessageKind::Failure).empty());

    // The archive holds the data root and its descriptor; the data root
    // does not keep the descriptor.
    zv::testing::TempFolder back("archive-back");
    ASSERT_TRUE(UNZIP((daily() / "2025-03-14_08-05-09.zip").string(), back.path()).isComplete());
    EXPECT_EQ(read(back.fsPath() / "2025" / "WPISY.dbf"), "wpisy");
    auto descriptor = AppBackFile::load(back.path());
    ASSERT_TRUE(descriptor);
    EXPECT_TRUE(descriptor->lDzienne);
    EXPECT_EQ(descriptor->cOpis, "Archiwum programu Zelvora");
    EXPECT_FALSE(fs::exists(root / AppBackFile::kFileName));
    zv::testing::TempFolder month("archive-month");
    ASSERT_TRUE(UNZIP((monthly() / "2025-02.zip").string(), month.path()).isComplete());
    EXPECT_EQ(AppBackFile::load(month.path())->cOpis,
              "Archiwum programu Zelvora na koniec miesiąca luty 2025");

    // A second start that day makes nothing; an exit makes a daily archive
    // beside it and no month-end archive.
    setNow(2025, 3, 14, 17, 30, 0);
    automatycznaArchiwizacja(false, -1);
    EXPECT_EQ(names(daily()).size(), 1u);
    fs::remove(monthly() / "2025-02.zip");
    automatycznaArchiwizacja(true, 0);
    EXPECT_EQ(names(daily()),
              (std::vector<std::string>{"2025-03-14_08-05-09.zip", "2025-03-14_17-30-00.zip"}));
    EXPECT_TRUE(names(monthly()).empty());
}

TEST_F(ArchiveTest, OldArchivesGoByAgeInEveryFormat)
{
    for (const char *name :
         {"2025-03-07_10-00-00.zip", "2025-03-06_10-00-00.zip", "2025-03-06_10-00-00.7z", "notatki.zip"})
        touch(daily() / name);
    for (const char *name : {"2024-03.zip", "2024-02.zip", "2024-02.7z", "2024-10.7z", "notatki.zip"})
        touch(monthly() / name);
    opcje->setText("ArchiwumFormat", "7z");
    opcje->setNumber("ArchiwumDzienne", 7);
    opcje->setNumber("ArchiwumMiesieczne", 12);
    automatycznaArchiwizacja(false, -1);
    EXPECT_EQ(names(daily()),
              (std::vector<std::string>{"2025-03-07_10-00-00.zip", "2025-03-14_08-05-09.7z", "notatki.zip"}));
    EXPECT_EQ(names(monthly()),
              (std::vector<std::string>{"2024-03.zip", "2024-10.7z", "2025-02.7z", "notatki.zip"}));

    // No daily archives wanted: none made, every older one deleted.
    opcje->setNumber("ArchiwumDzienne", 0);
    setNow(2025, 3, 15, 9, 0, 0);
    automatycznaArchiwizacja(false, 0);
    EXPECT_EQ(names(daily()), std::vector<std::string>{"notatki.zip"});
}

TEST_F(ArchiveTest, JanuaryArchivesDecemberAndZipIsMadeBeside7z)
{
    setNow(2025, 1, 2, 9, 0, 0);
    touch(monthly() / "2024-12.7z");
    automatycznaArchiwizacja(false, -1);
    EXPECT_EQ(names(monthly()), (std::vector<std::string>{"2024-12.7z", "2024-12.zip"}));
    zv::testing::TempFolder back("archive-dec");
    ASSERT_TRUE(UNZIP((monthly() / "2024-12.zip").string(), back.path()).isComplete());
    EXPECT_EQ(AppBackFile::load(back.path())->cOpis,
              "Archiwum programu Zelvora na koniec miesiąca grudzień 2024");
}

TEST_F(ArchiveTest, CloudCopyAndItsFailures)
{
    opcje->setLogical("ArchiwumChmura", true);
    opcje->setText("ArchiwumChmuraPlik", (tmp.fsPath() / "chmura" / "%id%_%data%.zip").string());
    fs::create_directories(tmp.fsPath() / "chmura");
    touch(tmp.fsPath() / "chmura" / "Firma podstawowa_2025-03-14.zip", "stara");
    automatycznaArchiwizacja(true, 0);
    const fs::path copy = tmp.fsPath() / "chmura" / "Firma podstawowa_2025-03-14.zip";
    EXPECT_EQ(POLICZPLIKIWZIP(copy.string()), POLICZPLIKIWZIP((daily() / names(daily())[0]).string()));

    // A target that cannot be made.
    opcje->setText("ArchiwumChmuraPlik", (tmp.fsPath() / "brak" / "x" / "%data%.zip").string());
    fs::create_directories(tmp.fsPath() / "brak");
    fs::permissions(tmp.fsPath() / "brak", fs::perms::owner_read | fs::perms::owner_exec);
    automatycznaArchiwizacja(true, 0);
    const auto failures = ui->texts(MessageKind::Failure);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "Nie można utworzyć pliku archiwum w chmurze \"" +
                               (tmp.fsPath() / "brak" / "x" / "2025-03-14.zip").string() +
                               "\". Sprawdź opcje archiwizacji.");
    fs::permissions(tmp.fsPath() / "brak", fs::perms::owner_all);
}

TEST_F(ArchiveTest, FailedArchiveIsReportedAndDeletesNothingOld)
{
    touch(daily() / "2025-01-01_10-00-00.zip");
    // A password is set but cannot be read here: no unprotected archive.
    POZIOMZABEZPIECZEN().poziom = "ZIP";
    POZIOMZABEZPIECZEN().hasloNieczytelne = true;
    automatycznaArchiwizacja(false, -1);
    EXPECT_EQ(
        ui->texts(MessageKind::Failure),
        std::vector<std::string>{"Wystąpił problem w trakcie tworzenia automatycznej kopii bezpieczeństwa. "
                                 "Kopia nie została utworzona."});
    EXPECT_EQ(names(daily()), std::vector<std::string>{"2025-01-01_10-00-00.zip"});
}

TEST_F(ArchiveTest, PasswordOfTheSecurityLevelProtectsTheArchive)
{
    POZIOMZABEZPIECZEN().poziom = "ZIP";
    POZIOMZABEZPIECZEN().haslo = "tajne";
    automatycznaArchiwizacja(true, 0);
    const std::string archive = (daily() / names(daily())[0]).string();
    zv::testing::TempFolder back("archive-pw");
    EXPECT_FALSE(UNZIP(archive, back.path(), "zle").isComplete());
    EXPECT_TRUE(UNZIP(archive, back.path(), "tajne").isComplete());
}

// ---- Backup and restore ---------------------------------------------------

TEST_F(ArchiveTest, BackupPacksTheDataRootAndRecordsTheDate)
{
    touch(program / "Dane" / "Temp" / "a.tmp");
    auto backup = gui().open<BackUp>();
    ASSERT_NE(backup, nullptr);
    const std::string file = (tmp.fsPath() / "kopia.zip").string();
    ASSERT_TRUE(backup->wykonaj(file));
    EXPECT_FALSE(fs::exists(program / "Dane" / "Temp" / "a.tmp"));
    EXPECT_GT(POLICZPLIKIWZIP(file), 1);
    EXPECT_EQ(opcje->get("ArchiwumOstatnie").asDate(), Date::fromYmd(2025, 3, 14));
}

// A backup into a file that exists (one made earlier the same day) asks
// first: yes replaces it by the new, verified archive, no leaves it byte for
// byte and does nothing else; no file, no question.
TEST_F(ArchiveTest, BackupAsksBeforeReplacingAnExistingFile)
{
    const fs::path file = tmp.fsPath() / "Kopia 2025-03-14.zip";
    const std::string question =
        "Plik " + file.string() + " już istnieje.\r\n\r\nCzy chcesz go zastąpić nową kopią bezpieczeństwa?";
    const struct {
        const char *name;
        bool earlier;  // a file of that name exists
        int answer;    // 1 yes, 2 no
        bool replaced; // a new archive in its place
    } cases[] = {
        {"no-file", false, 2, true},
        {"yes", true, 1, true},
        {"no", true, 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        ui->shown.clear();
        const Date before = Date::fromYmd(2025, 3, 1);
        opcje->set("ArchiwumOstatnie", Value(before));
        touch(program / "Dane" / "Temp" / "a.tmp");
        const std::string earlier = "wcześniejsza kopia";
        if (c.earlier)
            touch(file, earlier);
        ui->answers = {c.answer};
        auto backup = gui().open<BackUp>();
        ASSERT_NE(backup, nullptr);
        EXPECT_EQ(backup->wykonaj(file.string()), c.replaced);
        EXPECT_EQ(ui->texts(MessageKind::Question),
                  c.earlier ? std::vector<std::string>{question} : std::vector<std::string>{});
        EXPECT_TRUE(ui->texts(MessageKind::Failure).empty());
        if (c.replaced) {
            EXPECT_GT(POLICZPLIKIWZIP(file.string()), 1);
            EXPECT_EQ(opcje->get("ArchiwumOstatnie").asDate(), Date::fromYmd(2025, 3, 14));
        } else {
            EXPECT_EQ(read(file), earlier);
            // Nothing else was touched either.
            EXPECT_TRUE(fs::exists(program / "Dane" / "Temp" / "a.tmp"));
            EXPECT_EQ(opcje->get("ArchiwumOstatnie").asDate(), before);
        }
        EXPECT_EQ(names(tmp.fsPath()),
                  (std::vector<std::string>{"Dane", file.filename().string(), "Program"}));
        backup->destroy();
    }

    // A folder of that name: told at once, nothing packed or touched.
    fs::remove(file);
    fs::create_directories(file);
    ui->shown.clear();
    ui->answers = {};
    auto backup = gui().open<BackUp>();
    ASSERT_NE(backup, nullptr);
    EXPECT_FALSE(backup->wykonaj(file.string()));
    EXPECT_EQ(ui->texts(MessageKind::Failure),
              std::vector<std::string>{"Nie udało się wykonać kopii bezpieczeństwa do pliku " +
                                       file.string() + ": wskazana ścieżka jest folderem"});
    EXPECT_TRUE(ui->texts(MessageKind::Question).empty());
    EXPECT_TRUE(fs::exists(program / "Dane" / "Temp" / "a.tmp"));
    backup->destroy();
}

TEST_F(ArchiveTest, BackupRefusedWhileWindowsAreOpen)
{
    auto okno = zv::testing::openMainWindow();
    auto other = zv::testing::openOtherWindow();
    EXPECT_EQ(gui().open<BackUp>(), nullptr);
    EXPECT_EQ(gui().open<BackDown>(), nullptr);
    EXPECT_EQ(ui->texts(MessageKind::Failure),
              (std::vector<std::string>{"Należy zamknąć wszystkie okna, aby wykonać kopię bezpieczeństwa.",
                                        "Należy zamknąć wszystkie okna, aby wykonać przywracanie kopii "
                                        "bezpieczeństwa."}));
}

TEST_F(ArchiveTest, RestoreReplacesTheDataRootAndKeepsItsControlTable)
{
    table(root / "2021");
    table(root / "2025");
    const std::string archived = read(root / "2025" / "WPISY.dbf");
    automatycznaArchiwizacja(true, 0);
    const std::string archive = (daily() / names(daily())[0]).string();

    // After the archive: a new file, a changed one, a document.
    touch(root / "2025" / "WPISY.dbf", "zmienione");
    touch(root / "2025" / "nowy.dbf");
    touch(root / "Dokumenty" / "skan.pdf", "skan");
    ui->answers = {2}; // no safety archive
    auto restore = gui().open<BackDown>();
    ASSERT_NE(restore, nullptr);
    ASSERT_TRUE(restore->przywroc(archive));
    EXPECT_EQ(read(root / "2025" / "WPISY.dbf"), archived);
    EXPECT_FALSE(fs::exists(root / "2025" / "nowy.dbf"));
    EXPECT_EQ(read(root / "Kontrola.dbf"), "kontrola");
    // A daily archive's restore keeps the documents already there.
    EXPECT_EQ(read(root / "Dokumenty" / "skan.pdf"), "skan");
    EXPECT_FALSE(fs::exists(root / AppBackFile::kFileName));
    EXPECT_EQ(globals().find("RokKsiegowy")->asNumber().toInteger(), 2025);
    // The working year was restored: no year was created.
    std::vector<std::string> years;
    for (const auto &e : fs::directory_iterator(root))
        if (e.is_directory() && e.path().filename().string().size() == 4 &&
            std::isdigit(static_cast<unsigned char>(e.path().filename().string()[0])))
            years.push_back(e.path().filename().string());
    std::sort(years.begin(), years.end());
    EXPECT_EQ(years, (std::vector<std::string>{"2021", "2025"}));
    ASSERT_FALSE(ui->texts(MessageKind::Question).empty());
    EXPECT_EQ(ui->texts(MessageKind::Question)[0],
              "Przed przywróceniem kopii bezpieczeństwa zalecane jest utworzenie automatycznej kopii "
              "bezpieczeństwa.\r\n\r\nCzy chcesz teraz wykonać kopię bezpieczeństwa?");
}

TEST_F(ArchiveTest, RestoreOfAnotherYearSwitchesToItsNewestYear)
{
    // An archive of a company with 2019 and 2021 only.
    zv::testing::TempFolder company("archive-company");
    table(company.fsPath() / "2019");
    table(company.fsPath() / "2021");
    const std::string archive = (tmp.fsPath() / "inna.zip").string();
    ASSERT_GT(ZIP(archive, company.path() + "/*.*", "", true), 0);
    auto restore = gui().open<BackDown>();
    restore->lPytajCzyPrzedPrzywroceniemUtworzycKopie = false;
    ASSERT_TRUE(restore->przywroc(archive));
    EXPECT_FALSE(fs::exists(root / "2025"));
    EXPECT_EQ(globals().find("RokKsiegowy")->asNumber().toInteger(), 2021);
    EXPECT_EQ(globals().text("KatalogDanych"), root.string() + "/2021/");
}

TEST_F(ArchiveTest, DamagedOrHostileArchiveLeavesTheDataAlone)
{
    const std::string damaged = (tmp.fsPath() / "zla.zip").string();
    touch(damaged, "to nie jest archiwum");
    // An entry climbing out of the target folder.
    const std::string hostile = (tmp.fsPath() / "wroga.zip").string();
    {
        zv::testing::TempFolder evil("archive-evil");
        touch(evil.fsPath() / "a" / "x.txt", "zly");
        const int rc = std::system(
            ("cd '" + evil.path() + "/a' && zip -q '" + hostile + "' ../a/x.txt >/dev/null 2>&1").c_str());
        ASSERT_EQ(rc, 0);
    }
    for (const std::string &archive : {damaged, hostile, (tmp.fsPath() / "brak.zip").string()}) {
        ui->shown.clear();
        auto restore = gui().open<BackDown>();
        restore->lPytajCzyPrzedPrzywroceniemUtworzycKopie = false;
        EXPECT_FALSE(restore->przywroc(archive)) << archive;
        EXPECT_EQ(read(root / "2025" / "WPISY.dbf"), "wpisy") << archive;
        EXPECT_EQ(ui->texts(MessageKind::Failure).size(), 1u) << archive;
        restore->destroy();
    }
    EXPECT_EQ(fs::directory_iterator(tmp.fsPath()) == fs::directory_iterator(), false);
}

TEST_F(ArchiveTest, CancelledRestoreRunsTheCancelBlock)
{
    auto restore = gui().open<BackDown>();
    int cancelled = 0;
    restore->bAnuluj = [&cancelled] { ++cancelled; };
    restore->anuluj();
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(restore->status(), 0);
}

} // namespace
} // namespace zv::test
