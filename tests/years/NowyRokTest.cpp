#include "years/NowyRok.h"
#include "YearsFixture.h"
#include "company/EdycjaFirmy.h"

#include "platform/db/SekcjaSieciowa.h"
#include "platform/libs/basics/Ryczalt.h"
#include "platform/libs/basics/YearInCreation.h"
#include "platform/libs/core/fields/PoleNipu.h"
#include "platform/libs/core/fields/PoleUrzeduSkarbowego.h"
#include "platform/os/FaultInjection.h"
#include "platform/os/File.h"
#include "platform/os/FileJournal.h"
#include "platform/runtime/Text.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZwijane.h"
#include "support/FileJournal.h"
#include "support/Workstations.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include <sys/wait.h>

namespace zv::test {

namespace {

Value D(int y, int m, int d)
{
    return Value(Date::fromYmd(y, m, d));
}
Value N(long long n)
{
    return Value(Decimal(n));
}
Value T(std::string s)
{
    return Value(std::move(s));
}

} // namespace

class NowyRokTest : public YearsTest {
protected:
    // What a made year leaves behind: the database run's version file, the
    // options saved with the new working year, the company editor open in
    // the mode asked for.
    void expectMade(const NowyRok &nowy, const char *editorTitle, bool newCompany)
    {
        EXPECT_TRUE(fs::exists(root / "Wersja.xml"));
        EXPECT_EQ(savedYear(), nowy.Rok);
        auto *editor = dynamic_cast<EdycjaFirmy *>(nowy.oOkno.get());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->title(), editorTitle);
        EXPECT_EQ(editor->nowaFirma(), newCompany);
        EXPECT_EQ(editor->nowyRok(), !newCompany);
    }

    // The new company's form filled in.
    static void fillNewCompany(EdycjaFirmy &editor)
    {
        editor.pole<PoleTekstowe>(1)->ustawDana("Nowa");
        editor.pole<PoleTekstowe>(2)->ustawDana("Nowa Firma");
        editor.pole<PoleNipu>(3)->ustawDana("1234563218", "");
        editor.pole<PoleTekstowe>(4)->ustawDana("123456785");
        editor.pole<PoleUrzeduSkarbowego>(5)->ustawDana("URZĄD SKARBOWY W PUŁTUSKU");
        editor.pole<PoleZwijane>(23)->ustawDana(Value("F"));
    }

    // The new company's form filled in and saved: the year is whole.
    static bool saveNewCompany(const NowyRok &nowy)
    {
        auto *editor = dynamic_cast<EdycjaFirmy *>(nowy.oOkno.get());
        if (!editor)
            return false;
        fillNewCompany(*editor);
        editor->zatwierdz();
        return editor->status() == 0;
    }

