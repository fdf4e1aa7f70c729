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
    const char *dzis;                    // the run's date
    const char *zus;                     // the month's stored contributions
    const char *zusSuma;                 // their sum, as the DRA row shows it
    const char *zusTermin;               // its due date
    const char *zaliczka;                // the PIT-5 advance
    const char *pitTermin;               // its due date
    int przychod = 40000;                // the monthly revenue
    bool pracownicy = false;             // the company has employees (the payroll's PRACOW)
    bool skalaRoku = false;              // the year's record holds a scale the user corrected
    std::vector<std::string> uwagi = {}; // lines of the saved description
};

// The stored contributions on the full base: pension, disability, sickness,
// accident, Labour Fund (2.45 %) and health.
std::string skladki(const char *e, const char *r, const char *c, const char *w, const char *fp, const char *z)
{
    return std::string("emerytalna=\"") + e + "\" rentowa=\"" + r + "\" chorobowa=\"" + c +
           "\" wypadkowa=\"" + w + "\" funduszPracy=\"" + fp + "\" zdrowotna=\"" + z + "\"";
}

const std::string k2016 = skladki("474.92", "194.64", "59.61", "43.79", "59.61", "288.95");
// 2019: 60 % of 4 765 = 2 859.00: 558.08, 228.72, 70.05, 47.75 (1.67 %),
// 70.05; health 9 % of 3 803.56 = 342.32. 2021: 60 % of 5 259 = 3 155.40:
// 615.93, 252.43, 77.31, 52.70, 77.31; health 9 % of 4 242.38 = 381.81.
const std::string k2019 = skladki("558.08", "228.72", "70.05", "47.75", "70.05", "342.32");
const std::string k2021 = skladki("615.93", "252.43", "77.31", "52.70", "77.31", "381.81");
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
// 2019 (18 % less 556.02 zł to the August advance; from the September one
//   17.75 % less 548.30 zł, cumulatively from January, act of 30 August
//   2019, art. 6 sec. 3): the advances to August come to 89 870; September's
//   cumulative 15 181.22 + 32 % of 274 472 - 548.30 = 102 463.96, less
//   89 870 = 12 594 (at 18 % it would have been 12 800).
// 2021 (17 % less 525.12 zł): from April every month 12 800.
// 2022 at 16 000 a month: May's income from January 80 000 takes the
//   middle-class relief (80 000 x 6.68 % - 4 566) / 0.17 = 4 576.47 off:
//   75 424 x 17 % - 5 100 = 7 722.08, less 5 780 paid = 1 942.
// 2027 (2026's scale): February 80 000 x 12 % - 3 600 less January's 1 200.
// Sums of the contributions: 2016 1 121.52; 2019 1 316.97; 2021 1 457.49;
// 2022 1 482.18; 2025 2 155.74 (January, health 381.78) and 2 088.92; 2026
// 2 241.72 (January, health 314.96) and 2 359.30.
// The owner's ZUS is due the 10th up to 2021, the 15th when the company
// employs others (social-insurance act art. 47; 10.07.2021 is a Saturday).
// February 2027 on the carried 2026 contributions: the notes of the saved
// description, the scale's last; with `skalaRoku` the year's record holds
// 10 % less 3 000 zł.
Zamkniecie w2027(bool skalaRoku, const char *zaliczka, const char *uwagaSkali)
{
    Zamkniecie z{2027, 2, "2027-03-05", k2026.c_str(), "2359.30", "22.03.2027", zaliczka, "22.03.2027"};
    z.skalaRoku = skalaRoku;
    z.uwagi = {
        "Podstawy i stawki składek na rok 2027 nie zostały jeszcze ogłoszone - przyjęto te z roku 2026.",
        uwagaSkali};
    return z;
}

