// The database run on a small company in a temporary data root.
#include "database/Indeksowanie.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/db/sql/SqlManager.h"
#include "platform/libs/appframe/Aplikacja.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/libs/appframe/VersionNumber.h"
#include "platform/libs/core/Network.h"
#include "platform/libs/help/Pomoc.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/Archive.h"
#include "platform/services/XmlDocument.h"
#include "platform/ui/Gui.h"

#include "DatabaseTestSupport.h"
#include "support/MainWindow.h"
#include "support/Today.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

namespace zv {
namespace {

namespace fs = std::filesystem;

using test::FakeSql;
using test::Quit;
using test::Recorder;
using test::Steps;

class DatabaseRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui = test::startRecordedSession();
        gui().quit = [](int code) { throw Quit{code}; };
        base = fs::temp_directory_path() /
               ("zv-dbrun-" + std::to_string(::getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(base);
        root = base / "Dane";
        program = base / "Program";
        fs::create_directories(root);
        fs::create_directories(program);
        globals().declare("KatalogKorzenia", root.string() + "/");
        globals().declare("KatalogProgramu", program.string());
        globals().declare("KatalogCore", program.string() + "/Core/ZV/");
        globals().declare("RokKsiegowy", 2025);
        installDictionary(tablePool());
        globals().declare("oApp", std::make_shared<Aplikacja>("2026.5.4.5199"));
    }
    void TearDown() override
    {
        test::endRecordedSession();
        fs::remove_all(base);
    }
    void touch(const fs::path &p, const std::string &content = "x")
    {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    std::string read(const fs::path &p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Creates a catalogue table in "Tabele" and fills it with records.
    Table &openSingle(const std::string &name)
    {
        EXPECT_TRUE(XDLCREATE((root / "Tabele" / name).string(), *XDLTABLE(name)).isOk());
        EXPECT_NE(OTWORZZBIOR(name), -1);
        return *tablePool().table();
    }
    void add(Table &t, std::vector<std::pair<std::string, Value>> values)
    {
        ASSERT_TRUE(RECAPPEND(true));
        for (auto &[f, v] : values)
            ASSERT_TRUE(t.set(f, v).isOk()) << f;
        RECUNLOCK();
    }
    static Value num(const char *text) { return Value(*Decimal::parse(text)); }

    Recorder *ui = nullptr;
    fs::path base, root, program;
};

// ---- Data version ---------------------------------------------------------------

TEST_F(DatabaseRunTest, DataVersionFile)
{
    struct Case {
        const char *name;
        std::optional<std::string> file; // nothing: no file
        bool written;
        std::string after; // the version the file holds afterwards; empty: the file is as it was
        bool asked;
    };
    const Case cases[] = {
        {"missing", std::nullopt, true, "2026.5.4", false},
        {"equal", R"(<?xml version="1.0"?><Wersja wersja="2026.05.04.5199"/>)", false, "2026.05.04.5199",
         false},
        {"older", R"(<?xml version="1.0"?><Wersja wersja="2025.9.1"/>)", true, "2026.5.4", false},
        {"newer", R"(<?xml version="1.0"?><Wersja wersja="2027.1.0"/>)", false, "2027.1.0", true},
        // What does not load is damaged, told, and never written over.
        {"malformed", "<Wersja wersja=", true, "", false},
        {"binary", std::string("\x00\xff\x13\x7f<W", 6), true, "", false},
        {"no attribute", R"(<Wersja/>)", true, "2026.5.4", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui->shown.clear();
        fs::remove(root / "Wersja.xml");
        if (c.file)
            touch(root / "Wersja.xml", *c.file);
        Steps run;
        EXPECT_EQ(run.SprawdzanieWersjiBazyDanych(), c.written);
        const auto failures = ui->texts(MessageKind::Failure);
        if (c.after.empty()) {
            EXPECT_EQ(read(root / "Wersja.xml"), *c.file);
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_TRUE(failures[0].starts_with("Plik wersji danych " + (root / "Wersja.xml").string() +
                                                " jest uszkodzony ("))
                << failures[0];
            EXPECT_NE(failures[0].find("Nie zostanie zmieniony"), std::string::npos) << failures[0];
            continue;
        }
        EXPECT_TRUE(failures.empty());
        auto doc = XmlDocument::loadFile((root / "Wersja.xml").string());
        ASSERT_TRUE(doc.isOk());
        EXPECT_EQ(doc.value().select("/Wersja/@wersja").value_or("?"), c.after);
        auto questions = ui->texts(MessageKind::TimedQuestion);
        EXPECT_EQ(questions.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(questions[0], newerDataQuestion("2026.5.4", "2027.1.0"));
        }
    }
}

TEST_F(DatabaseRunTest, NewerDataAndUpdateAcceptedStopsTheProgram)
{
    touch(root / "Wersja.xml", R"(<Wersja wersja="2027.1.0"/>)");
    ui->answers = {1};
    Steps run;
    EXPECT_THROW(run.SprawdzanieWersjiBazyDanych(), Quit);
    // The update: the maker's site, where the new version is.
    EXPECT_EQ(ui->documents, std::vector<std::string>{kAdresStrony});
    EXPECT_EQ(ui->texts(MessageKind::Fatal), std::vector<std::string>{"Zatrzymano program"});
    EXPECT_NE(read(root / "Wersja.xml").find("2027.1.0"), std::string::npos);
}

TEST(VersionNumber, NormalFormAndOrder)
{
    EXPECT_EQ(normalizujNumerWersji("2026.05.04.5199"), "2026.5.4");
    EXPECT_EQ(normalizujNumerWersji("2026.5"), "2026.5.0");
    EXPECT_EQ(normalizujNumerWersji(""), "0.0.0");
    EXPECT_TRUE(nowszyNumerWersji("2026.5.4", "2026.10.0"));
    EXPECT_FALSE(nowszyNumerWersji("2026.10.0", "2026.5.4"));
    EXPECT_FALSE(nowszyNumerWersji("2026.5.4", "2026.5.4"));
}

// ---- Deletion scope ----------------------------------------------------------------

TEST_F(DatabaseRunTest, IndexFilesGoOnlyFromTheNamedFolders)
{
    const fs::path index = base / "EngineIndexes";
    const std::vector<fs::path> gone = {
        root / "2024" / "FIRMA.NTX",
        root / "2024" / "ST-01" / "SRODKI.cdx",
        root / "Tabele" / "WSPLAC.CDX",
        root / "Tabele" / "x" / "A.ntx",
        root / "ROOT.NTX",
        root / "Dokumenty" / "faktury" / "TEMP-1.pdf",
    };
    const std::vector<fs::path> kept = {
        root / "2023" / "FIRMA.NTX",       // a year without data
        root / "Inne" / "C.ntx",           // another folder of the root
        root / "Dokumenty" / "D.ntx",      // the documents folder
        root / "Dokumenty" / "TEMP-2.pdf", // directly in the documents folder
        root / "2024" / "FIRMA.dbf",       // a data file
        root / "2024" / "notatki.ntxt",    // not an index extension
        base / "Outside" / "E.ntx",        // reached only through a link
        index / "sub" / "B.ntx",           // outside the data root
    };
    for (const auto &p : gone)
        touch(p);
    for (const auto &p : kept)
        touch(p);
    fs::create_directory_symlink(base / "Outside", root / "2024" / "link");
    Steps run;
    run.aLata = {2024};
    run.UsuwaniePlikowIndeksowych();
    for (const auto &p : gone)
        EXPECT_FALSE(fs::exists(p)) << p;
    for (const auto &p : kept)
        EXPECT_TRUE(fs::exists(p)) << p;
}

TEST_F(DatabaseRunTest, TemporaryFilesAndOldInstallers)
{
    touch(program / "Dane" / "Temp" / "a.tmp");
    touch(program / "Dane" / "Temp" / "sub" / "b.txt");
    touch(root / "2024" / "x.TMP");
    touch(root / "2024" / "StopkaFaktury.txt", " ");
    touch(root / "2025" / "StopkaFaktury.txt", "Dziękujemy");
    touch(root / "2024" / "notes.txt", " ");
    touch(program / "Uaktualnienie" / "setup.exe");
    Steps run;
    run.OczyszczaniePlikowTymczasowych();
    EXPECT_FALSE(fs::exists(program / "Dane" / "Temp" / "a.tmp"));
    EXPECT_TRUE(fs::exists(program / "Dane" / "Temp" / "sub" / "b.txt"));
    EXPECT_FALSE(fs::exists(root / "2024" / "x.TMP"));
    EXPECT_FALSE(fs::exists(root / "2024" / "StopkaFaktury.txt"));
    EXPECT_TRUE(fs::exists(root / "2025" / "StopkaFaktury.txt"));
    EXPECT_TRUE(fs::exists(root / "2024" / "notes.txt"));

    run.UsuwaniePlikowUaktualnien(); // created today: stays
    EXPECT_TRUE(fs::exists(program / "Uaktualnienie" / "setup.exe"));
    const Date now = today();
    {
        zv::testing::FixedToday later(now.addDays(365));
        run.UsuwaniePlikowUaktualnien(); // exactly 365 days: stays
    }
    EXPECT_TRUE(fs::exists(program / "Uaktualnienie" / "setup.exe"));
    zv::testing::FixedToday later(now.addDays(366));
    run.UsuwaniePlikowUaktualnien();
    EXPECT_FALSE(fs::exists(program / "Uaktualnienie" / "setup.exe"));
}

// ---- Conversions -------------------------------------------------------------------

TEST_F(DatabaseRunTest, FootersMappingAndFixedAssetArchives)
{
    touch(root / "2024" / "StopkaFaktury.dat", "nowa");
    touch(root / "2024" / "StopkaFaktury.txt", "stara");
    touch(root / "2024" / "StopkaWZ.dat", "wz");
    touch(program / "Core" / "ZV" / "Ustawienia" / "Mapowanie.ini", "[szablon]");

    // A January archive under its old name, an empty May archive and a
    // user's own archive in a year folder of that period.
    touch(base / "src" / "SRODKI.dbf", "dane");
    touch(base / "src" / "SRODKI.ntx", "i");
    fs::create_directories(root / "2010");
    ASSERT_GT(
        ZIP((root / "2010" / "$rodkiTrwale-01.zip").string(), (base / "src" / "*.*").string(), {}, true), 0);
    touch(root / "2010" / "ST-05.zip", "");
    touch(root / "2010" / "moje.zip", "PK");
    touch(root / "2010" / "ST-07.zip", "not an archive");

    Steps run;
    run.aLata = {2010, 2024};
    run.KopiowanieMapowania();
    EXPECT_EQ(read(root / "Mapowanie.ini"), "[szablon]");
    touch(root / "Mapowanie.ini", "[firma]");
    run.KopiowanieMapowania(); // the company's own file stays
    EXPECT_EQ(read(root / "Mapowanie.ini"), "[firma]");

    EXPECT_TRUE(run.KonwersjaStopek());
    EXPECT_EQ(read(root / "2024" / "StopkaFaktury.txt"), "nowa");
    EXPECT_FALSE(fs::exists(root / "2024" / "StopkaFaktury.dat"));
    EXPECT_EQ(read(root / "2024" / "StopkaWZ.txt"), "wz");
    EXPECT_FALSE(run.KonwersjaStopek());

    run.PrzenoszenieTabel();
    EXPECT_EQ(read(root / "2010" / "ST-01" / "SRODKI.dbf"), "dane");
    EXPECT_FALSE(fs::exists(root / "2010" / "ST-01" / "SRODKI.ntx"));
    EXPECT_FALSE(fs::exists(root / "2010" / "ST-01.zip"));
    EXPECT_FALSE(fs::exists(root / "2010" / "$rodkiTrwale-01.zip"));
    EXPECT_FALSE(fs::exists(root / "2010" / "ST-05.zip"));
    EXPECT_FALSE(fs::exists(root / "2010" / "ST-05"));
    EXPECT_TRUE(fs::exists(root / "2010" / "moje.zip"));
    // An archive that does not unpack is kept, not lost.
    EXPECT_TRUE(fs::exists(root / "2010" / "ST-07.zip"));
}

// ---- Structure update -----------------------------------------------------------------

TEST_F(DatabaseRunTest, StructureUpdateKeepsTheDataOfAnOlderTable)
{
    FieldList old = {FieldDef{"ROK", FieldType::Numeric, 4, 0}, FieldDef{"MIESIAC", FieldType::Numeric, 2, 0},
                     FieldDef{"PODSTAWA_Z", FieldType::Numeric, 10, 2}};
    fs::create_directories(root / "Tabele");
    {
        auto t = Table::create((root / "Tabele" / "WSPLAC.dbf").string(), old);
        ASSERT_TRUE(t.isOk());
        Table &tb = *t.value();
        for (int m = 1; m <= 3; ++m) {
            ASSERT_TRUE(tb.append().isOk());
            ASSERT_TRUE(tb.set("ROK", Value(2024)).isOk());
            ASSERT_TRUE(tb.set("MIESIAC", Value(m)).isOk());
            ASSERT_TRUE(tb.set("PODSTAWA_Z", num("4000.50")).isOk());
        }
        ASSERT_TRUE(tb.close().isOk());
    }
    Steps run;
    run.aLata = {2024};
    run.UaktualnienieStrukturyBazyDanych();
    ASSERT_NE(OTWORZZBIOR("WSPLAC"), -1);
    Table &t = *tablePool().table();
    EXPECT_GE(t.fieldIndex("WYPADKOWEW"), 0);
    EXPECT_EQ(t.recordCount(), 3u);
    ASSERT_TRUE(t.goTop().isOk());
    EXPECT_EQ(t.get("PODSTAWA_Z").asNumber(), *Decimal::parse("4000.50"));
    // Per-year tables of the year with data are created too.
    EXPECT_TRUE(fs::exists(root / "2024" / "FIRMA.dbf") || fs::exists(root / "2024" / "FIRMA.DBF"));
}

// ---- Whole runs ----------------------------------------------------------------------

// A company with two years, index files from the last session and a trace.
class RunModesTest : public DatabaseRunTest {
protected:
    void SetUp() override
    {
        DatabaseRunTest::SetUp();
        fs::create_directories(root / "2024");
        fs::create_directories(root / "2025");
        touch(root / "2025" / "FIRMA.NTX");
        Diagnostyka::instance()->wlaczona = true;
    }
    // The daily archives of the program folder.
    std::size_t dailyArchives() const
    {
        std::size_t n = 0;
        if (fs::exists(program / "Archiwum"))
            for (const auto &e : fs::recursive_directory_iterator(program / "Archiwum"))
                n += e.is_regular_file() && e.path().parent_path().filename() == "Dzienne" ? 1 : 0;
        return n;
    }
    // The settlements library's payment class: counts what it is asked to fill.
    class Payments : public Object {
    public:
        explicit Payments(int &fills) : m_fills(fills) {}
        static const ClassInfo &info()
        {
            static const ClassInfo k = ClassBuilder<Payments>("Zaplata")
                                           .method("uzupelnijUID",
                                                   [](Payments &self, const Args &) {
                                                       ++self.m_fills;
                                                       return Value();
                                                   })
                                           .build();
            return k;
        }
        const ClassInfo &classInfo() const override { return info(); }

    private:
        int &m_fills;
    };
    std::vector<std::string> stepLines()
    {
        std::vector<std::string> out;
        for (const std::string &l : Diagnostyka::instance()->lines())
            if (l.rfind("* ", 0) == 0)
                out.push_back(l);
        return out;
    }
};

TEST_F(RunModesTest, NormalRun)
{
    Indeksowanie run;
    EXPECT_EQ(run.aLata, (std::vector<int>{2024, 2025}));
    EXPECT_EQ(run.aLataIndeksowane, std::vector<int>{2025});
    EXPECT_EQ(run.nLata, 2);
    EXPECT_TRUE(fs::exists(root / "Wersja.xml"));
    EXPECT_FALSE(fs::exists(root / "2025" / "FIRMA.NTX"));
    EXPECT_TRUE(fs::exists(root / "Tabele" / "WSPLAC.dbf") || fs::exists(root / "Tabele" / "WSPLAC.DBF"));
    const std::vector<std::string> steps = {
        "* UzupelnianieSkladekZUS",  "* UzupelnianieSkladekSrodkowTrwalych",
        "* UzupelnianieStawekZa1Km", "* UzupelnianieSkaliPodatkowej",
        "* UzupelnianieUIDZaplat",   "* UzupelnianieSQL"};
    EXPECT_EQ(stepLines(), steps);
    EXPECT_EQ(tablePool().openCount(), 0);
    EXPECT_EQ(run.opis(), "Uzupełnianie identyfikatorów zapłat");
}

// The table files opened under the watched folders while `work` runs, each
// with how often, as the kernel reports them (inotify): what the run opens,
// seen from outside, with nothing in the code under test replaced.
std::map<std::string, int> tableFilesOpened(const std::vector<fs::path> &folders,
                                            const std::function<void()> &work)
{
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    std::map<int, std::string> byDescriptor;
    for (const fs::path &folder : folders)
        byDescriptor[::inotify_add_watch(watch, folder.c_str(), IN_OPEN)] = folder.filename().string();
    work();
    std::map<std::string, int> opened;
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char *p = buffer; p < buffer + n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(p);
            p += sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW)
                ADD_FAILURE() << "inotify queue overflowed";
            const std::string name = event->len ? event->name : "";
            const std::string ext = name.size() > 4 ? text::lower(name.substr(name.size() - 4)) : "";
            if (ext == ".dbf" || ext == ".dbt" || ext == ".fpt")
                ++opened[byDescriptor[event->wd] + "/" + name];
        }
    }
    ::close(watch);
    return opened;
}

TEST_F(RunModesTest, RunWithNothingToDoOpensEachTableFileOnce)
{
    // Month folders: one in another letter case, holding a table of an older
    // layout (a field short), which the run still finds and updates.
    const TableDef &assets = *XDLTABLE("SRODKI");
    ASSERT_TRUE(XDLCREATE((root / "2025" / "ST-03" / "SRODKI").string(), assets).isOk());
    FieldList older = assets.fields;
    older.pop_back();
    fs::create_directories(root / "2025" / "st-05");
    {
        auto made = Table::create((root / "2025" / "st-05" / "SRODKI.dbf").string(), older);
        ASSERT_TRUE(made.isOk());
        ASSERT_TRUE((*made)->close().isOk());
    }
    {
        Indeksowanie first;
    }
    {
        auto updated = Table::open((root / "2025" / "st-05" / "SRODKI.dbf").string());
        ASSERT_TRUE(updated.isOk());
        EXPECT_EQ((*updated)->fieldCount(), int(assets.fields.size()));
    }
    // The folders' listings are not kept while they may still change
    // within their time stamps' granularity: as users start, a while later.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));

    const std::vector<fs::path> folders = {root / "2024", root / "2025", root / "2025" / "ST-03",
                                           root / "2025" / "st-05", root / "Tabele"};
    const std::map<std::string, int> opened = tableFilesOpened(folders, [] { Indeksowanie again; });
    ASSERT_FALSE(opened.empty());
    // Every table of the years and the month folders: once, by the check
    // of its layout. The reference tables in "Tabele": by the check and by
    // their completion from the built-in rows, which holds its own section.
    for (const auto &[file, count] : opened) {
        const bool reference = file.starts_with("Tabele/");
        EXPECT_LE(count, reference ? 2 : 1) << file;
    }
    for (const char *file : {"2024/FIRMA.dbf", "2025/FIRMA.dbf", "ST-03/SRODKI.dbf", "st-05/SRODKI.dbf",
                             "2025/KEDU.dbf", "2025/KEDU.dbt", "Tabele/WSPLAC.dbf"})
        EXPECT_TRUE(opened.contains(file)) << file;
}

TEST_F(RunModesTest, QuickAndNetworkRunsLeaveFilesAndVersionAlone)
{
    struct Case {
        const char *name;
        bool quick, network;
    };
    for (const Case &c : {Case{"quick", true, false}, Case{"network", false, true}}) {
        SCOPED_TRACE(c.name);
        Diagnostyka::instance()->wlaczona = true;
        SIEC().wersjaSieciowa = c.network;
        // The settlements library fills the missing payment identifiers.
        int fills = 0;
        publicNames().addClass(
            "ZAPLATA", [](const Args &) -> ObjectRef { return nullptr; }, std::make_shared<Payments>(fills));
        Indeksowanie run(Value(), true, true, c.quick);
        EXPECT_FALSE(fs::exists(root / "Wersja.xml"));
        EXPECT_TRUE(fs::exists(root / "2025" / "FIRMA.NTX"));
        EXPECT_EQ(fills, 1);
        // The completion steps run without the SQL repairs.
        const std::vector<std::string> lines = stepLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "* UzupelnianieSQL"), 0);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "* UzupelnianieUIDZaplat"), 1);
        // The exit run does nothing in the network edition.
        Deindeksowanie exitRun;
        EXPECT_EQ(fs::exists(root / "2025" / "FIRMA.NTX"), c.network);
        touch(root / "2025" / "FIRMA.NTX");
        resetNetworkServices();
        resetSession();
        globals().declare("KatalogKorzenia", root.string() + "/");
        globals().declare("KatalogProgramu", program.string());
        globals().declare("RokKsiegowy", 2025);
        installDictionary(tablePool());
    }
}