    // A base year 2025 with a company, partners, accounts, stock-taking and vehicles.
    void baseYear2025()
    {
        const fs::path y = root / "2025";
        addRecords(y / "FIRMA", "FIRMA",
                   {{{"NAZWASKR", T("Firma")},
                     {"M_KAS", T("FFFFFFFFFFFT")},
                     {"M_KASR", T("TTTTTTTTTTTF")},
                     {"ZAWIESZONA", T("NNNNNNNNNNNT")},
                     {"WVAT12", T("TTTTTTTTTTTT")},
                     {"DATA_R_DZ", D(2020, 5, 4)},
                     {"PNS2022", Value(true)},
                     {"RYCZALT", Value(true)},
                     {"WVAT", Value(true)},
                     {"SP_ZWOL", T("T")},
                     {"WSP_SPVPPS", T("N")},
                     {"WSP_SPVAT", N(40)},
                     {"WSP_SPVATA", N(100)}}});
        addRecords(
            y / "WSPOLNIK", "WSPOLNIK",
            {{{"NAZWISKO", T("Kowal")},
              {"PESEL", T("80010112345")},
              {"KOD_T_UB", T("051000")},
              {"UDZIAL11", N(50)},
              {"UDZIAL12", N(50)},
              {"ZMIANA12", T("10=55;20=60")},
              {"C1905", N(7)},
              {"D2ZD12", N(9)},
              {"NAUDZ03E", N(3)},
              {"D1NAZWA", T("Druga działalność")},
              {"WAKACJEZUS", T("TNNNNNNNNNNN")},
              {"OKR_ZWOL", T("<okresy/>")},
              {"PNS2022", Value(true)},
              {"PIT5L", N(3)},
              {"DRA_NPPZR", Value(true)},
              {"DRA_PPR", N(12)}},
             {{"NAZWISKO", T("Nowak")}, {"PESEL", T("90020254321")}, {"UDZIAL12", N(50)}, {"PIT5L", N(2)}}});
        addRecords(y / "KONTA", "KONTA",
                   {{{"KONTO", T("700")}, {"KSIEGA", N(STAWKARYCZALTUCOMBODOBAZA(1))}},
                    {{"KONTO", T("701")}, {"KSIEGA", N(STAWKARYCZALTUCOMBODOBAZA(2))}}});
        std::vector<Record> stock(13);
        stock[12] = {{"WARTOSC", N(1234)}, {"PODLEGA", Value(true)}, {"MIESIAC", N(12)}};
        addRecords(y / "INWENT", "INWENT", stock);
        addRecords(
            y / "PRZEJAZEW", "PRZEJAZEW",
            {{{"NR_EW", T("1")}, {"RODZAJ", N(1)}, {"LICZNIK_S", N(1000)}},
             {{"NR_EW", T("2")}, {"RODZAJ", N(1)}, {"LICZNIK_S", N(500)}},
             {{"NR_EW", T("3")}, {"RODZAJ", N(2)}, {"LICZNIK_S", N(700)}},
             {{"NR_EW", T("4")}, {"RODZAJ", N(1)}, {"LICZNIK_S", N(100)}, {"ZAKONCZ", D(2025, 6, 1)}}});
        // The trips of vehicle 1 lie out of date order: the year ends with
        // the reading of the latest one, not of the one stored last.
        addRecords(y / "PRZEJAZ", "PRZEJAZ",
                   {{{"NR_EW", T("1")}, {"DATA", D(2025, 9, 1)}, {"LICZNIK_K", N(2500)}},
                    {{"NR_EW", T("1")}, {"DATA", D(2025, 3, 1)}, {"LICZNIK_K", N(1500)}},
                    {{"NR_EW", T("11")}, {"DATA", D(2025, 12, 1)}, {"LICZNIK_K", N(9999)}}});
        std::ofstream(y / "Logo.dat") << "logo";
    }
};

TEST_F(NowyRokTest, ProposesTheYearAfterTheWorkingOne)
{
    NowyRok nowy;
    EXPECT_EQ(nowy.Rok, 2026);
    EXPECT_FALSE(nowy.RokPoprzedni);
}

TEST_F(NowyRokTest, AnExistingYearIsRefusedAndBecomesTheWorkingYear)
{
    HeadlessFrontEnd &run = script("");
    addRecords(root / "2024" / "FIRMA", "FIRMA", {{{"ROK", N(2024)}, {"NAZWAPELNA", T("Firma 2024")}}});
    NowyRok nowy;
    nowy.Rok = 2024;
    EXPECT_FALSE(nowy.utworz());
    EXPECT_EQ(run.transcript().back(), "NIEPOWODZENIE: Dane dla roku 2024 już istnieją");
    EXPECT_EQ(globals().integer("RokKsiegowy"), 2024);
    EXPECT_EQ(globals().integer("MiesiacKsiegowy"), 1);
    // The company of that year was reopened.
    EXPECT_EQ(globals().text("FirmaPelna"), "Firma 2024");
    EXPECT_FALSE(fs::exists(root / "Tabele" / "ROK.dbf"));
}