const Zamkniecie kZamkniecia[] = {
    {2016, 1, "2016-02-05", k2016.c_str(), "1121.52", "10.02.2016", "6644.00", "22.02.2016"},
    {2016, 6, "2016-07-05", k2016.c_str(), "1121.52", "11.07.2016", "12800.00", "20.07.2016"},
    {2016, 12, "2017-01-05", k2016.c_str(), "1121.52", "10.01.2017", "12800.00", "20.01.2017"},
    {2019, 8, "2019-09-05", k2019.c_str(), "1316.97", "10.09.2019", "12800.00", "20.09.2019"},
    {2019, 9, "2019-10-05", k2019.c_str(), "1316.97", "10.10.2019", "12594.00", "21.10.2019"},
    {2021, 6, "2021-07-05", k2021.c_str(), "1457.49", "12.07.2021", "12800.00", "20.07.2021"},
    {2021, 6, "2021-07-05", k2021.c_str(), "1457.49", "15.07.2021", "12800.00", "20.07.2021", 40000, true},
    {2022, 5, "2022-06-05", k2022.c_str(), "1482.18", "20.06.2022", "1942.00", "20.06.2022", 16000},
    {2022, 1, "2022-02-05", k2022.c_str(), "1482.18", "21.02.2022", "1700.00", "21.02.2022"},
    {2022, 6, "2022-07-05", k2022.c_str(), "1482.18", "20.07.2022", "8300.00", "20.07.2022"},
    {2022, 12, "2023-01-05", k2022.c_str(), "1482.18", "20.01.2023", "12800.00", "20.01.2023"},
    {2025, 1, "2025-02-05", k2025a.c_str(), "2155.74", "20.02.2025", "1200.00", "20.02.2025"},
    {2025, 6, "2025-07-05", k2025.c_str(), "2088.92", "21.07.2025", "12800.00", "21.07.2025"},
    {2025, 12, "2026-01-05", k2025.c_str(), "2088.92", "20.01.2026", "12800.00", "20.01.2026"},
    {2026, 1, "2026-02-05", k2026a.c_str(), "2241.72", "20.02.2026", "1200.00", "20.02.2026"},
    {2026, 6, "2026-07-05", k2026.c_str(), "2359.30", "20.07.2026", "12800.00", "20.07.2026"},
    {2026, 12, "2027-01-05", k2026.c_str(), "2359.30", "20.01.2027", "12800.00", "20.01.2027"},
    // 2027 has no published figures yet: 2026's, and the close says so;
    // 20.03.2027 is a Saturday. The scale the user put in the year's record
    // replaces the carried one: 80 000 x 10 % - 3 000 less January's 1 000.
    w2027(false, "4800.00",
          "Skala podatkowa na rok 2027 nie została jeszcze ogłoszona - przyjęto skalę roku 2026."),
    w2027(true, "4000.00",
          "Skala podatkowa na rok 2027 nie została jeszcze ogłoszona - przyjęto skalę zapisaną dla roku 2027 "
          "(Edycja skali podatkowej)."),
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
                         {"SPRZEDAZ", Value(z.przychod)}});
    ASSERT_TRUE(dopiszWiersze(dane, "WPISY", z.rok, wpisy, blad)) << blad;
    if (z.skalaRoku) {
        const Wiersz rok = {{"ROK_KS", Value(z.rok)}, {"PROG_POD1", Value(120000)}, {"STAWKA1", Value(10)},
                            {"STAWKA2", Value(32)},   {"ULGA_POD", Value(3000)},    {"ILOSC_PR", Value(2)}};
        ASSERT_TRUE(dopiszWiersze(dane, "ROK", z.rok, {rok}, blad)) << blad;
    }
    if (z.pracownicy) {
        const Wiersz pracownik = {
            {"NAZWISKO", Value("Lis")}, {"IMIE", Value("Ewa")}, {"PESEL", Value("90020212345")}};
        ASSERT_TRUE(dopiszWiersze(dane, "PRACOW", z.rok, {pracownik}, blad)) << blad;
    }
    std::ofstream(dane / "Opcje.ini", std::ios::binary)
        << "[Praca]\nRok=" << z.rok << "\n[Rok " << z.rok << "]\nMiesiac=" << z.miesiac << "\n";
}

