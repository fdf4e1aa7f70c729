// The published figures as a user meets them through the built program: an
// owner's contribution table for each taxation form in 2016, 2022, 2025 and
// 2026, and the month-end close's amounts and due dates in January, June
// and December of those years. Every expected amount is ZUS's announced
// one or a product written out beside it.
#include "Tabele.h"
#include "ZvRun.h"

#include "platform/runtime/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace zv::e2e {
namespace {

enum class Forma { Skala, Liniowy, Ryczalt, Karta };

const char *nazwa(Forma f)
{
    switch (f) {
    case Forma::Skala: return "scale";
    case Forma::Liniowy: return "linear";
    case Forma::Ryczalt: return "flat rate";
    case Forma::Karta: return "tax card";
    }
    return "";
}

// The new-company form's box of the form (none for the book).
std::string pole(Forma f)
{
    return f == Forma::Ryczalt ? "tick 7\n" : f == Forma::Karta ? "tick 24\n" : "";
}

// The social part of a row on the full base, sickness insured: the base,
// 19.52 %, 8 %, 2.45 % and the accident rate of a small payer (1.80 % in
// 2016, 1.67 % from April 2018), each rounded to the grosz.
struct Spoleczne {
    int rok;
    const char *czesc;
};
const Spoleczne kSpoleczne[] = {
    // 60 % of 4 055 = 2 433.00: 474.92, 194.64, 59.61, 43.79.
    {2016, "2433.00 | 474.92 | 194.64 | 59.61 | 43.79"},
    // 60 % of 5 922 = 3 553.20: 693.58, 284.26, 87.05, 59.34.
    {2022, "3553.20 | 693.58 | 284.26 | 87.05 | 59.34"},
    // 60 % of 8 673 = 5 203.80: 1 015.78, 416.30, 127.49, 86.90.
    {2025, "5203.80 | 1015.78 | 416.30 | 127.49 | 86.90"},
    // 60 % of 9 420 = 5 652.00: 1 103.27, 452.16, 138.47, 94.39.
    {2026, "5652.00 | 1103.27 | 452.16 | 138.47 | 94.39"},
};

std::string spoleczne(int rok)
{
    for (const Spoleczne &s : kSpoleczne)
        if (s.rok == rok)
            return s.czesc;
    return {};
}

struct Przypadek {
    Forma forma;
    int rok;
    // The health base and contribution of January, June and December (no
    // income, no previous year's revenue: the lowest base of the form).
    const char *styczen, *czerwiec, *grudzien;
};

// 2016: one base for every form, 75 % of 4 280.80 = 3 210.60, 9 % = 288.95.
// 2022: scale, linear and card 3 010 (9 % = 270.90); flat rate 60 % of
//       6 221.04 = 3 732.62 (9 % = 335.94).
// 2025: scale and linear: January still 4 242 (381.78), then 75 % of 4 666 =
//       3 499.50 (314.96); card 3 499.50 all year; flat rate 60 % of
//       8 549.18 = 5 129.51 (461.66).
// 2026: scale and linear: January 3 499.50 (314.96), then 4 806 (432.54);
//       card 4 806 all year; flat rate 60 % of 9 228.64 = 5 537.18 (498.35).
const Przypadek kPrzypadki[] = {
    {Forma::Skala, 2016, "3210.60 | 288.95", "3210.60 | 288.95", "3210.60 | 288.95"},
    {Forma::Liniowy, 2016, "3210.60 | 288.95", "3210.60 | 288.95", "3210.60 | 288.95"},
    {Forma::Ryczalt, 2016, "3210.60 | 288.95", "3210.60 | 288.95", "3210.60 | 288.95"},
    {Forma::Karta, 2016, "3210.60 | 288.95", "3210.60 | 288.95", "3210.60 | 288.95"},
    {Forma::Skala, 2022, "3010.00 | 270.90", "3010.00 | 270.90", "3010.00 | 270.90"},
    {Forma::Liniowy, 2022, "3010.00 | 270.90", "3010.00 | 270.90", "3010.00 | 270.90"},
    {Forma::Ryczalt, 2022, "3732.62 | 335.94", "3732.62 | 335.94", "3732.62 | 335.94"},
    {Forma::Karta, 2022, "3010.00 | 270.90", "3010.00 | 270.90", "3010.00 | 270.90"},
    {Forma::Skala, 2025, "4242.00 | 381.78", "3499.50 | 314.96", "3499.50 | 314.96"},
    {Forma::Liniowy, 2025, "4242.00 | 381.78", "3499.50 | 314.96", "3499.50 | 314.96"},
    {Forma::Ryczalt, 2025, "5129.51 | 461.66", "5129.51 | 461.66", "5129.51 | 461.66"},
    {Forma::Karta, 2025, "3499.50 | 314.96", "3499.50 | 314.96", "3499.50 | 314.96"},
    {Forma::Skala, 2026, "3499.50 | 314.96", "4806.00 | 432.54", "4806.00 | 432.54"},
    {Forma::Liniowy, 2026, "3499.50 | 314.96", "4806.00 | 432.54", "4806.00 | 432.54"},
    {Forma::Ryczalt, 2026, "5537.18 | 498.35", "5537.18 | 498.35", "5537.18 | 498.35"},
    {Forma::Karta, 2026, "4806.00 | 432.54", "4806.00 | 432.54", "4806.00 | 432.54"},
};

// The rows "month | ..." a `show list` of the contribution table gave.
std::map<int, std::string> wiersze(const RunResult &r)
{
    std::map<int, std::string> out;
    for (const std::string &line : r.transcript) {
        if (line.rfind("WIERSZ ", 0) != 0)
            continue;
        const std::string row = line.substr(line.find(": ") + 2);
        out[std::stoi(row)] = row;
    }
    return out;
}

TEST(PublishedFiguresE2E, OwnersContributionTableOfEachFormAndYear)
{
    const std::string edytor = "press \"Dane właściciela\"\nwindow \"Edycja danych właściciela\"\n"
                               "tab \"ZUS i ubezpieczenie zdrowotne\"\n";
    // The base dialog: the full base; up to 2021 it sets the health insurance too.
    auto podstawa = [](int rok) {
        return std::string("press \"Wprowadź podstawę\"\nwindow \"Wprowadzanie podstawy ubezpieczenia "
                           "społecznego") +
               (rok <= 2021 ? " oraz zdrowotnego" : "") +
               "\"\npress \"OK\"\nwindow \"Edycja danych właściciela\"\n";
    };
    for (const Przypadek &c : kPrzypadki) {
        const std::string opis = std::string(nazwa(c.forma)) + " " + std::to_string(c.rok);
        SCOPED_TRACE(opis);
        const std::string today = std::to_string(c.rok) + "-03-15";
        ProgramFolder prog("figures-" + std::to_string(c.rok) + "-" + std::to_string(int(c.forma)));
        RunResult created = prog.run({}, script::newCompany(pole(c.forma)), today);
        ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
        RunResult owner = prog.run({}, script::started + script::newOwner + script::closed, today);
        ASSERT_EQ(owner.exitCode, 0) << owner.transcriptText();
        if (c.forma == Forma::Liniowy) {
            std::string blad;
            ASSERT_TRUE(zmienPole(prog.dataRoot(), "WSPOLNIK", c.rok, "PIT5L", Value(2), blad)) << blad;
        }
        // From 2022 the book's and the flat rate's health is worked out on
        // request (the box below the table); the tax card's always is.
        const std::string zdrowotna = c.rok >= 2022 && c.forma != Forma::Karta ? "tick 314\n" : "";
        RunResult r = prog.run({},
                               script::started + edytor + podstawa(c.rok) + zdrowotna +
                                   "show list\npress \"Anuluj\"\nanswer yes\n" + script::closed,
                               today);
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        const std::map<int, std::string> rows = wiersze(r);
        const std::string social = spoleczne(c.rok);
        const std::pair<int, const char *> expected[] = {{1, c.styczen}, {6, c.czerwiec}, {12, c.grudzien}};
        for (const auto &[month, health] : expected) {
            ASSERT_TRUE(rows.count(month)) << month << "\n" << r.transcriptText();
            EXPECT_EQ(rows.at(month), std::to_string(month) + " | " + social + " | 0.00 | " + health)
                << month;
        }
    }
}

// The month-end close of a sole trader on the tax scale, revenue 40 000 zł in
// every month and no contributions deducted (they are paid in the next
// month and none were stored for the month before): the advance and the
// stored contributions of the month, each with its due date. The 20th (the
// 10th for the owner's ZUS up to 2021) of the next month moves past
// Saturdays, Sundays and holidays.
struct Zamkniecie {
    int rok, miesiac;
    const char *dzis;      // the run's date
    const char *zus;       // the month's stored contributions
    const char *zusSuma;   // their sum, as the DRA row shows it
    const char *zusTermin; // its due date
    const char *zaliczka;  // the PIT-5 advance
    const char *pitTermin; // its due date
};

// The stored contributions on the full base: pension, disability, sickness,
// accident, Labour Fund (2.45 %) and health.
std::string skladki(const char *e, const char *r, const char *c, const char *w, const char *fp, const char *z)
{
    return std::string("emerytalna=\"") + e + "\" rentowa=\"" + r + "\" chorobowa=\"" + c +
           "\" wypadkowa=\"" + w + "\" funduszPracy=\"" + fp + "\" zdrowotna=\"" + z + "\"";
}

const std::string k2016 = skladki("474.92", "194.64", "59.61", "43.79", "59.61", "288.95");
const std::string k2022 = skladki("693.58", "284.26", "87.05", "59.34", "87.05", "270.90");
const std::string k2025a = skladki("1015.78", "416.30", "127.49", "86.90", "127.49", "381.78");
const std::string k2025 = skladki("1015.78", "416.30", "127.49", "86.90", "127.49", "314.96");
const std::string k2026a = skladki("1103.27", "452.16", "138.47", "94.39", "138.47", "314.96");
const std::string k2026 = skladki("1103.27", "452.16", "138.47", "94.39", "138.47", "432.54");

// Advances, 40 000 zł a month:
// 2016 (18 % to 85 528 zł, 32 % above, less 556.02 zł): January 7 200 -
//   556.02 = 6 643.98 -> 6 644; from April every month 32 % of 40 000 = 12 800.
// 2022: January 17 % of 40 000 - 5 100 = 1 700; May's cumulative 20 400 +
//   32 % of 80 000 - 5 100 = 40 900; June at 12 %: 14 400 + 32 % of
//   120 000 - 3 600 = 49 200, less 40 900 = 8 300; December 12 800.
// 2025 and 2026 (12 % to 120 000 zł, less 3 600 zł): January 4 800 - 3 600 =
//   1 200; from April 12 800.
// Sums of the contributions: 2016 1 121.52; 2022 1 482.18; 2025 2 155.74
// (January, health 381.78) and 2 088.92; 2026 2 241.72 (January, health
// 314.96) and 2 359.30.
const Zamkniecie kZamkniecia[] = {
    {2016, 1, "2016-02-05", k2016.c_str(), "1121.52", "10.02.2016", "6644.00", "22.02.2016"},
    {2016, 6, "2016-07-05", k2016.c_str(), "1121.52", "11.07.2016", "12800.00", "20.07.2016"},
    {2016, 12, "2017-01-05", k2016.c_str(), "1121.52", "10.01.2017", "12800.00", "20.01.2017"},
    {2022, 1, "2022-02-05", k2022.c_str(), "1482.18", "21.02.2022", "1700.00", "21.02.2022"},
    {2022, 6, "2022-07-05", k2022.c_str(), "1482.18", "20.07.2022", "8300.00", "20.07.2022"},
    {2022, 12, "2023-01-05", k2022.c_str(), "1482.18", "20.01.2023", "12800.00", "20.01.2023"},
    {2025, 1, "2025-02-05", k2025a.c_str(), "2155.74", "20.02.2025", "1200.00", "20.02.2025"},
    {2025, 6, "2025-07-05", k2025.c_str(), "2088.92", "21.07.2025", "12800.00", "21.07.2025"},
    {2025, 12, "2026-01-05", k2025.c_str(), "2088.92", "20.01.2026", "12800.00", "20.01.2026"},
    {2026, 1, "2026-02-05", k2026a.c_str(), "2241.72", "20.02.2026", "1200.00", "20.02.2026"},
    {2026, 6, "2026-07-05", k2026.c_str(), "2359.30", "20.07.2026", "12800.00", "20.07.2026"},
    {2026, 12, "2027-01-05", k2026.c_str(), "2359.30", "20.01.2027", "12800.00", "20.01.2027"},
};

void zapiszDane(const std::filesystem::path &dane, const Zamkniecie &z)
{
    std::string blad;
    const Wiersz firma = {{"ROK", Value(z.rok)},
                          {"NAZWASKR", Value("Żółw")},
                          {"NAZWAPELNA", Value(kFirma)},
                          {"NIP", Value(kNip)},
                          {"FORMA_PRAW", Value("F")}};
    ASSERT_TRUE(dopiszWiersze(dane, "FIRMA", z.rok, {firma}, blad)) << blad;
    const std::string zus = "<ZUSWspolnika rok=\"" + std::to_string(z.rok) + "\"><Miesiac nr=\"" +
                            std::to_string(z.miesiac) + "\" wariant=\" \" chorobowe=\"T\" " + z.zus +
                            "/></ZUSWspolnika>";
    Wiersz wspolnik = {
        {"IMIE", Value("Jan")},          {"NAZWISKO", Value("Nowak")},  {"NIP", Value(kNip)},
        {"PESEL", Value("80010112345")}, {"KOD_T_UB", Value("051000")}, {"PIT5L", Value(1)},
        {"POD_OKRES", Value(0)},         {"SKLADKI", Value(false)},     {"ZUS_WSP", Value(zus)}};
    for (const char *m : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"})
        wspolnik[std::string("UDZIAL") + m] = Value(100);
    ASSERT_TRUE(dopiszWiersze(dane, "WSPOLNIK", z.rok, {wspolnik}, blad)) << blad;
    std::vector<Wiersz> wpisy;
    for (int m = 1; m <= z.miesiac; ++m)
        wpisy.push_back({{"NUMER_DOK", Value("FV/" + std::to_string(m))},
                         {"MIES_KS", Value(m)},
                         {"MIES_VAT", Value(m)},
                         {"SPRZEDAZ", Value(40000)}});
    ASSERT_TRUE(dopiszWiersze(dane, "WPISY", z.rok, wpisy, blad)) << blad;
    std::ofstream(dane / "Opcje.ini", std::ios::binary)
        << "[Praca]\nRok=" << z.rok << "\n[Rok " << z.rok << "]\nMiesiac=" << z.miesiac << "\n";
}

bool pokazujeWiersz(const RunResult &r, const std::string &wiersz)
{
    return std::any_of(r.transcript.begin(), r.transcript.end(), [&](const std::string &line) {
        return line.rfind("WIERSZ ", 0) == 0 && line.find(wiersz) != std::string::npos;
    });
}

TEST(PublishedFiguresE2E, MonthEndCloseShowsTheAdvanceAndContributionsWithTheirDueDates)
{
    for (const Zamkniecie &z : kZamkniecia) {
        char okres[8];
        std::snprintf(okres, sizeof okres, "%04d-%02d", z.rok, z.miesiac);
        SCOPED_TRACE(okres);
        ProgramFolder prog(std::string("figures-close-") + okres);
        ASSERT_NO_FATAL_FAILURE(zapiszDane(prog.dataRoot(), z));
        const std::string glowne = script::mainWindow(kFirma);
        RunResult r =
            prog.run({},
                     script::noContactSettings + glowne + "press \"Zakończenie okresu\"\n" +
                         "window \"Zakończ okres księgowy\"\npress \"Przygotuj\"\nshow list\nclose\n" +
                         glowne + "close\n" + script::noBackupAtExit,
                     z.dzis);
        ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
        const std::string pit = std::string("PIT (PIT-5) | PIT-5 ") + okres + " Nowak Jan.pdf | " +
                                z.zaliczka + " | [ikona 9] | " + z.pitTermin + " |";
        const std::string zus = std::string("ZUS | ZUS DRA ") + okres + " 01 - Jan Nowak.pdf | " + z.zusSuma +
                                " | [ikona 9] | " + z.zusTermin + " |";
        EXPECT_TRUE(pokazujeWiersz(r, pit)) << pit << "\n" << r.transcriptText();
        EXPECT_TRUE(pokazujeWiersz(r, zus)) << zus << "\n" << r.transcriptText();
    }
}

// A flat-rate company's March 2026: 30 000 zł of revenue in the register's
// seventh column, no contributions deducted. A year record without any
// layout takes the published rates (the seventh: 8.5 %, so 2 550.00 zł); a
// layout that gives that column no rate leaves the tax unworked, and the
// close says so instead of showing 0.
TEST(PublishedFiguresE2E, FlatRateTaxTakesThePublishedRatesOrSaysTheyAreMissing)
{
    struct Case {
        const char *name;
        Wiersz rok;              // the year's record
        std::string row;         // the close's row of the flat-rate tax
        std::string information; // a line of the saved description, empty: none checked
    };
    const Wiersz skala = {{"ROK_KS", Value(2026)}, {"PROG_POD1", Value(120000)}, {"STAWKA1", Value(12)},
                          {"STAWKA2", Value(32)},  {"ULGA_POD", Value(3600)},    {"ILOSC_PR", Value(2)}};
    Wiersz jednaStawka = skala;
    jednaStawka["STAWKAR1"] = Value(17);
    jednaStawka["SUMAR1"] = Value(1);
    const std::string plik = "PPE | Ewidencja przychodów - sumy 03-2026 Nowak Jan.pdf | ";
    const Case cases[] = {
        {"no layout", skala, plik + "2550.00 | [ikona 9] | 20.04.2026 |", ""},
        {"no rate for the column", jednaStawka, plik + " | [ikona 9] |  |",
         "Brak stawek podatku ryczałtowego roku 2026 - podatku nie obliczono"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder prog(std::string("figures-flat-rate-") + (c.information.empty() ? "1" : "2"));
        const std::filesystem::path dane = prog.dataRoot();
        std::string blad;
        const Wiersz firma = {{"ROK", Value(2026)},          {"NAZWASKR", Value("Żółw")},
                              {"NAZWAPELNA", Value(kFirma)}, {"NIP", Value(kNip)},
                              {"FORMA_PRAW", Value("F")},    {"RYCZALT", Value(true)}};
        ASSERT_TRUE(dopiszWiersze(dane, "FIRMA", 2026, {firma}, blad)) << blad;
        ASSERT_TRUE(dopiszWiersze(dane, "ROK", 2026, {c.rok}, blad)) << blad;
        Wiersz wspolnik = {{"IMIE", Value("Jan")},        {"NAZWISKO", Value("Nowak")},
                           {"NIP", Value(kNip)},          {"PESEL", Value("80010112345")},
                           {"KOD_T_UB", Value("051000")}, {"PIT5L", Value(1)},
                           {"POD_OKRES", Value(0)},       {"SKLADKI", Value(false)}};
        for (const char *m : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"})
            wspolnik[std::string("UDZIAL") + m] = Value(100);
        ASSERT_TRUE(dopiszWiersze(dane, "WSPOLNIK", 2026, {wspolnik}, blad)) << blad;
        const Wiersz wpis = {{"NUMER_DOK", Value("FV/1/03")},
                             {"MIES_KS", Value(3)},
                             {"MIES_VAT", Value(3)},
                             {"RYCZALT7", Value(30000)}};
        ASSERT_TRUE(dopiszWiersze(dane, "WPISY", 2026, {wpis}, blad)) << blad;
        std::ofstream(dane / "Opcje.ini", std::ios::binary) << "[Praca]\nRok=2026\n[Rok 2026]\nMiesiac=3\n";
        const std::filesystem::path cel = prog.path() / "Dokumenty";
        std::filesystem::create_directories(cel);
        const std::string glowne = script::mainWindow(kFirma), okno = "window \"Zakończ okres księgowy\"\n";
        RunResult r =
            prog.run({},
                     script::noContactSettings + glowne + "press \"Zakończenie okresu\"\n" + okno +
                         "press \"Przygotuj\"\nshow list\npress \"Zapisz\"\nfile \"" + cel.string() + "\"\n" +
                         okno + "close\n" + glowne + "close\n" + script::noBackupAtExit,
                     "2026-04-10");
        ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
        EXPECT_TRUE(pokazujeWiersz(r, c.row)) << c.row << "\n" << r.transcriptText();
        if (!c.information.empty()) {
            std::ifstream in(cel / "Informacja.txt", std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The description file is written in the Windows code page.
            const std::string text = decode(bytes, CodePage::Cp1250);
            EXPECT_NE(text.find(c.information), std::string::npos) << text;
        }
    }
}

// The owner's previous-year revenue button of a flat-rate company: the sum
// of 2025's register (60 000 + 15 000 + 5 000 zł of the book's sales) when
// 2025 is in the data root; otherwise it says the year is missing and the
// field keeps its amount.
TEST(PublishedFiguresE2E, PreviousYearRevenueButtonReadsThatYearsRegister)
{
    const std::string edytor = "press \"Dane właściciela\"\nwindow \"Edycja danych właściciela\"\n"
                               "tab \"ZUS i ubezpieczenie zdrowotne\"\n";
    const std::string przycisk =
        "press hint \"Naciśnij jeśli chcesz wyliczyć kwotę przychodu na podstawie informacji z programu.\"\n";
    struct Case {
        const char *name;
        bool rok2025;
        std::string notice, amount;
    } const cases[] = {
        {"2025 in the data root", true,
         "POWIADOMIENIE: Kwota przychodu została obliczona tylko i wyłącznie w oparciu o dane z programu i "
         "może "
         "nie być prawidłową kwotą.\\r\\n\\r\\nProszę zweryfikować kwotę.",
         "80000.00"},
        {"no 2025", false,
         "POWIADOMIENIE: Nie można obliczyć przychodu - brak danych roku 2025 w katalogu danych programu.",
         "0.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder prog(std::string("figures-revenue-") + (c.rok2025 ? "1" : "2"));
        RunResult created = prog.run({}, script::newCompany("tick 7\n"), "2026-03-15");
        ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
        if (c.rok2025) {
            std::string blad;
            const std::vector<Wiersz> wpisy = {
                {{"NUMER_DOK", Value("FV/1")}, {"MIES_KS", Value(3)}, {"RYCZALT7", Value(60000)}},
                {{"NUMER_DOK", Value("FV/2")},
                 {"MIES_KS", Value(11)},
                 {"RYCZALT9", Value(15000)},
                 {"SPRZEDAZ", Value(5000)}}};
            ASSERT_TRUE(dopiszWiersze(prog.dataRoot(), "WPISY", 2025, wpisy, blad)) << blad;
        }
        RunResult r = prog.run({},
                               script::started + script::newOwner + edytor + "tick 308\n" + przycisk +
                                   "show\n" + "press \"Anuluj\"\nanswer yes\n" + script::closed,
                               "2026-03-15");
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        EXPECT_TRUE(r.shows(c.notice)) << r.transcriptText();
        EXPECT_TRUE(std::any_of(r.transcript.begin(), r.transcript.end(), [&](const std::string &line) {
            return line.find(" 309 ") != std::string::npos &&
                   line.find("= \"" + c.amount + "\"") != std::string::npos;
        })) << r.transcriptText();
    }
}

} // namespace
} // namespace zv::e2e