TEST_F(NowyRokTest, WorkstationsCreatingOneYearTogetherMakeItOnce)
{
    // The workstation that makes the year goes on to the company editor and
    // saves it; the others find the year being made or made.
    HeadlessFrontEnd &run = script("window \"Tworzenie nowej firmy\"\npress \"Pomiń\"\n");
    std::vector<int> results = zv::testing::runTogether(4, [&] {
        NowyRok nowy;
        if (nowy.utworz())
            return saveNewCompany(nowy) ? 0 : 3;
        const std::string &told = run.transcript().back();
        return told == "NIEPOWODZENIE: Dane dla roku 2026 już istnieją" ||
                       told == "NIEPOWODZENIE: Inny użytkownik zmienia teraz rok księgowy. Spróbuj ponownie "
                               "później."
                   ? 1
                   : 2;
    });
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(records(root / "Tabele" / "ROK").size(), 1u);
    EXPECT_EQ(records(root / "2026" / "INWENT").size(), 1u);
    EXPECT_FALSE(isYearInCreation((root / "2026").string()));
}

// A year whose creator died before it was whole is made again, under its
// lock: what the dead creator left goes first.
TEST_F(NowyRokTest, AYearLeftHalfMadeIsMadeAgain)
{
    script("window \"Tworzenie nowej firmy\"\npress \"Pomiń\"\n");
    const fs::path year = root / "2026";
    fs::create_directories(year);
    std::ofstream(year / kYearInCreationMark) << "x";
    std::ofstream(year / "FIRMA.dbf") << "half-written";
    NowyRok nowy;
    ASSERT_TRUE(nowy.utworz());
    EXPECT_TRUE(makingYear(year.string()));
    EXPECT_TRUE(records(year / "FIRMA").empty());
    ASSERT_TRUE(saveNewCompany(nowy));
    EXPECT_FALSE(isYearInCreation(year.string()));
    EXPECT_EQ(records(year / "FIRMA").size(), 1u);
}