// The description the close saved with the documents in `cel` (written in
// the Windows code page).
std::string savedDescription(const std::filesystem::path &cel)
{
    std::ifstream in(cel / "Informacja.txt", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes, CodePage::Cp1250);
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
        const std::string odmiana = z.pracownicy ? "-e" : z.skalaRoku ? "-s" : "";
        SCOPED_TRACE(okres + odmiana);
        ProgramFolder prog(std::string("figures-close-") + okres + odmiana);
        ASSERT_NO_FATAL_FAILURE(zapiszDane(prog.dataRoot(), z));
        const std::string glowne = script::mainWindow(kFirma), okno = "window \"Zakończ okres księgowy\"\n";
        // The documents are saved when their description is checked.
        const std::filesystem::path cel = prog.path() / "Dokumenty";
        std::filesystem::create_directories(cel);
        const std::string zapis =
            z.uwagi.empty() ? std::string() : "press \"Zapisz\"\nfile \"" + cel.string() + "\"\n" + okno;
        RunResult r = prog.run({},
                               script::noContactSettings + glowne + "press \"Zakończenie okresu\"\n" + okno +
                                   "press \"Przygotuj\"\nshow list\n" + zapis + "close\n" + glowne +
                                   "close\n" + script::noBackupAtExit,
                               z.dzis);
        ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
        const std::string pit = std::string("PIT (PIT-5) | PIT-5 ") + okres + " Nowak Jan.pdf | " +
                                z.zaliczka + " | [ikona 9] | " + z.pitTermin + " |";
        const std::string zus = std::string("ZUS | ZUS DRA ") + okres + " 01 - Jan Nowak.pdf | " + z.zusSuma +
                                " | [ikona 9] | " + z.zusTermin + " |";
        EXPECT_TRUE(pokazujeWiersz(r, pit)) << pit << "\n" << r.transcriptText();
        EXPECT_TRUE(pokazujeWiersz(r, zus)) << zus << "\n" << r.transcriptText();
        const std::string opis = z.uwagi.empty() ? std::string() : savedDescription(cel);
        for (const std::string &uwaga : z.uwagi)
            EXPECT_NE(opis.find(uwaga), std::string::npos) << uwaga << "\n" << opis;
    }
}