TEST_F(RunModesTest, ChosenYearsAndNoYears)
{
    Indeksowanie one(Value(2024));
    EXPECT_EQ(one.aLataIndeksowane, std::vector<int>{2024});
    EXPECT_EQ(one.aLata, (std::vector<int>{2024, 2025}));
    Indeksowanie list(Value(Array{Value(2024), Value(2025)}));
    EXPECT_EQ(list.aLataIndeksowane, (std::vector<int>{2024, 2025}));
    // A data root without any year.
    fs::create_directories(base / "Pusty");
    globals().set("KatalogKorzenia", (base / "Pusty").string() + "/");
    Indeksowanie none;
    EXPECT_TRUE(none.aLata.empty());
    EXPECT_TRUE(none.aLataIndeksowane.empty());
}

TEST_F(RunModesTest, ExitRunArchiveAndQuestion)
{
    struct Case {
        const char *name;
        bool atEnd, automatic, forced;
        int exitCode;
        int archives;
        bool asked;
        bool noYears = false; // a data root without any year of company data
    };
    const Case cases[] = {
        {"archive off, forced", false, true, true, 0, 0, false},
        {"automatic", true, true, false, 0, 1, false},
        {"automatic, exit code 1", true, true, false, 1, 0, false},
        {"forced", true, false, true, 0, 1, false},
        {"asked", true, false, false, 0, 0, true},
        // Nothing sound to back up: no question, no archive.
        {"asked, exit code 1", true, false, false, 1, 0, false},
        {"asked, no company data", true, false, false, 0, 0, false, true},
        {"automatic, no company data", true, true, false, 0, 0, false, true},
        {"forced, no company data", true, false, true, 0, 0, false, true},
    };
    touch(root / "2025" / "KPIR.dbf"); // something for the archives to hold
    fs::create_directories(base / "Pusty");
    touch(base / "Pusty" / "Kontrola.dbf");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui->shown.clear();
        globals().set("KatalogKorzenia", (c.noYears ? base / "Pusty" : root).string() + "/");
        touch(root / "2025" / "FIRMA.NTX");
        auto opcje = std::make_shared<Opcje>();
        opcje->setLogical("ArchiwumNaKoncu", c.atEnd);
        opcje->setLogical("ArchiwumAutomatyczne", c.automatic);
        globals().declare("Opcje", opcje);
        // Archives of one second share their name: each case counts its own.
        fs::remove_all(program / "Archiwum");
        const std::size_t before = dailyArchives();
        // The exit run as the exit procedure runs it, for an ending with
        // this exit code.
        resetQuitState();
        setExitProcedure([&c](int) { Deindeksowanie run(c.forced); });
        setProcessEnd([](int code) { throw Quit{code}; });
        EXPECT_THROW(APPQUIT(c.exitCode), Quit);
        const std::size_t archives = dailyArchives() - before;
        EXPECT_EQ(fs::exists(root / "2025" / "FIRMA.NTX"), c.noYears);
        EXPECT_EQ(archives, static_cast<std::size_t>(c.archives));
        auto questions = ui->texts(MessageKind::Question);
        EXPECT_EQ(questions.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(questions[0], "Nie można ustalić kiedy było wykonywane ostatnie archiwum.\r\n\r\n"
                                    "Czy chcesz teraz wykonać kopię bezpieczeństwa?");
        }
    }
    EXPECT_EQ(exitBackupQuestion(Value(Date::fromYmd(2026, 3, 5))).substr(0, 51),
              "Ostatnie archiwum było wykonane w dniu 05.03.2026.");
}