// A year whose creation lock another workstation holds, or a sections
// file that cannot be used at all, refuses the creation before anything is
// made, each with its own reason.
TEST_F(NowyRokTest, ACreationThatCannotTakeItsLocksIsRefusedWithItsReason)
{
    const fs::path sections = root / "Sekcje.lck";
    const struct Case {
        const char *what;
        bool sectionsFolder; // else the year's lock is held elsewhere
        std::string told;
    } cases[] = {
        {"the year's lock held elsewhere", false,
         "NIEPOWODZENIE: Inny użytkownik zmienia teraz rok księgowy. Spróbuj ponownie później."},
        {"the sections file a folder", true,
         "NIEPOWODZENIE: Nie można utworzyć danych dla roku 2026: " + sections.string() +
             ": nie można otworzyć pliku: wskazana ścieżka jest folderem"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessFrontEnd &run = script("");
        std::optional<os::File> elsewhere;
        if (c.sectionsFolder) {
            fs::create_directories(sections);
        } else {
            // Another workstation's handle on the sections file.
            auto file = os::File::open(sections.string(), os::OpenMode::CreateOrOpen);
            ASSERT_TRUE(file.isOk());
            ASSERT_TRUE(file->lock(SEKCJASIECIOWA::kYearLocks + 2026, 1, os::LockKind::Exclusive).isOk());
            elsewhere = std::move(*file);
        }
        NowyRok nowy;
        EXPECT_FALSE(nowy.utworz());
        EXPECT_EQ(run.transcript().back(), c.told);
        EXPECT_FALSE(fs::exists(root / "2026"));
        EXPECT_EQ(globals().integer("RokKsiegowy"), 2025);
        elsewhere.reset();
        fs::remove_all(sections);
    }
}

TEST_F(NowyRokTest, WithoutABaseYearEveryYearTableStartsEmpty)
{
    // The new company's editor offers its quick start first.
    script("window \"Tworzenie nowej firmy\"\npress \"Pomiń\"\n");
    NowyRok nowy;
    ASSERT_TRUE(nowy.utworz());
    for (const TableDef &def : XDLTABLES()) {
        if (def.isSingleTable() || def.isTemporaryTable())
            continue;
        EXPECT_TRUE(fs::exists(root / "2026" / (def.name + ".dbf"))) << def.name;
    }
    EXPECT_TRUE(records(root / "2026" / "FIRMA").empty());
    // The stock-taking table has its opening record.
    auto stock = records(root / "2026" / "INWENT");
    ASSERT_EQ(stock.size(), 1u);
    EXPECT_TRUE(logical(stock[0]["PIERWSZA"]));
    // The year's record with its scale.
    auto years = records(root / "Tabele" / "ROK");
    ASSERT_EQ(years.size(), 1u);
    EXPECT_EQ(number(years[0]["ROK_KS"]), Decimal(2026));
    EXPECT_EQ(number(years[0]["PROG_POD1"]), Decimal(120000));
    expectMade(nowy, "Tworzenie nowej firmy", true);
    EXPECT_EQ(globals().text("KatalogDanych"), root.string() + "/2026/");
}

// A new company's year is whole only once its company record is saved: until
// then it keeps the mark that has a start after a crash remove it. A save
// whose mark's removal does not reach the disk is reported, the form stays
// open, and saving again finishes the year.
TEST_F(NowyRokTest, ANewCompanysYearIsMarkedUntilItsCompanyIsSaved)
{
    const struct Case {
        const char *what;
        bool failedSync; // the year folder's last, after the mark's removal
    } cases[] = {
        {"saved", false},
        {"the mark's removal not synced", true},
    };
    // Which sync of a save is the year folder's last, as the first save
    // (the same steps, another year) records it.
    int markSync = 0;
    long year = 2026;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessFrontEnd &run = script("window \"Tworzenie nowej firmy\"\npress \"Pomiń\"\n");
        NowyRok nowy;
        nowy.Rok = year;
        ASSERT_TRUE(nowy.utworz());
        const fs::path folder = root / std::to_string(year++);
        EXPECT_TRUE(isYearInCreation(folder.string()));
        // Its creation lock stays held with the form open.
        EXPECT_TRUE(makingYear(folder.string()));
        auto *editor = dynamic_cast<EdycjaFirmy *>(nowy.oOkno.get());
        ASSERT_NE(editor, nullptr);
        fillNewCompany(*editor);
        if (c.failedSync) {
            ASSERT_GT(markSync, 0);
            os::failNthOperation(os::FaultPoint::Sync, markSync);
            editor->zatwierdz();
            os::clearFaults();
            EXPECT_EQ(editor->status(), 1);
            const std::string &told = run.transcript().back();
            EXPECT_TRUE(
                told.starts_with("NIEPOWODZENIE: Nie udało się zapisać zmian") &&
                told.ends_with(": nie można utrwalić zmian folderu na dysku: błąd odczytu lub zapisu dysku"))
                << told;
        }
        // Saved, or saved again after the failure.
        const std::string record = (root / "zmiany").string();
        os::recordFileChanges(record);
        editor->zatwierdz();
        os::recordFileChanges({});
        if (!c.failedSync) {
            int syncs = 0;
            for (const zv::testing::FileChange &change : zv::testing::readFileJournal(record)) {
                syncs += change.op == "sync" || change.op == "syncfolder";
                if (change.op == "syncfolder" && change.path == folder.string())
                    markSync = syncs;
            }
        }
        fs::remove(record);
        EXPECT_EQ(editor->status(), 0) << run.transcript().back();
        EXPECT_FALSE(isYearInCreation(folder.string()));
        EXPECT_FALSE(makingYear(folder.string()));
        auto firma = records(folder / "FIRMA");
        ASSERT_EQ(firma.size(), 1u);
        EXPECT_EQ(zv::text::trim(text(firma[0]["NAZWAPELNA"])), "Nowa Firma");
        PULAZBIOROW::zamknijWszystkie();
    }
}

// Without its form a new company's year could never be made whole: a form
// that does not open takes the year away again.
TEST_F(NowyRokTest, ANewCompanysYearWhoseFormDoesNotOpenIsRemoved)
{
    HeadlessFrontEnd &run = script("answer no\n");
    openWindows(1); // the editor asks to close them; the user declines
    NowyRok nowy;
    EXPECT_FALSE(nowy.utworz());
    EXPECT_EQ(nowy.oOkno, nullptr);
    EXPECT_EQ(run.transcript().back(),
              "NIEPOWODZENIE: Nie można utworzyć danych dla roku 2026: nie otwarto okna danych firmy.");
    EXPECT_FALSE(fs::exists(root / "2026"));
    EXPECT_EQ(globals().integer("RokKsiegowy"), 2025);
}