// A flat-rate company's month: 30 000 zł of revenue in the register's
// column of 8.5 % (the fourth of the rates up to 2020, the seventh from
// 2022), no contributions deducted. A year record without any layout takes
// the published rates (8.5 %, so 2 550.00 zł); a layout that gives that
// column no rate leaves the tax unworked, and the close says so instead of
// showing 0. The tax of December is due with the year's return up to
// December 2022 (flat-rate act art. 21 sec. 1: the return by the end of
// February from that of 2019), from December 2023 on 20 January (act of
// 9 June 2022).
TEST(PublishedFiguresE2E, FlatRateTaxTakesThePublishedRatesOrSaysTheyAreMissing)
{
    struct Case {
        const char *name;
        int rok, miesiac;
        const char *kolumna;     // the register's column of 8.5 %
        bool jednaStawka;        // the year's layout gives only its first column a rate
        const char *dzis;        // the run's date
        std::string kwotaTermin; // the close's amount and due date
        std::string information; // a line of the saved description, empty: none checked
    };
    const Case cases[] = {
        {"no layout", 2026, 3, "RYCZALT7", false, "2026-04-10", "2550.00 | [ikona 9] | 20.04.2026", ""},
        {"no rate for the column", 2026, 3, "RYCZALT7", true, "2026-04-10", " | [ikona 9] | ",
         "Brak stawek podatku ryczałtowego roku 2026 - podatku nie obliczono"},
        // 29.02.2020 is a Saturday.
        {"December 2019", 2019, 12, "RYCZALT4", false, "2020-01-10", "2550.00 | [ikona 9] | 02.03.2020", ""},
        {"December 2022", 2022, 12, "RYCZALT7", false, "2023-01-10", "2550.00 | [ikona 9] | 28.02.2023", ""},
        // 20.01.2024 is a Saturday.
        {"December 2023", 2023, 12, "RYCZALT7", false, "2024-01-10", "2550.00 | [ikona 9] | 22.01.2024", ""},
        {"December 2025", 2025, 12, "RYCZALT7", false, "2026-01-10", "2550.00 | [ikona 9] | 20.01.2026", ""},
    };
    int numer = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder prog("figures-flat-rate-" + std::to_string(++numer));
        const std::filesystem::path dane = prog.dataRoot();
        std::string blad;
        const Wiersz firma = {{"ROK", Value(c.rok)},         {"NAZWASKR", Value("Żółw")},
                              {"NAZWAPELNA", Value(kFirma)}, {"NIP", Value(kNip)},
                              {"FORMA_PRAW", Value("F")},    {"RYCZALT", Value(true)}};
        ASSERT_TRUE(dopiszWiersze(dane, "FIRMA", c.rok, {firma}, blad)) << blad;
        Wiersz rok = {{"ROK_KS", Value(c.rok)}, {"PROG_POD1", Value(120000)}, {"STAWKA1", Value(12)},
                      {"STAWKA2", Value(32)},   {"ULGA_POD", Value(3600)},    {"ILOSC_PR", Value(2)}};
        if (c.jednaStawka) {
            rok["STAWKAR1"] = Value(17);
            rok["SUMAR1"] = Value(1);
        }
        ASSERT_TRUE(dopiszWiersze(dane, "ROK", c.rok, {rok}, blad)) << blad;
        Wiersz wspolnik = {{"IMIE", Value("Jan")},        {"NAZWISKO", Value("Nowak")},
                           {"NIP", Value(kNip)},          {"PESEL", Value("80010112345")},
                           {"KOD_T_UB", Value("051000")}, {"PIT5L", Value(1)},
                           {"POD_OKRES", Value(0)},       {"SKLADKI", Value(false)}};
        for (const char *m : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"})
            wspolnik[std::string("UDZIAL") + m] = Value(100);
        ASSERT_TRUE(dopiszWiersze(dane, "WSPOLNIK", c.rok, {wspolnik}, blad)) << blad;
        const Wiersz wpis = {{"NUMER_DOK", Value("FV/1")},
                             {"MIES_KS", Value(c.miesiac)},
                             {"MIES_VAT", Value(c.miesiac)},
                             {c.kolumna, Value(30000)}};
        ASSERT_TRUE(dopiszWiersze(dane, "WPISY", c.rok, {wpis}, blad)) << blad;
        std::ofstream(dane / "Opcje.ini", std::ios::binary)
            << "[Praca]\nRok=" << c.rok << "\n[Rok " << c.rok << "]\nMiesiac=" << c.miesiac << "\n";
        const std::filesystem::path cel = prog.path() / "Dokumenty";
        std::filesystem::create_directories(cel);
        const std::string glowne = script::mainWindow(kFirma), okno = "window \"Zakończ okres księgowy\"\n";
        RunResult r =
            prog.run({},
                     script::noContactSettings + glowne + "press \"Zakończenie okresu\"\n" + okno +
                         "press \"Przygotuj\"\nshow list\npress \"Zapisz\"\nfile \"" + cel.string() + "\"\n" +
                         okno + "close\n" + glowne + "close\n" + script::noBackupAtExit,
                     c.dzis);
        ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
        char okres[8];
        std::snprintf(okres, sizeof okres, "%02d-%04d", c.miesiac, c.rok);
        const std::string row = std::string("PPE | Ewidencja przychodów - sumy ") + okres +
                                " Nowak Jan.pdf | " + c.kwotaTermin + " |";
        EXPECT_TRUE(pokazujeWiersz(r, row)) << row << "\n" << r.transcriptText();
        if (!c.information.empty()) {
            const std::string text = savedDescription(cel);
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

// A month of 2027, before its figures are published: the new year's scale is
// 2026's with a notice in Polish naming its act, and the owner's contribution
// table is worked out from the 2026 figures (60 % of 9 420 = 5 652.00 zł,
// health 9 % of 4 806 zł = 432.54) with a notice that says so. Where the
// year's contribution settings (WSPLAC) hold a figure of their own, it is
// taken: an accident rate of 1.50 % from March, 5 652.00 x 1.50 % = 84.78
// in place of 1.67 % (94.39).
TEST(PublishedFiguresE2E, AMonthOf2027TakesThe2026FiguresAndSaysSo)
{
    const std::string today = "2027-03-15";
    ProgramFolder prog("figures-2027");
    RunResult created = prog.run({}, script::newCompany(), today);
    ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
    EXPECT_TRUE(
        created.shows("POWIADOMIENIE: Skala podatkowa na rok 2027 nie została jeszcze ogłoszona.\\r\\n"
                      "Przyjęto skalę roku 2026 (ustawa o podatku dochodowym od osób fizycznych, art. 27 "
                      "ust. 1, w brzmieniu ustawy z dnia 9 czerwca 2022 r.)."))
        << created.transcriptText();
    RunResult owner = prog.run({}, script::started + script::newOwner + script::closed, today);
    ASSERT_EQ(owner.exitCode, 0) << owner.transcriptText();
    std::vector<Wiersz> ustawienia;
    for (int m = 3; m <= 12; ++m)
        ustawienia.push_back(
            {{"ROK", Value(2027)}, {"MIESIAC", Value(m)}, {"WYPADKOWE", Value(*Decimal::parse("1.50"))}});
    std::string blad;
    ASSERT_TRUE(dopiszWiersze(prog.dataRoot(), "WSPLAC", 2027, ustawienia, blad)) << blad;
    RunResult r = prog.run(
        {},
        script::started +
            "press \"Dane właściciela\"\nwindow \"Edycja danych właściciela\"\n"
            "tab \"ZUS i ubezpieczenie zdrowotne\"\npress \"Wprowadź podstawę\"\n"
            "window \"Wprowadzanie podstawy ubezpieczenia społecznego\"\npress \"OK\"\n"
            "window \"Edycja danych właściciela\"\ntick 314\nshow list\npress \"Anuluj\"\nanswer yes\n" +
            script::closed,
        today);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(
        r.showsLineStarting("POWIADOMIENIE: Podstawy i stawki składek na rok 2027 nie zostały jeszcze "
                            "ogłoszone - przyjęto te z roku 2026."))
        << r.transcriptText();
    const std::map<int, std::string> rows = wiersze(r);
    const std::pair<int, std::string> expected[] = {
        {1, spoleczne(2026)},
        {3, "5652.00 | 1103.27 | 452.16 | 138.47 | 84.78"},
        {12, "5652.00 | 1103.27 | 452.16 | 138.47 | 84.78"},
    };
    for (const auto &[month, social] : expected) {
        ASSERT_TRUE(rows.count(month)) << month << "\n" << r.transcriptText();
        EXPECT_EQ(rows.at(month), std::to_string(month) + " | " + social + " | 0.00 | 4806.00 | 432.54")
            << month;
    }
}

// A flat-rate company of 2021 opens its layout editor on a year record
// without a layout: the editor proposes the rates of 2021 (act of
// 28 November 2020: 17, 15, 12.5, 10, 8.5, 5.5, 3 and 2 %) with their sum,
// and closing it asks nothing, since the user changed nothing.
TEST(PublishedFiguresE2E, TheFlatRateLayoutOf2021IsTheActsAndAProposalIsNoChange)
{
    const std::string today = "2021-03-15";
    ProgramFolder prog("figures-flat-rate-2021");
    RunResult created = prog.run({}, script::newCompany("tick 7\n"), today);
    ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
    RunResult r =
        prog.run({},
                 script::started + "press \"Stawki ryczałtu\"\nwindow \"Edycja stawek ryczałtu\"\n" +
                     "show list\nclose\n" + script::closed,
                 today);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    const char *expected[] = {"5 | Stawka ryczałtu 1 | 17.0%",
                              "6 | Stawka ryczałtu 2 | 15.0%",
                              "7 | Stawka ryczałtu 3 | 12.5%",
                              "8 | Stawka ryczałtu 4 | 10.0%",
                              "9 | Stawka ryczałtu 5 | 8.5%",
                              "10 | Stawka ryczałtu 6 | 5.5%",
                              "11 | Stawka ryczałtu 7 | 3.0%",
                              "12 | Stawka ryczałtu 8 | 2.0%",
                              "13 | Ogółem przychody | (5+6+7+8+9+10+11+12)"};
    for (const char *row : expected)
        EXPECT_TRUE(pokazujeWiersz(r, row)) << row << "\n" << r.transcriptText();
    EXPECT_FALSE(
        r.shows("PYTANIE: Wprowadzone zmiany nie zostały zapisane. Czy na pewno chcesz zamknąć okno?"))
        << r.transcriptText();
}

} // namespace
} // namespace zv::e2e