TEST_F(RunModesTest, IndeksujAsksWhenWindowsAreOpen)
{
    registerDatabasePublicNames(publicNames());
    auto okno = zv::testing::openMainWindow();
    const std::vector<std::shared_ptr<Window>> others = {zv::testing::openOtherWindow(),
                                                         zv::testing::openOtherWindow()};
    auto closed = [&others] {
        return std::count_if(others.begin(), others.end(), [](const auto &w) { return w->isDestroyed(); });
    };
    auto indeksowanie = publicNames().classObject("INDEKSOWANIE");
    ASSERT_NE(indeksowanie, nullptr);
    ui->answers = {2};
    EXPECT_TRUE(indeksowanie->send("Indeksuj", {Value(), Value(false)}).isNil());
    EXPECT_EQ(closed(), 0);
    EXPECT_FALSE(fs::exists(root / "Wersja.xml"));
    ui->answers = {1};
    Value made = indeksowanie->send("Indeksuj", {Value(2024), Value(false)});
    ASSERT_TRUE(made.isObject());
    EXPECT_EQ(closed(), 2);
    EXPECT_EQ(
        ui->texts(MessageKind::Question).front(),
        "Należy zamknąć wszystkie okna, aby dokonać indeksowania bazy danych. Czy chcesz to zrobić teraz?");
    EXPECT_TRUE(publicNames().isClass("Deindeksowanie"));
}

} // namespace
} // namespace zv