TEST_F(NowyRokTest, CarryOverCopiesAndResetsTheBaseYear)
{
    HeadlessFrontEnd &run = script("");
    baseYear2025();
    NowyRok nowy;
    nowy.RokPoprzedni = 2025;
    ASSERT_TRUE(nowy.utworz()) << ::testing::PrintToString(run.transcript());
    const fs::path y = root / "2026";
    // The company record came with the year: it is whole before the form.
    EXPECT_FALSE(isYearInCreation(y.string()));
    EXPECT_TRUE(fs::exists(y / "Logo.dat"));
    EXPECT_EQ(globals().integer("RokKsiegowy"), 2026);

    // The company record for a new year.
    auto firma = records(y / "FIRMA");
    ASSERT_EQ(firma.size(), 1u);
    EXPECT_EQ(zv::text::trim(text(firma[0]["NAZWASKR"])), "Firma");
    EXPECT_EQ(text(firma[0]["WVAT12"]), std::string(12, ' '));
    EXPECT_EQ(text(firma[0]["M_KAS"]), "TTTTTTTTTTTT");
    EXPECT_EQ(text(firma[0]["M_KASR"]), "NNNNNNNNNNNN");
    EXPECT_EQ(text(firma[0]["ZAWIESZONA"]), "TTTTTTTTTTTT");
    EXPECT_FALSE(logical(firma[0]["PNS2022"]));
    EXPECT_FALSE(logical(firma[0]["RYCZALT"]));
    // No mixed sales are kept: the deduction ratios stay as copied.
    EXPECT_EQ(number(firma[0]["WSP_SPVAT"]), Decimal(40));
    EXPECT_EQ(number(firma[0]["WSP_SPVATA"]), Decimal(100));
    EXPECT_EQ(text(firma[0]["WSP_SPVPPS"]), "N");

    // Partners: amounts zeroed, choices cleared, one share for the year.
    auto partners = records(y / "WSPOLNIK");
    ASSERT_EQ(partners.size(), 2u);
    Record &kowal = partners[0];
    for (const char *f : {"C1905", "D2ZD12", "NAUDZ03E"})
        EXPECT_EQ(number(kowal[f]), Decimal()) << f;
    for (int m = 1; m <= 12; ++m) {
        char u[16], z[16];
        std::snprintf(u, sizeof u, "UDZIAL%02d", m);
        std::snprintf(z, sizeof z, "ZMIANA%02d", m);
        EXPECT_EQ(number(kowal[u]), Decimal(60)) << u;
        EXPECT_EQ(text(kowal[z]), std::string(100, ' ')) << z;
        EXPECT_EQ(number(partners[1][u]), Decimal(50)) << u;
    }
    EXPECT_EQ(zv::text::trim(text(kowal["D1NAZWA"])), "Druga działalność");
    EXPECT_EQ(text(kowal["WAKACJEZUS"]), std::string(12, ' '));
    EXPECT_EQ(text(kowal["OKR_ZWOL"]), "");
    EXPECT_EQ(number(kowal["PIT5L"]), Decimal(1));
    EXPECT_FALSE(logical(kowal["PNS2022"]));
    EXPECT_EQ(number(partners[1]["PIT5L"]), Decimal(2));
    EXPECT_FALSE(logical(kowal["DRA_NPPZR"]));
    EXPECT_EQ(number(kowal["DRA_PPR"]), Decimal());
    // The payroll library built each partner's contribution table for the year.
    for (Record &p : partners)
        EXPECT_FALSE(text(p["ZUS_WSP"]).empty());

    // Accounts copied; the layouts of both years are empty, so nothing moves.
    auto accounts = records(y / "KONTA");
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(number(accounts[0]["KSIEGA"]), Decimal(STAWKARYCZALTUCOMBODOBAZA(1)));

    // Stock-taking: the year-end value opens the year.
    auto stock = records(y / "INWENT");
    ASSERT_GE(stock.size(), 1u);
    EXPECT_EQ(number(stock[0]["WARTOSC"]), Decimal(1234));
    EXPECT_TRUE(logical(stock[0]["PODLEGA"]));
    EXPECT_EQ(number(stock[0]["MIESIAC"]), Decimal(1));

    // Vehicles in use, with the reading the year starts with.
    auto vehicles = records(y / "PRZEJAZEW");
    ASSERT_EQ(vehicles.size(), 3u);
    const std::pair<const char *, int> expected[] = {{"1", 2500}, {"2", 500}, {"3", 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(text(vehicles[i]["NR_EW"]).substr(0, 1), expected[i].first);
        EXPECT_EQ(number(vehicles[i]["LICZNIK_S"]), Decimal(expected[i].second)) << i;
    }
    EXPECT_TRUE(records(y / "PRZEJAZ").empty());

    expectMade(nowy, "Poprawianie danych firmy", false);
}

TEST_F(NowyRokTest, AGapYearIsBuiltFromTheLatestEarlierOne)
{
    script("");
    baseYear2025();
    NowyRok nowy;
    nowy.Rok = 2027;
    nowy.RokPoprzedni = 2025;
    ASSERT_TRUE(nowy.utworz());
    auto partners = records(root / "2027" / "WSPOLNIK");
    ASSERT_EQ(partners.size(), 2u);
    // The payroll library rebuilt each contribution table.
    for (Record &p : partners)
        EXPECT_FALSE(text(p["ZUS_WSP"]).empty());
}

TEST_F(NowyRokTest, AFailedCopyOfTheCompanyLeavesNoHalfMadeYear)
{
    HeadlessFrontEnd &run = script("");
    baseYear2025();
    // The year's record exists, so the first file written after the new
    // year's marked folder (its mark's rename, then the folder's) is the
    // company's copy, which fails.
    addRecords(root / "Tabele" / "ROK", "ROK", {{{"ROK_KS", N(2026)}}});
    fs::remove(root / "2025" / "Logo.dat");
    os::failNthOperation(os::FaultPoint::Rename, 3);
    NowyRok nowy;
    nowy.RokPoprzedni = 2025;
    EXPECT_FALSE(nowy.utworz());
    EXPECT_FALSE(fs::exists(root / "2026"));
    // The message says why, after the file that could not be copied.
    EXPECT_TRUE(run.transcript().back().starts_with(
        "NIEPOWODZENIE: Nie można skopiować danych roku 2025 (FIRMA.dbf) do roku 2026: "))
        << run.transcript().back();
    EXPECT_TRUE(fs::exists(root / "2025" / "FIRMA.dbf"));
    os::clearFaults();
}

// What the base year carries over and cannot be read stops the creation,
// named: the printouts' logo, the trips that give the odometer reading, the
// year-end stock-taking, the vehicles. The year goes again.
TEST_F(NowyRokTest, WhatTheBaseYearCarriesAndCannotBeReadStopsTheCreation)
{
    const struct {
        const char *file;
        const char *told; // after "Nie można ... dla roku 2026" or the copy's own start
    } cases[] = {
        {"Logo.dat", "NIEPOWODZENIE: Nie można skopiować danych roku 2025 (Logo.dat) do roku 2026: "},
        {"PRZEJAZ.dbf", "NIEPOWODZENIE: Nie można utworzyć danych dla roku 2026: "},
        {"PRZEJAZEW.dbf", "NIEPOWODZENIE: Nie można utworzyć danych dla roku 2026: "},
        {"INWENT.dbf", "NIEPOWODZENIE: Nie można utworzyć danych dla roku 2026: "},
    };
    baseYear2025();
    addRecords(root / "Tabele" / "ROK", "ROK", {{{"ROK_KS", N(2026)}}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        HeadlessFrontEnd &run = script("");
        fs::remove_all(root / "2026");
        os::failOpensOf(c.file);
        NowyRok nowy;
        nowy.RokPoprzedni = 2025;
        const bool made = nowy.utworz();
        os::clearFaults();
        EXPECT_FALSE(made);
        const std::string told = run.transcript().empty() ? std::string() : run.transcript().back();
        EXPECT_TRUE(told.starts_with(c.told)) << told;
        EXPECT_NE(told.find(c.file), std::string::npos) << told;
        EXPECT_FALSE(fs::exists(root / "2026"));
        PULAZBIOROW::zamknijWszystkie();
    }
}

TEST_F(NowyRokTest, AFailedSaveOfTheOptionsStopsBeforeTheCompanyForm)
{
    // Without the new working year on disk the company form would be
    // written into the previous year's company record. A carried-over year
    // is whole without the form; a new company's year is not, and goes.
    const struct Case {
        std::optional<long> base;
        const char *message;
        bool yearKept;
    } cases[] = {
        {2025, "NIEPOWODZENIE: Rok 2026 został utworzony, ale nie można zapisać opcji programu: ", true},
        {std::nullopt,
         "NIEPOWODZENIE: Nie można utworzyć danych dla roku 2026: nie można zapisać opcji programu: ", false},
    };
    baseYear2025();
    fs::create_directories(root / "Opcje.ini"); // cannot be read or replaced
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base ? "with a base year" : "without one");
        HeadlessFrontEnd &run = script("");
        fs::remove_all(root / "2026");
        NowyRok nowy;
        nowy.Rok = 2026;
        nowy.RokPoprzedni = c.base;
        EXPECT_FALSE(nowy.utworz());
        EXPECT_TRUE(run.transcript().back().starts_with(c.message)) << run.transcript().back();
        EXPECT_EQ(nowy.oOkno, nullptr);
        for (const std::string &line : run.transcript())
            EXPECT_FALSE(line.starts_with("OKNO: Poprawianie danych firmy") ||
                         line.starts_with("OKNO: Tworzenie nowej firmy"))
                << line;
        EXPECT_EQ(fs::exists(root / "2026"), c.yearKept);
        EXPECT_FALSE(isYearInCreation((root / "2026").string()));
    }
}

TEST_F(NowyRokTest, AYearWhoseTablesCannotBeWrittenIsRemovedAndTheWorkingYearKept)
{
    HeadlessFrontEnd &run = script("");
    globals().set("RokKsiegowy", 2025);
    // The year's record is there already: every write counted below is one
    // of the new year's tables.
    addRecords(root / "Tabele" / "ROK", "ROK", {{{"ROK_KS", N(2026)}}});
    // The first, a middle and a late write of the new year's tables fail.
    for (const int nth : {1, 5, 12}) {
        os::failNthOperation(os::FaultPoint::Write, nth);
        NowyRok nowy;
        nowy.Rok = 2026;
        EXPECT_FALSE(nowy.utworz()) << nth;
        os::clearFaults();
        EXPECT_FALSE(fs::exists(root / "2026")) << nth;
        EXPECT_EQ(globals().integer("RokKsiegowy"), 2025) << nth;
        EXPECT_TRUE(run.transcript().back().starts_with("NIEPOWODZENIE: "))
            << nth << ": " << run.transcript().back();
    }
}

TEST_F(NowyRokTest, TitleCodesChooseTheContributionVariant)
{
    const std::tuple<int, const char *, const char *> cases[] = {
        {4000, "051100", "W"}, {4000, "051000", "S"}, {4000, "057000", "P"}, {4000, "059000", "U"},
        {4000, "054000", "U"}, {4000, "", "U"},       {0, "051100", "U"},
    };
    for (const auto &[base, code, letter] : cases)
        EXPECT_EQ(wariantSkladek(Decimal(base), code), letter) << code << " " << base;
}

TEST_F(NowyRokTest, WizardBuildsTheChosenYearFromTheLatestEarlierOne)
{
    struct Case {
        std::vector<int> withData;
        const char *chosen;
        std::optional<long> base;
    };
    const Case cases[] = {
        {{2022, 2023, 2024}, "2026", 2024},
        {{2024, 2025}, "2023", 2024},
        {{}, "2026", std::nullopt},
    };
    for (const Case &c : cases) {
        script(std::string("window \"Kreator tworzenia nowego roku\"\npick 1 \"") + c.chosen +
               "\"\npress \"Dalej\"\npress \"Dalej\"\n" +
               (c.base ? "" : "window \"Tworzenie nowej firmy\"\npress \"Pomiń\"\n"));
        for (const fs::path &made : fs::directory_iterator(root))
            if (made.filename().string().size() == 4)
                fs::remove_all(made);
        for (int year : c.withData)
            fs::create_directories(root / std::to_string(year));
        NowyRok nowy;
        ASSERT_TRUE(nowy.Kreator());
        EXPECT_EQ(nowy.Rok, std::atol(c.chosen));
        EXPECT_EQ(nowy.RokPoprzedni, c.base) << c.chosen;
        EXPECT_TRUE(fs::exists(root / c.chosen)) << c.chosen;
        ASSERT_TRUE(nowy.oOkno);
        nowy.oOkno->destroy();
        fs::remove_all(root / c.chosen);
        globals().set("RokKsiegowy", 2025);
    }
}

TEST_F(NowyRokTest, WizardListsTheYearsAndProposesTheNextOne)
{
    HeadlessFrontEnd &run = script("answer yes\nwindow \"Kreator tworzenia nowego roku\"\nclose\n");
    openWindows(2);
    NowyRok nowy;
    ASSERT_TRUE(nowy.Kreator());
    EXPECT_TRUE(windowsClosed());
    EXPECT_EQ(
        run.transcript().at(2),
        "PYTANIE: Przed rozpoczęciem tworzenia nowego roku księgowego należy zamknąć wszystkie okna. Czy "
        "chcesz to zrobić teraz? => tak");
    EXPECT_FALSE(fs::exists(root / "2026"));
}

TEST_F(NowyRokTest, DecliningToCloseTheWindowsShowsNoWizard)
{
    script("answer no\n");
    openWindows(1);
    NowyRok nowy;
    EXPECT_FALSE(nowy.Kreator());
    EXPECT_FALSE(windowsClosed());
    EXPECT_EQ(okno->IloscOkien(), 1); // no wizard either
}

TEST_F(NowyRokTest, YearSwitchSavesTheOptionsOfBothYearsAndRefreshesTheProgram)
{
    addRecords(root / "2023" / "FIRMA", "FIRMA", {{{"ROK", N(2023)}, {"NAZWAPELNA", T("Firma 2023")}}});
    globals().set("MiesiacKsiegowy", 5);
    const int builds = okno->ileBudowPaska();
    ZMIANAROKUKSIEGOWEGO(2023);
    EXPECT_EQ(globals().integer("RokKsiegowy"), 2023);
    EXPECT_EQ(savedYear(), 2023);
    // The month of 2025 was stored before the switch.
    OptionsFile file;
    ASSERT_TRUE(file.load((root / Opcje::kFileName).string()));
    EXPECT_EQ(file.get("Rok 2025", "Miesiac"), std::optional<std::string>("5"));
    EXPECT_EQ(globals().text("FirmaPelna"), "Firma 2023");
    EXPECT_GT(okno->ileBudowPaska(), builds);
}

} // namespace zv::test

namespace zv::test {

TEST_F(NowyRokTest, GoingBackShowsThePresetAgain)
{
    HeadlessFrontEnd &run =
        script("window \"Kreator tworzenia nowego roku\"\npick 1 \"2020\"\npress \"Dalej\"\n"
               "press \"Wstecz\"\npress \"Dalej\"\npress \"Dalej\"\n");
    fs::create_directories(root / "2025");
    NowyRok nowy;
    ASSERT_TRUE(nowy.Kreator());
    EXPECT_TRUE(run.allStepsUsed());
    EXPECT_EQ(nowy.Rok, 2026);
    EXPECT_EQ(nowy.RokPoprzedni, 2025);
    EXPECT_FALSE(fs::exists(root / "2020"));
    EXPECT_TRUE(fs::exists(root / "2026"));
}

} // namespace zv::test
