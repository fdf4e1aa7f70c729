// The month-end close as a user runs it: opened from the main window's side
// panel, the month's documents prepared for a book-keeping company, a
// flat-rate company and a company with employees, saved to a folder the
// user picks and mailed to the local SMTP server; the private temporary
// folder goes when zv ends.
#include "FaultHarness.h"
#include "Tabele.h"
#include "ZvRun.h"

#include "platform/runtime/Date.h"
#include "platform/services/Files.h"
#include "support/PdfTools.h"
#include "support/SmtpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace zv::e2e {
namespace {

namespace fs = std::filesystem;

const char *const kPassword = "Hasło okresu ŁÓDŹ";

// The stored ZUS table of an owner for March (the payroll computation's
// figures of a full base in 2026).
const char *const kZus =
    "<ZUSWspolnika rok=\"2026\"><Miesiac nr=\"3\" wariant=\" \" chorobowe=\"T\" "
    "podstawa=\"5652.00\" emerytalna=\"1103.27\" rentowa=\"452.16\" chorobowa=\"138.47\" "
    "wypadkowa=\"94.39\" funduszPracy=\"138.47\" zdrowotna=\"432.54\"/></ZUSWspolnika>";

Wiersz wspolnik(int pit5L)
{
    Wiersz w = {{"IMIE", Value("Jan")},          {"NAZWISKO", Value("Nowak")},  {"NIP", Value(kNip)},
                {"PESEL", Value("80010112345")}, {"KOD_T_UB", Value("051000")}, {"PIT5L", Value(pit5L)},
                {"POD_OKRES", Value(0)},         {"SKLADKI", Value(true)},      {"ZUS_WSP", Value(kZus)}};
    for (const char *m : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"})
        w[std::string("UDZIAL") + m] = Value(100);
    return w;
}

Wiersz wpis(const char *numer, std::map<std::string, Value> kwoty)
{
    Wiersz w = {{"NUMER_DOK", Value(numer)}, {"MIES_KS", Value(3)}, {"MIES_VAT", Value(3)}};
    w.insert(kwoty.begin(), kwoty.end());
    return w;
}

struct Firma {
    const char *nazwa;
    std::map<std::string, std::vector<Wiersz>> tabele; // besides FIRMA
    Wiersz firma;                                      // FIRMA columns besides the common ones
    std::vector<std::string> pliki;                    // the files the close produces
    std::vector<std::string> wiersze;                  // rows with their amount and due date
};

std::vector<Firma> firmy()
{
    const std::string dra = "<ZUSDRA nazwaSkrocona=\"NOWAK JAN\" nip=\"" + std::string(kNip) +
                            "\" ubezpieczonych=\"2\"><DoZaplaty>4500.00</DoZaplaty></ZUSDRA>";
    const std::string rca = "<ZUSRCA nazwaSkrocona=\"NOWAK JAN\" nip=\"" + std::string(kNip) +
                            "\"><Ubezpieczony pesel=\"80010112345\" nazwisko=\"NOWAK\" imie=\"JAN\" "
                            "kwota=\"2359.30\"/><Ubezpieczony pesel=\"90020212345\" nazwisko=\"LIS\" "
                            "imie=\"EWA\" kwota=\"2140.70\"/></ZUSRCA>";
    const std::string vat8 = "<Deklaracja symbol=\"VAT-8\" okres=\"2026-03\"><Podatnik osobaFizyczna=\"T\" "
                             "imie=\"Jan\" nazwisko=\"Nowak\" nip=\"" +
                             std::string(kNip) +
                             "\"/><Pozycja opis=\"Podatek należny\" kwota=\"230.00\"/>"
                             "<DoZaplaty>230.00</DoZaplaty></Deklaracja>";
    return {
        {"ksiegowa",
         {{"WSPOLNIK", {wspolnik(1)}},
          {"WPISY",
           {wpis("FV/1/03", {{"SPRZEDAZ", Value(60000)}}), wpis("FZ/2/03", {{"ZAKUP_TOW", Value(10000)}})}},
          {"EDEK",
           {{{"NAZWA", Value("VAT-8 2026-03")},
             {"XML_EDEK", Value(vat8)},
             {"XML_SIG", Value("PFBvZHBpc2FuYS8+")}, // <Podpisana/>
             {"GS_UPO", Value("<UPO><Numer>77</Numer></UPO>")}}}}},
         {},
         {"PIT-5 2026-03 Nowak Jan.pdf", "Podatkowa Księga Przychodów i Rozchodów 03-2026.pdf",
          "Podatkowa Księga Przychodów i Rozchodów - sumy 03-2026.pdf", "VAT-8 2026-03.pdf",
          "VAT-8 2026-03.xml", "UPO VAT-8 2026-03.pdf", "UPO VAT-8 2026-03.xml",
          "Uproszczona ewidencja VAT 03-2026.pdf", "ZUS DRA 2026-03 01 - Jan Nowak.pdf"},
         // 12 % of 60 000 less the costs and the social contributions, less 3 600 zł.
         {"PIT (PIT-5) | PIT-5 2026-03 Nowak Jan.pdf | 2185.00 | [ikona 9] | 20.04.2026 |",
          "VAT (VAT-8) | VAT-8 2026-03.pdf | 230.00 | [ikona 9] | 27.04.2026 |",
          "ZUS | ZUS DRA 2026-03 01 - Jan Nowak.pdf | 2359.30 | [ikona 9] | 20.04.2026 |"}},
        {"ryczalt",
         {{"WSPOLNIK", {wspolnik(1)}}, {"WPISY", {wpis("FV/1/03", {{"RYCZALT7", Value(30000)}})}}},
         {{"RYCZALT", Value(true)}},
         {"Ewidencja przychodów 03-2026.pdf", "Ewidencja przychodów - sumy 03-2026 Nowak Jan.pdf",
          "Uproszczona ewidencja VAT 03-2026.pdf", "ZUS DRA 2026-03 01 - Jan Nowak.pdf"},
         // 8,5 % of the revenue less the social and half the health contributions.
         {"PPE | Ewidencja przychodów - sumy 03-2026 Nowak Jan.pdf | 2380.00 | [ikona 9] | 20.04.2026 |",
          "ZUS | ZUS DRA 2026-03 01 - Jan Nowak.pdf | 2359.30 | [ikona 9] | 20.04.2026 |"}},
        {"pracownicy",
         {{"WSPOLNIK", {wspolnik(2)}},
          {"WPISY",
           {wpis("FV/1/03", {{"SPRZEDAZ", Value(80000)}}), wpis("LP/03", {{"WYNAGRODZ", Value(7000)}})}},
          {"PRACOW", {{{"NAZWISKO", Value("Lis")}, {"IMIE", Value("Ewa")}, {"PESEL", Value("90020212345")}}}},
          {"KEDU",
           {{{"MIESIAC", Value(3)},
             {"NAZWA", Value("ZUS DRA")},
             {"ID_RAPORT", Value("01032026")},
             {"WERSJA", Value("5.05")},
             {"DP", Value(dra)}},
            {{"MIESIAC", Value(3)},
             {"NAZWA", Value("ZUS RCA")},
             {"ID_RAPORT", Value("01032026")},
             {"WERSJA", Value("5.05")},
             {"DP", Value(rca)}}}}},
         {},
         {"PIT-5L 2026-03 Nowak Jan.pdf", "PIT-4 2026-03.pdf",
          "Podatkowa Księga Przychodów i Rozchodów 03-2026.pdf",
          "Podatkowa Księga Przychodów i Rozchodów - sumy 03-2026.pdf",
          "Uproszczona ewidencja VAT 03-2026.pdf", "ZUS RCA 2026-03 01 - NOWAK JAN.pdf",
          "ZUS RCA 2026-03 01 - NOWAK JAN.xml", "ZUS DRA 2026-03 01 - pracownicy.pdf",
          "ZUS DRA 2026-03 01 - pracownicy.xml"},
         // 19 % of the income less the social and the health contributions.
         {"PPL (PIT-5L) | PIT-5L 2026-03 Nowak Jan.pdf | 13448.00 | [ikona 9] | 20.04.2026 |",
          "PIT (PIT-4) | PIT-4 2026-03.pdf |  | [ikona 9] |  |",
          "ZUS | ZUS DRA 2026-03 01 - pracownicy.pdf | 4500.00 | [ikona 9] | 20.04.2026 |"}},
    };
}

// The company's year 2026 as the other modules left it.
// The options of a data root working in March 2026, with the month-end
// close's password.
void zapiszOpcjeMarca(const fs::path &dane)
{
    std::ofstream(dane / "Opcje.ini", std::ios::binary) << "[Opcje]\ncZakonczOkresKsiegowyHaslo=" << kPassword
                                                        << "\n[Praca]\nRok=2026\n[Rok 2026]\nMiesiac=3\n";
}

void zapiszFirme(const fs::path &dane, const Firma &f)
{
    std::string blad;
    Wiersz firma = {{"ROK", Value(2026)}, {"NAZWASKR", Value("Żółw")}, {"NAZWAPELNA", Value(kFirma)},
                    {"NIP", Value(kNip)}, {"FORMA_PRAW", Value("F")},  {"EMAIL", Value("firma@example.com")}};
    firma.insert(f.firma.begin(), f.firma.end());
    ASSERT_TRUE(dopiszWiersze(dane, "FIRMA", 2026, {firma}, blad)) << blad;
    for (const auto &[tabela, wiersze] : f.tabele)
        ASSERT_TRUE(dopiszWiersze(dane, tabela.c_str(), 2026, wiersze, blad)) << blad;
}

// The company `f` working in March 2026 (with the close's password), run
// on April 10th from its main window through `steps`, which end back in the
// main window; then the program is closed.
RunResult marchRun(ProgramFolder &prog, const Firma &f, const std::string &steps,
                   const std::map<std::string, std::string> &env = {})
{
    zapiszFirme(prog.dataRoot(), f);
    zapiszOpcjeMarca(prog.dataRoot());
    if (::testing::Test::HasFatalFailure())
        return {};
    const std::string glowne = script::mainWindow(kFirma);
    return prog.run({},
                    script::noContactSettings + glowne + steps + glowne + "close\n" + script::noBackupAtExit,
                    "2026-04-10", env);
}

// The options: the mail account on the local server, the period's password,
// March 2026 the working month.
void zapiszOpcje(const fs::path &dane, int port, const std::string &haslo)
{
    std::ofstream(dane / "Opcje.ini", std::ios::binary)
        << "[Opcje]\ncPocztaSerwer=127.0.0.1\nnPocztaPort=" << port
        << "\nlPocztaTLS=.F.\ncPocztaUzytkownik=konto\ncPocztaHaslo=" << haslo
        << "\ncPocztaNadawca=biuro@example.com\ncZakonczOkresKsiegowyHaslo=" << kPassword
        << "\n[Praca]\nRok=2026\n[Rok 2026]\nMiesiac=3\n";
}

std::vector<std::string> plikiW(const fs::path &folder)
{
    std::vector<std::string> out;
    if (fs::is_directory(folder)) {
        for (const auto &e : fs::recursive_directory_iterator(folder))
            out.push_back(fs::relative(e.path(), folder).string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ZakonczenieOkresuE2E, EveryKindOfCompanyPreparesSavesAndMailsItsMonth)
{
    for (const Firma &f : firmy()) {
        SCOPED_TRACE(f.nazwa);
        ProgramFolder prog(std::string("zamkniecie-") + f.nazwa);
        const fs::path dane = prog.dataRoot();
        ASSERT_NO_FATAL_FAILURE(zapiszFirme(dane, f));

        const fs::path poczta = prog.path() / "serwer";
        zv::testing::SmtpServer server(poczta.string(), "konto", "hasło serwera");
        ASSERT_GT(server.port(), 0);
        zapiszOpcje(dane, server.port(), "hasło serwera");

        const fs::path cel = prog.path() / "Dokumenty marca";
        fs::create_directories(cel);
        const fs::path tmp = prog.path() / "tmp";
        fs::create_directories(tmp);
        const std::string okno = "window \"Zakończ okres księgowy\"\n";
        const std::string glowne = script::mainWindow(kFirma);
        RunResult r =
            prog.run({},
                     script::noContactSettings + glowne + "press \"Zakończenie okresu\"\n" + okno +
                         "press \"Przygotuj\"\nshow list\npress \"Zapisz\"\nfile \"" + cel.string() +
                         "\"\npress \"Wyślij\"\nwindow \"Wyślij e-mail\"\npress \"Wyślij\"\n" + okno +
                         "close\n" + glowne + "close\n" + script::noBackupAtExit,
                     "2026-04-10", {{"TMPDIR", tmp.string()}});
        ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
        for (const std::string &wiersz : f.wiersze) {
            EXPECT_TRUE(std::any_of(r.transcript.begin(), r.transcript.end(),
                                    [&](const std::string &line) {
                                        return line.rfind("WIERSZ ", 0) == 0 &&
                                               line.find(wiersz) != std::string::npos;
                                    }))
                << wiersz << "\n"
                << r.transcriptText();
        }
        EXPECT_TRUE(r.shows("KATALOG: Zapisz dokumenty okresu => " + cel.string())) << r.transcriptText();
        EXPECT_TRUE(r.shows("POWIADOMIENIE: Wysłano \"Dokumenty za Marzec 2026\" na adres firma@example.com"))
            << r.transcriptText();

        // Saved: every file of the month and the description.
        std::vector<std::string> oczekiwane = f.pliki;
        oczekiwane.push_back("Informacja.txt");
        std::sort(oczekiwane.begin(), oczekiwane.end());
        EXPECT_EQ(plikiW(cel), oczekiwane) << r.transcriptText();
        for (const std::string &plik : f.pliki) {
            if (plik.ends_with(".pdf")) {
                const auto text = zv::testing::pdfText((cel / plik).string(), kPassword);
                EXPECT_TRUE(text) << plik;
                // Nothing printed is cut short: no identifier, amount or text ends in an ellipsis.
                if (text) {
                    EXPECT_EQ(text->find("\u2026"), std::string::npos) << plik << "\n" << *text;
                }
                EXPECT_FALSE(zv::testing::pdfText((cel / plik).string(), "inne")) << plik;
            }
        }

        // Mailed: the same files as attachments.
        const auto received = server.messages();
        ASSERT_EQ(received.size(), 1u) << r.transcriptText();
        const fs::path zalaczniki = prog.path() / "zalaczniki";
        fs::create_directories(zalaczniki);
        const std::string parsed = zv::testing::parsedMessage(received[0], zalaczniki.string());
        EXPECT_NE(parsed.find("header:From=biuro@example.com\n"), std::string::npos) << parsed;
        // Identified as servers and filters expect, in the sender's domain.
        const auto id = parsed.find("header:Message-ID=<");
        ASSERT_NE(id, std::string::npos) << parsed;
        EXPECT_NE(parsed.find("@example.com>\n", id), std::string::npos) << parsed;
        EXPECT_EQ(plikiW(zalaczniki).size(), f.pliki.size() + 1) << parsed; // and the message itself
        for (const std::string &plik : f.pliki) {
            EXPECT_NE(parsed.find("file:" + plik + "="), std::string::npos) << plik << "\n" << parsed;
            if (plik.ends_with(".pdf")) {
                EXPECT_TRUE(zv::testing::pdfText((zalaczniki / plik).string(), kPassword)) << plik;
                EXPECT_FALSE(zv::testing::pdfText((zalaczniki / plik).string(), "")) << plik;
            }
        }

        // Nothing of the run stays in the temporary folder.
        EXPECT_EQ(plikiW(tmp), std::vector<std::string>{}) << r.transcriptText();
    }
}

TEST(ZakonczenieOkresuE2E, AMailTheServerRefusesIsReportedWithItsAnswer)
{
    ProgramFolder prog("zamkniecie-odmowa-poczty");
    ASSERT_NO_FATAL_FAILURE(zapiszFirme(prog.dataRoot(), firmy()[0]));
    zv::testing::SmtpServer server((prog.path() / "serwer").string(), "konto", "hasło serwera");
    ASSERT_GT(server.port(), 0);
    zapiszOpcje(prog.dataRoot(), server.port(), "stare hasło");
    const std::string glowne = script::mainWindow(kFirma), okno = "window \"Zakończ okres księgowy\"\n";
    RunResult r =
        prog.run({},
                 script::noContactSettings + glowne + "press \"Zakończenie okresu\"\n" + okno +
                     "press \"Przygotuj\"\npress \"Wyślij\"\nwindow \"Wyślij e-mail\"\npress \"Wyślij\"\n" +
                     okno + "close\n" + glowne + "close\n" + script::noBackupAtExit,
                 "2026-04-10");
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
    const std::string blad =
        "NIEPOWODZENIE: Wystąpił problem z wysłaniem \"Dokumenty za Marzec 2026\" na adres "
        "firma@example.com\\r\\n\\r\\n";
    EXPECT_TRUE(std::any_of(r.transcript.begin(), r.transcript.end(), [&](const std::string &line) {
        return line.rfind(blad, 0) == 0 && line.find("Odpowiedź serwera: 535") != std::string::npos &&
               line.find("stare hasło") == std::string::npos;
    })) << r.transcriptText();
    EXPECT_TRUE(server.messages().empty());
}

// The text after a label on its line of a printout's text, trimmed.
std::string poEtykiecie(const std::string &tekst, const std::string &etykieta)
{
    const std::size_t at = tekst.find(etykieta);
    if (at == std::string::npos)
        return {};
    const std::size_t from = tekst.find_first_not_of(' ', at + etykieta.size());
    const std::size_t end = tekst.find('\n', at);
    if (from == std::string::npos || from >= end)
        return {};
    return tekst.substr(from, tekst.find_last_not_of(" \r", end - 1) + 1 - from);
}

// An audit file sent for March and then corrected, both of one schema: each
// keeps its own printout and XML, prepared and saved side by side.
TEST(ZakonczenieOkresuE2E, AnOriginalAndItsCorrectionKeepAFileEach)
{
    const auto plik = [](int cel, int wiersze) {
        std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tns:JPK xmlns:tns=\"http://example.invalid/"
            "jpk\"><tns:Naglowek><tns:KodFormularza kodSystemowy=\"JPK_V7M (2)\">JPK_VAT"
            "</tns:KodFormularza><tns:CelZlozenia>" +
            std::to_string(cel) + "</tns:CelZlozenia></tns:Naglowek><tns:Podmiot1><tns:NIP>" + kNip +
            "</tns:NIP><tns:PelnaNazwa>" + kFirma +
            "</tns:PelnaNazwa></tns:Podmiot1><tns:Deklaracja/><tns:Ewidencja>";
        for (int i = 1; i <= wiersze; ++i)
            xml += "<tns:SprzedazWiersz><tns:K_19>" + std::to_string(1000 * i) +
                   "</tns:K_19></tns:SprzedazWiersz>";
        return xml + "</tns:Ewidencja></tns:JPK>";
    };
    // The VAT to pay is the correction's: the original's row keeps its file
    // and gives its amount up.
    struct Wersja {
        std::string xml;
        int kwota, cel;
        const char *pdf, *xmlPlik, *wiersze, *wiersz;
    } const wersje[] = {{plik(1, 1), 1200, 1, "JPK_V7M (2).pdf", "JPK_V7M (2).xml", "1",
                         "VAT (JPK_V7M) | JPK_V7M (2).pdf |  |  |  |"},
                        {plik(2, 2), 1500, 2, "JPK_V7M (2) (2).pdf", "JPK_V7M (2) (2).xml", "2",
                         "VAT (JPK_V7M) | JPK_V7M (2) (2).pdf | 1500.00 | [ikona 9] | 27.04.2026 |"}};
    Firma f{"jpk", {{"WSPOLNIK", {wspolnik(1)}}}, {{"WVAT", Value(true)}}, {}, {}};
    for (const Wersja &w : wersje) {
        f.tabele["JPK"].push_back({{"KOD", Value("JPK_VAT")},
                                   {"KOD_SYS", Value("JPK_V7M (2)")},
                                   {"DATA_OD", Date::fromYmd(2026, 3, 1)},
                                   {"DATA_DO", Date::fromYmd(2026, 3, 31)},
                                   {"JPK", Value(w.xml)},
                                   {"KWOTA", Value(w.kwota)},
                                   {"CEL", Value(w.cel)}});
    }
    ProgramFolder prog("zamkniecie-korekta-jpk");
    const fs::path cel = prog.path() / "Dokumenty marca";
    fs::create_directories(cel);
    const std::string okno = "window \"Zakończ okres księgowy\"\n";
    RunResult r = marchRun(prog, f,
                           "press \"Zakończenie okresu\"\n" + okno +
                               "press \"Przygotuj\"\nshow list\npress \"Zapisz\"\nfile \"" + cel.string() +
                               "\"\n" + okno + "close\n");
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
    std::vector<std::string> jpk;
    for (const std::string &nazwa : plikiW(cel)) {
        if (nazwa.starts_with("JPK"))
            jpk.push_back(nazwa);
    }
    EXPECT_EQ(jpk, (std::vector<std::string>{"JPK_V7M (2) (2).pdf", "JPK_V7M (2) (2).xml", "JPK_V7M (2).pdf",
                                             "JPK_V7M (2).xml"}))
        << r.transcriptText();
    for (const Wersja &w : wersje) {
        SCOPED_TRACE(w.pdf);
        EXPECT_TRUE(std::any_of(r.transcript.begin(), r.transcript.end(),
                                [&](const std::string &line) {
                                    return line.rfind("WIERSZ ", 0) == 0 &&
                                           line.find(w.wiersz) != std::string::npos;
                                }))
            << w.wiersz << "\n"
            << r.transcriptText();
        EXPECT_EQ(readFile(cel / w.xmlPlik), w.xml);
        const std::optional<std::string> tekst = zv::testing::pdfText((cel / w.pdf).string(), kPassword);
        ASSERT_TRUE(tekst);
        EXPECT_EQ(poEtykiecie(*tekst, "Wiersze sprzedaży"), w.wiersze) << *tekst;
    }
}

// The prefix is part of each saved file's name, never a path: one with a
// separator, "..", or a character no file name may hold is refused with its
// message before the folder is asked for, and nothing is written anywhere;
// a sound prefix (its macros expanded) stands before every name.
TEST(ZakonczenieOkresuE2E, APrefixThatIsNoFileNameIsRefusedBeforeAnythingIsSaved)
{
    const Firma f = firmy()[1]; // the flat-rate company
    const struct Case {
        const char *prefix;
        bool refused;
    } cases[] = {
        {"../ucieczka", true}, {"x/y", true}, {"a/../../b", true}, {"a\\b", true},
        {"co?", true},         {"..", true},  {"Marzec..", true},  {"Marzec %rokKsiegowy%", false},
    };
    const std::string okno = "window \"Zakończ okres księgowy\"\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prefix);
        ProgramFolder prog("zamkniecie-prefiks");
        const fs::path cel = prog.path() / "Dokumenty marca";
        fs::create_directories(cel);
        const auto przed = plikiW(prog.path());
        RunResult r =
            marchRun(prog, f,
                     "press \"Zakończenie okresu\"\n" + okno + "set \"Prefiks\" " + quoted(c.prefix) +
                         "\npress \"Przygotuj\"\npress \"Zapisz\"\n" +
                         (c.refused ? std::string() : "file \"" + cel.string() + "\"\n") + okno + "close\n");
        ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
        EXPECT_EQ(r.showsLineStarting("NIEPOWODZENIE: Prefiks nazw plików nie może zawierać znaków"),
                  c.refused)
            << r.transcriptText();
        EXPECT_EQ(r.showsLineStarting("KATALOG: Zapisz dokumenty okresu"), !c.refused) << r.transcriptText();
        EXPECT_FALSE(r.showsLineStarting("NIEPOWODZENIE: Nie wszystkie pliki")) << r.transcriptText();
        if (c.refused) {
            EXPECT_EQ(plikiW(cel), std::vector<std::string>{});
            // Nothing beside the chosen folder either: no document or
            // description anywhere in the program folder outside the data.
            for (const std::string &plik : plikiW(prog.path())) {
                if (std::find(przed.begin(), przed.end(), plik) != przed.end() || plik.starts_with("Dane"))
                    continue;
                EXPECT_FALSE(plik.ends_with(".pdf") || plik.find("Informacja") != std::string::npos) << plik;
            }
        } else {
            std::vector<std::string> oczekiwane = {"Informacja.txt"};
            for (const std::string &plik : f.pliki)
                oczekiwane.push_back("Marzec 2026 " + plik);
            std::sort(oczekiwane.begin(), oczekiwane.end());
            EXPECT_EQ(plikiW(cel), oczekiwane) << r.transcriptText();
        }
    }
}

// The company's own accounts and office as the month goes out: the VAT of
// its audit file is to be paid to its micro-account (the stored one, or the
// one its NIP gives), as the saved description says, and the company
// settings sent to the portal name its tax office. An audit file filed
// under an owner's NIP is paid to that owner's micro-account, likewise the
// stored one or the one his NIP gives.
TEST(ZakonczenieOkresuE2E, TheCompanysMicroAccountAndTaxOfficeGoOutWithTheMonth)
{
    const auto plikJpk = [](const std::string &nip) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tns:JPK "
               "xmlns:tns=\"http://example.invalid/jpk\">"
               "<tns:Naglowek><tns:KodFormularza kodSystemowy=\"JPK_V7M (2)\">JPK_VAT</tns:KodFormularza>"
               "<tns:CelZlozenia>1</tns:CelZlozenia></tns:Naglowek><tns:Podmiot1><tns:NIP>" +
               nip + "</tns:NIP><tns:PelnaNazwa>" + kFirma +
               "</tns:PelnaNazwa></tns:Podmiot1><tns:Deklaracja/><tns:Ewidencja><tns:SprzedazWiersz>"
               "<tns:K_19>1000</tns:K_19></tns:SprzedazWiersz></tns:Ewidencja></tns:JPK>";
    };
    // A second owner, with a NIP of his own.
    const char *const nipWspolnika = "7680002466";
    const auto drugi = [&](std::optional<std::string> rachunek) {
        Wiersz w = wspolnik(0);
        w["NIP"] = Value(nipWspolnika);
        w["PESEL"] = Value("75030312345");
        w["NAZWISKO"] = Value("Lis");
        if (rachunek)
            w["MIKRO_R"] = Value(*rachunek);
        return w;
    };
    struct Case {
        const char *nazwa;
        Wiersz firma; // the company's account and office
        std::vector<Wiersz> wlasciciele;
        std::string nip;      // the audit file's taxpayer
        std::string rachunek; // where its VAT goes
        std::string urzad;    // the office the portal is told
    } const cases[] = {
        {"zapisany",
         {{"MIKRO_R", Value("61 1090 1014 0000 0712 1981 2874")}, {"URZADSKARB", Value("1435")}},
         {wspolnik(1)},
         kNip,
         "61 1090 1014 0000 0712 1981 2874",
         "1435"},
        // The micro-account of a NIP: the central bank, the kind 2 and the
        // NIP's digits.
        {"z NIP",
         {{"URZADSKARB", Value("0271")}},
         {wspolnik(1)},
         kNip,
         "70 1010 0071 2222 5260 0012 4600",
         "0271"},
        {"wspólnika zapisany",
         {{"MIKRO_R", Value("61 1090 1014 0000 0712 1981 2874")}, {"URZADSKARB", Value("1436")}},
         {wspolnik(1), drugi("22 1020 1026 0000 1102 0123 4567")},
         nipWspolnika,
         "22 1020 1026 0000 1102 0123 4567",
         "1436"},
        {"wspólnika z NIP",
         {{"MIKRO_R", Value("61 1090 1014 0000 0712 1981 2874")}, {"URZADSKARB", Value("1437")}},
         {wspolnik(1), drugi(std::nullopt)},
         nipWspolnika,
         "67 1010 0071 2222 7680 0024 6600",
         "1437"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nazwa);
        const std::string xml = plikJpk(c.nip);
        Firma f{"mikrorachunek", {{"WSPOLNIK", c.wlasciciele}}, c.firma, {}, {}};
        f.firma["WVAT"] = Value(true);
        f.tabele["JPK"] = {{{"KOD", Value("JPK_VAT")},
                            {"KOD_SYS", Value("JPK_V7M (2)")},
                            {"DATA_OD", Date::fromYmd(2026, 3, 1)},
                            {"DATA_DO", Date::fromYmd(2026, 3, 31)},
                            {"JPK", Value(xml)},
                            {"KWOTA", Value(1200)},
                            {"CEL", Value(1)}}};
        ProgramFolder prog(std::string("zamkniecie-mikrorachunek-") + c.urzad);
        const fs::path portal = prog.path() / "portal";
        fs::create_directories(portal);
        std::ofstream(portal / "Portal.ini", std::ios::binary) << "[Portal]\nZalogowany=tak\n";
        const fs::path cel = prog.path() / "Dokumenty marca";
        fs::create_directories(cel);
        const std::string okno = "window \"Zakończ okres księgowy\"\n";
        RunResult r = marchRun(prog, f,
                               "press \"Zakończenie okresu\"\n" + okno +
                                   "press \"Przygotuj\"\nshow list\npress \"Zapisz\"\nfile \"" +
                                   cel.string() + "\"\n" + okno + "press \"Portal\"\nanswer no\n",
                               {{"ZV_PORTAL", portal.string()}});
        ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
        EXPECT_TRUE(std::any_of(r.transcript.begin(), r.transcript.end(), [](const std::string &line) {
            return line.starts_with("WIERSZ ") &&
                   line.ends_with(
                       "| VAT (JPK_V7M) | JPK_V7M (2).pdf | 1200.00 | [ikona 9] | 27.04.2026 | [ikona 6]");
        })) << r.transcriptText();
        // The saved description's part for the audit file's VAT ends with
        // the account it is paid to.
        const std::string opis = readFile(cel / "Informacja.txt");
        const std::size_t od = opis.find("Podatek VAT-7\r\n");
        ASSERT_NE(od, std::string::npos) << opis;
        const std::string czesc = opis.substr(od, opis.find("\r\n\r\n", od) - od);
        EXPECT_NE(czesc.find("\r\nNIP: " + c.nip + "\r\n"), std::string::npos) << czesc;
        EXPECT_TRUE(czesc.ends_with("27.04.2026\r\nna mikrorachunek: " + c.rachunek)) << czesc;
        const std::string ustawienia = readFile(portal / "Odebrane" / "0001-PatchCompanySetting-2026.txt");
        EXPECT_EQ(ustawienia.rfind("[FIRMA@2026]\r\nKOD=\r\nURZADSKARB=" + c.urzad + "\r\n", 0), 0u)
            << ustawienia;
    }
}

// A line break inside a value (the tax office's) stays inside that value:
// the company text sent to the portal keeps its one section and its keys,
// each once, and the value goes on one line (CR LF a blank, a lone line
// feed nothing).
TEST(ZakonczenieOkresuE2E, ALineBreakInAValueAddsNoKeyOrSectionToThePortalTexts)
{
    Firma f = firmy()[1];
    f.firma["URZADSKARB"] = Value("1435\r\nKARTA_POD=1\n[WSPOLNIK@2024]");
    ProgramFolder prog("zamkniecie-portal-wiersze");
    const fs::path portal = prog.path() / "portal";
    fs::create_directories(portal);
    std::ofstream(portal / "Portal.ini", std::ios::binary) << "[Portal]\nZalogowany=tak\n";
    const std::string okno = "window \"Zakończ okres księgowy\"\n";
    RunResult r = marchRun(prog, f,
                           "press \"Zakończenie okresu\"\n" + okno +
                               "press \"Przygotuj\"\npress \"Portal\"\nanswer no\n",
                           {{"ZV_PORTAL", portal.string()}});
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText();

    struct Text {
        std::string file, section;
        std::vector<std::string> keys;
        std::string key, value; // one key's value
    } const texts[] = {
        {"0001-PatchCompanySetting-2026.txt",
         "[FIRMA@2026]",
         {"KOD", "URZADSKARB", "RYCZALT", "RYCZ_KW1", "RYCZ_KW2", "RYCZ_KW3", "RYCZ_KW4", "RYCZALT_N",
          "KARTA_POD", "BEZ_F_OPD"},
         "URZADSKARB",
         "1435 KARTA_POD=1[WSPOLNIK@2024]"},
    };
    const std::vector<std::string> odebrane = plikiW(portal / "Odebrane");
    for (const Text &t : texts) {
        SCOPED_TRACE(t.file);
        const auto plik = std::find_if(odebrane.begin(), odebrane.end(),
                                       [&](const std::string &p) { return p.ends_with(t.file); });
        ASSERT_NE(plik, odebrane.end()) << r.transcriptText();
        const std::string tresc = readFile(portal / "Odebrane" / *plik);
        std::vector<std::string> linie;
        for (std::size_t od = 0; od < tresc.size();) {
            const std::size_t koniec = tresc.find("\r\n", od);
            ASSERT_NE(koniec, std::string::npos) << tresc;
            linie.push_back(tresc.substr(od, koniec - od));
            od = koniec + 2;
        }
        ASSERT_FALSE(linie.empty());
        EXPECT_EQ(linie[0], t.section);
        std::vector<std::string> klucze;
        for (std::size_t i = 1; i < linie.size(); ++i) {
            const std::size_t rowne = linie[i].find('=');
            ASSERT_NE(rowne, std::string::npos) << linie[i];
            klucze.push_back(linie[i].substr(0, rowne));
            if (klucze.back() == t.key) {
                EXPECT_EQ(linie[i].substr(rowne + 1), t.value);
            }
        }
        EXPECT_EQ(klucze, t.keys) << tresc;
    }
}

// The options editor's close page: every create/attach row, down to the
// XML files, stands on the page (none below its bottom edge), 30 pixels
// under the one before, and is shown when the user opens the tab.
TEST(ZakonczenieOkresuE2E, EveryCloseOptionRowStandsOnItsPage)
{
    Firma f{"opcje", {{"WSPOLNIK", {wspolnik(1)}}}, {}, {}, {}};
    ProgramFolder prog("zamkniecie-opcje");
    RunResult r = marchRun(prog, f,
                           "menu \"Program/Opcje\"\nwindow \"Opcje programu\"\ntab \"Zakończenie "
                           "okresu\"\nshow\nclose\n");
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
    // Each row's place and the name at its end.
    std::vector<std::pair<int, std::string>> wiersze;
    const std::string wiersz = "OPCJEZAKONCZOKRESZALACZNIK - \"\" = \"\" enabled visible {0, ";
    for (const std::string &line : r.transcript) {
        if (const std::size_t at = line.find(wiersz); at != std::string::npos)
            wiersze.emplace_back(std::stoi(line.substr(at + wiersz.size())), "");
        else if (const std::size_t napis = line.find("NAPIS - \"");
                 napis != std::string::npos && !wiersze.empty() &&
                 line.find("\" enabled visible {90, 0}") != std::string::npos)
            wiersze.back().second = line.substr(napis + 9, line.find('"', napis + 9) - napis - 9);
    }
    const std::vector<std::string> nazwy = {"Dokument",
                                            "PIT-5",
                                            "PIT-5L",
                                            "PIT-4",
                                            "Podatkowa księga przychodów i rozchodów",
                                            "Dokumenty księgi",
                                            "Sumy księgi",
                                            "Ewidencja przychodów",
                                            "Sumy ewidencji przychodów",
                                            "E-deklaracje",
                                            "JPK",
                                            "Ewidencja VAT sprzedaży",
                                            "Ewidencja VAT zakupów",
                                            "Uproszczona ewidencja VAT",
                                            "Dowody wewnętrzne",
                                            "Deklaracje ZUS",
                                            "Zestawienia roczne",
                                            "UPO",
                                            "Pliki XML"};
    ASSERT_EQ(wiersze.size(), nazwy.size()) << r.transcriptText();
    for (std::size_t i = 0; i < wiersze.size(); ++i) {
        SCOPED_TRACE(nazwy[i]);
        EXPECT_EQ(wiersze[i].second, nazwy[i]);
        EXPECT_GE(wiersze[i].first, 0);
        if (i > 0) {
            EXPECT_EQ(wiersze[i - 1].first - wiersze[i].first, 30);
        }
    }
}

TEST(ZakonczenieOkresuE2E, PortalSendsTheMonthAndAdvancesIt)
{
    // The book-keeping company with an unsent journal entry and an account
    // the portal does not know yet; the portal knows an account that is gone.
    Firma f = firmy()[0];
    // Its number holds line breaks: in the text sent, CR LF becomes one
    // blank and a line feed alone goes.
    f.tabele["DZIENNIK"] = {{{"NUMER_DOK", Value("PK\r\n1\n2")},
                             {"UID", Value("u1")},
                             {"UID_SYNC", Value(0)},
                             {"DATA", Date::fromYmd(2026, 3, 5)},
                             {"MIES_KS", Value(3)}}};
    f.tabele["KONTA"] = {{{"KONTO", Value("100")}, {"NAZWA", Value("Kasa")}}};
    struct Case {
        const char *nazwa;
        std::string portal;     // Portal.ini
        std::string odpowiedzi; // after "Portal"
        std::vector<std::string> odebrane, pokazane;
        int miesiac;    // the accounting month after the run
        bool zamkniety; // the closing date stored
    };
    const std::string pytanie = "PYTANIE: Czy chcesz teraz zamknąć okres księgowy? => ";
    const Case cases[] = {
        {"zalogowany",
         "[Portal]\nZalogowany=tak\n",
         "answer yes\n",
         {"0001-PatchCompanySetting-2026.txt", "0002-AddLedgerAccount-2026.txt",
          "0003-DeleteLedgerAccount-2026-999.txt", "0004-PatchLedgerEntry-u1.txt",
          "0005-DeleteLedgerResults-2026-03.txt"},
         {pytanie + "tak"},
         4,
         true},
        {"odmowa",
         "[Portal]\nZalogowany=tak\nOdmowa=PatchLedgerEntry\n",
         "",
         {"0001-PatchCompanySetting-2026.txt", "0002-AddLedgerAccount-2026.txt",
          "0003-DeleteLedgerAccount-2026-999.txt", "0004-DeleteLedgerResults-2026-03.txt"},
         {"NIEPOWODZENIE: Nie można zsynchronizować dokumentu"},
         3,
         false},
        {"niezalogowany", "[Portal]\nZalogowany=nie\n", "answer no\n", {}, {pytanie + "nie"}, 4, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nazwa);
        ProgramFolder prog(std::string("zamkniecie-portal-") + c.nazwa);
        ASSERT_NO_FATAL_FAILURE(zapiszFirme(prog.dataRoot(), f));
        std::ofstream(prog.dataRoot() / "Opcje.ini", std::ios::binary)
            << "[Praca]\nRok=2026\n[Rok 2026]\nMiesiac=3\n";
        const fs::path portal = prog.path() / "portal";
        fs::create_directories(portal);
        std::ofstream(portal / "Portal.ini", std::ios::binary) << c.portal;
        std::ofstream(portal / "KontaKsiegowe-2026.txt", std::ios::binary)
            << "[KONTO]\r\nKONTO=999\r\nNAZWA=Dawne\r\n";
        const std::string okno = "window \"Zakończ okres księgowy\"\n";
        const std::string glowne = script::mainWindow(kFirma);
        RunResult r = prog.run({},
                               script::noContactSettings + glowne + "press \"Zakończenie okresu\"\n" + okno +
                                   "press \"Przygotuj\"\nshow list\npress \"Portal\"\n" + c.odpowiedzi +
                                   (c.miesiac == 3 ? okno + "close\n" : std::string()) + glowne +
                                   "show\nclose\n" + script::noBackupAtExit,
                               "2026-04-10", {{"ZV_PORTAL", portal.string()}});
        ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
        for (const std::string &line : c.pokazane)
            EXPECT_TRUE(r.shows(line)) << line << "\n" << r.transcriptText();
        std::vector<std::string> odebrane = plikiW(portal / "Odebrane");
        std::vector<std::string> tekstowe;
        std::copy_if(odebrane.begin(), odebrane.end(), std::back_inserter(tekstowe),
                     [](const std::string &p) { return p.find("PostLedgerResult") == std::string::npos; });
        EXPECT_EQ(tekstowe, c.odebrane) << r.transcriptText();
        // The ticked results follow, a refused entry notwithstanding.
        EXPECT_EQ(odebrane.size() > tekstowe.size(), !c.odebrane.empty()) << r.transcriptText();
        if (c.miesiac == 4 && !c.odebrane.empty()) {
            // NUMER_DOK is 30 wide: its 7 characters ("PK", CR, LF, "1", LF,
            // "2") and 23 blanks after them, which a fixed-width text keeps.
            EXPECT_EQ(
                readFile(portal / "Odebrane" / c.odebrane[3])
                    .rfind("[DOKUMENT]\r\nROK=2026\r\nNUMER_DOK=PK 12" + std::string(23, ' ') + "\r\n", 0),
                0u)
                << readFile(portal / "Odebrane" / c.odebrane[3]);
        }
        // The main window shows the accounting month the run left.
        const std::string okres = c.miesiac == 4 ? "Kwi '26" : "Mar '26";
        EXPECT_TRUE(std::any_of(r.transcript.begin(), r.transcript.end(),
                                [&](const std::string &line) {
                                    return line.find("WDGTOOLBARSTATIC - \"" + okres + "\"") !=
                                           std::string::npos;
                                }))
            << okres << "\n"
            << r.transcriptText();
        const std::string ustawienia = readFile(prog.dataRoot() / "UstawieniaFirmy.ini");
        EXPECT_EQ(ustawienia.find("ZAMK_DATA=") != std::string::npos, c.zamkniety) << ustawienia;
    }
}

// A month-end close is kept once it is recorded: a crash while the user
// works on after it (here, preparing the next month) leaves the next start
// in the following month; a closing date that could not be stored leaves
// the month open.
TEST(ZakonczenieOkresuE2E, AClosedMonthOutlivesACrashAndAnUnstoredCloseKeepsItOpen)
{
    ProgramFolder base("zamkniecie-awaria");
    ASSERT_NO_FATAL_FAILURE(zapiszFirme(base.dataRoot(), firmy()[0]));
    std::ofstream(base.dataRoot() / "Opcje.ini", std::ios::binary)
        << "[Praca]\nRok=2026\n[Rok 2026]\nMiesiac=3\n";
    fs::create_directories(base.path() / "portal");
    std::ofstream(base.path() / "portal" / "Portal.ini", std::ios::binary) << "[Portal]\nZalogowany=tak\n";
    const std::string okno = "window \"Zakończ okres księgowy\"\n", glowne = script::mainWindow(kFirma);
    const std::string zamkniecie = script::noContactSettings + glowne + "press \"Zakończenie okresu\"\n" +
                                   okno + "press \"Przygotuj\"\npress \"Portal\"\nanswer yes\n" + glowne +
                                   "press \"Zakończenie okresu\"\n" + okno + "press \"Przygotuj\"\n" + okno +
                                   "close\n" + glowne + "close\n" + script::noBackupAtExit;
    // A fault lands on the nth write to a path holding `at` (every write
    // when `at` is empty).
    const auto run = [](ProgramFolder &prog, const std::string &script, long write, faults::Fault fault,
                        const std::string &at = "") {
        const std::map<std::string, std::string> env = {{"ZV_PORTAL", (prog.path() / "portal").string()}};
        return faults::runWithFault(prog, {}, script, "2026-04-10", write, fault,
                                    at.empty() ? env : faults::countingWritesTo(at, env));
    };
    ProgramFolder counted("zamkniecie-awaria-0", base.path());
    const faults::Trial clean = run(counted, zamkniecie, 0, faults::Fault::Kill);
    ASSERT_EQ(clean.run.exitCode, 0) << clean.run.transcriptText();
    // The closing date's write (the last one of the company's settings), the
    // store of the advanced month after it, and the first write of the next
    // month's documents.
    const std::string plikDaty = "/.UstawieniaFirmy.ini.tmp", plikMiesiaca = "/.Opcje.ini.tmp",
                      kwiecien = "2026-04";
    long zapisDaty = 0, zapisMiesiaca = 0, przygotowanie = 0, datyPrzed = 0, miesiacePrzed = 0;
    for (long n = 1; n <= static_cast<long>(clean.writes.size()); ++n) {
        const std::string &plik = clean.writes[n - 1];
        const bool miesiac = plik.find(plikMiesiaca) != std::string::npos;
        if (miesiac && !zapisMiesiaca)
            ++miesiacePrzed;
        if (plik.find(plikDaty) != std::string::npos)
            zapisDaty = n, zapisMiesiaca = przygotowanie = 0, ++datyPrzed;
        else if (zapisDaty && !zapisMiesiaca && miesiac)
            zapisMiesiaca = n;
        else if (!przygotowanie && plik.find(kwiecien) != std::string::npos)
            przygotowanie = n;
    }
    ASSERT_GT(zapisDaty, 0);
    ASSERT_GT(przygotowanie, zapisDaty);
    // The advanced month is stored before the next month's work begins.
    EXPECT_TRUE(zapisMiesiaca > zapisDaty && zapisMiesiaca < przygotowanie)
        << zapisDaty << " " << zapisMiesiaca << " " << przygotowanie;
    // April's documents go to the private temporary folder, outside the data.
    ASSERT_NE(clean.writes[przygotowanie - 1].find(counted.path().string()), 0u);

    struct Case {
        const char *nazwa;
        std::string at;  // the writes counted
        long zapis;      // which of them
        long oczekiwany; // the same write among all of the clean run's
        faults::Fault awaria;
        const char *okres; // the working month of the next start
        bool zamkniety;    // the closing date stored
    } const cases[] = {
        {"kill", kwiecien, 1, przygotowanie, faults::Fault::Kill, "Kwi '26", true},
        // Killed between the closing date and the next month: the next
        // start finishes the close.
        {"kill-before-month", plikMiesiaca, miesiacePrzed, zapisMiesiaca, faults::Fault::Kill, "Kwi '26",
         true},
        {"eio", plikDaty, datyPrzed, zapisDaty, faults::Fault::IoError, "Mar '26", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nazwa);
        ProgramFolder prog(std::string("zamkniecie-awaria-") + c.nazwa, base.path());
        const faults::Trial trial = run(prog, zamkniecie, c.zapis, c.awaria, c.at);
        // The fault hit the write it was meant for (the names hold the
        // process number and a counter, which differ from run to run).
        const auto shape = [](const std::string &path) {
            std::string name = FILENAME(path);
            std::erase_if(name, [](char ch) { return ch >= '0' && ch <= '9'; });
            return name;
        };
        ASSERT_TRUE(trial.hit) << trial.run.transcriptText();
        ASSERT_EQ(shape(trial.faulty), shape(clean.writes[c.oczekiwany - 1])) << trial.run.transcriptText();
        EXPECT_EQ(std::any_of(trial.run.transcript.begin(), trial.run.transcript.end(),
                              [](const std::string &line) {
                                  return line.starts_with(
                                      "NIEPOWODZENIE: Nie udało się zapisać daty zamknięcia okresu.");
                              }),
                  !c.zamkniety)
            << trial.run.transcriptText();
        const faults::Trial next =
            run(prog, script::noContactSettings + glowne + "show\nclose\n" + script::noBackupAtExit, 0,
                faults::Fault::Kill);
        ASSERT_EQ(next.run.exitCode, 0) << next.run.transcriptText();
        EXPECT_NE(next.run.transcriptText().find("WDGTOOLBARSTATIC - \"" + std::string(c.okres) + "\""),
                  std::string::npos)
            << c.okres;
        const std::string ustawienia = readFile(prog.dataRoot() / "UstawieniaFirmy.ini");
        EXPECT_EQ(ustawienia.find("ZAMK_DATA=31.03.2026") != std::string::npos, c.zamkniety) << ustawienia;
    }
}

// A company of several owners: each owner's advance is what a company of
// him alone, holding the same share of the same book, pays.
TEST(ZakonczenieOkresuE2E, EachOwnerPaysOnHisShareAsIfHeWereAlone)
{
    struct Udzialowiec {
        const char *nazwisko, *pesel;
        int udzial, pit5L;
    };
    const Udzialowiec wspolnicy[] = {
        {"Nowak", "80010112345", 50, 1}, {"Lis", "81020212345", 30, 1}, {"Wrona", "82030312345", 20, 2}};
    auto wiersz = [](const Udzialowiec &u) {
        Wiersz w = wspolnik(u.pit5L);
        w["NAZWISKO"] = Value(u.nazwisko);
        w["PESEL"] = Value(u.pesel);
        for (const char *m : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"})
            w[std::string("UDZIAL") + m] = Value(u.udzial);
        return w;
    };
    // The advances' rows of a close (their number in the list left out).
    auto zaliczki = [](const std::string &nazwa, const std::vector<Wiersz> &ci) {
        Firma f = firmy()[0];
        f.tabele["WSPOLNIK"] = ci;
        f.tabele["WPISY"] = {wpis("FV/1/03", {{"SPRZEDAZ", Value(300000)}}),
                             wpis("FZ/2/03", {{"ZAKUP_TOW", Value(Decimal::fromUnits(1234567, 2))}})};
        f.tabele.erase("EDEK");
        ProgramFolder prog("zamkniecie-udzialy-" + nazwa);
        RunResult r = marchRun(prog, f,
                               "press \"Zakończenie okresu\"\nwindow \"Zakończ okres księgowy\"\n"
                               "press \"Przygotuj\"\nshow list\nclose\n");
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        std::vector<std::string> out;
        for (const std::string &line : r.transcript) {
            if (line.rfind("WIERSZ ", 0) == 0 && line.find(" (PIT-5") != std::string::npos)
                out.push_back(line.substr(line.find(": ") + 2));
        }
        return out;
    };
    std::vector<Wiersz> wszyscy;
    std::vector<std::string> oczekiwane;
    for (const Udzialowiec &u : wspolnicy) {
        wszyscy.push_back(wiersz(u));
        const std::vector<std::string> sam = zaliczki(u.nazwisko, {wiersz(u)});
        ASSERT_EQ(sam.size(), 1u) << u.nazwisko;
        oczekiwane.push_back(sam[0]);
    }
    std::vector<std::string> razem = zaliczki("razem", wszyscy);
    std::sort(oczekiwane.begin(), oczekiwane.end());
    std::sort(razem.begin(), razem.end());
    EXPECT_EQ(razem, oczekiwane);
    // The shares tell the owners' amounts apart.
    EXPECT_NE(oczekiwane[0].substr(oczekiwane[0].find(".pdf")),
              oczekiwane[1].substr(oczekiwane[1].find(".pdf")));
}

// The portal folder's calls keep their numbers past 9999: the next call is
// 10000 and no later one replaces it.
TEST(ZakonczenieOkresuE2E, PortalCallsAreNumberedOnPastFourDigits)
{
    ProgramFolder prog("zamkniecie-portal-numery");
    ASSERT_NO_FATAL_FAILURE(zapiszFirme(prog.dataRoot(), firmy()[0]));
    std::ofstream(prog.dataRoot() / "Opcje.ini", std::ios::binary)
        << "[Praca]\nRok=2026\n[Rok 2026]\nMiesiac=3\n";
    const fs::path portal = prog.path() / "portal";
    fs::create_directories(portal / "Odebrane");
    std::ofstream(portal / "Portal.ini", std::ios::binary) << "[Portal]\nZalogowany=tak\n";
    std::ofstream(portal / "Odebrane" / "9999-PatchCompanySetting-2026.txt", std::ios::binary) << "dawny";
    const std::string glowne = script::mainWindow(kFirma);
    RunResult r = prog.run({},
                           script::noContactSettings + glowne +
                               "press \"Zakończenie okresu\"\nwindow \"Zakończ okres księgowy\"\n"
                               "press \"Przygotuj\"\nshow list\npress \"Portal\"\nanswer yes\n" +
                               glowne + "close\n" + script::noBackupAtExit,
                           "2026-04-10", {{"ZV_PORTAL", portal.string()}});
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
    // Each call's number once (a result's text and its file share one),
    // from 10000 on without a gap.
    std::map<int, std::string> wywolania; // number: the operation
    for (const std::string &plik : plikiW(portal / "Odebrane")) {
        const std::size_t kreska = plik.find('-');
        ASSERT_NE(kreska, std::string::npos) << plik;
        const int numer = std::stoi(plik.substr(0, kreska));
        const std::string operacja = plik.substr(kreska + 1, plik.rfind('.') - kreska - 1);
        auto [it, nowe] = wywolania.emplace(numer, operacja);
        EXPECT_TRUE(nowe || it->second == operacja) << plik;
    }
    ASSERT_GE(wywolania.size(), 4u) << r.transcriptText();
    EXPECT_EQ(wywolania.begin()->first, 9999);
    EXPECT_EQ(wywolania.rbegin()->first, 9999 + static_cast<int>(wywolania.size()) - 1);
    EXPECT_EQ(wywolania.at(10000), "PatchCompanySetting-2026");
    EXPECT_EQ(readFile(portal / "Odebrane" / "9999-PatchCompanySetting-2026.txt"), "dawny");
}

// A double click on an entry row's "Kwota do opisu" cell crosses it out and
// the description area drops that row's text at once; a second one brings
// it back. What the area shows is what "Zapisz" and "Wyślij" send.
TEST(ZakonczenieOkresuE2E, TheDescriptionAreaFollowsAnEntryRowsTick)
{
    Firma f = firmy()[0];
    ProgramFolder prog("zamkniecie-opis-za-znacznikiem");
    RunResult r = marchRun(prog, f,
                           "press \"Zakończenie okresu\"\nwindow \"Zakończ okres księgowy\"\n"
                           "press \"Przygotuj\"\nshow\nchoose list 1 5\nuntick #5\nshow list\nshow\n"
                           "choose list 1 5\ntick #5\nshow\nclose\n");
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
    // The description area as each `show` found it.
    std::vector<std::string> shown;
    for (const std::string &line : r.transcript) {
        if (line.starts_with("ELEMENT: POLEOPISU "))
            shown.push_back(line);
    }
    ASSERT_EQ(shown.size(), 3u) << r.transcriptText();
    const std::string pit = "Podatek dochodowy wg skali", vat = "Podatek VAT-8";
    EXPECT_NE(shown[0].find(pit), std::string::npos) << shown[0];
    EXPECT_EQ(shown[1].find(pit), std::string::npos) << shown[1];
    EXPECT_NE(shown[1].find(vat), std::string::npos) << shown[1];
    EXPECT_EQ(shown[2], shown[0]);
    EXPECT_TRUE(
        r.showsLineStarting("WIERSZ 1*: [ikona 9] | PIT (PIT-5) | PIT-5 2026-03 Nowak Jan.pdf | 2185.00 | "
                            "[ikona 24]"))
        << r.transcriptText();
}

// Esc in a cell's tick box closes the box only: the window and its
// prepared list stay, and the next Esc closes the window as before.
TEST(ZakonczenieOkresuE2E, EscInACellsTickBoxClosesOnlyTheBox)
{
    Firma f = firmy()[0];
    ProgramFolder prog("zamkniecie-esc-w-komorce");
    RunResult r = marchRun(prog, f,
                           "press \"Zakończenie okresu\"\nwindow \"Zakończ okres księgowy\"\n"
                           "press \"Przygotuj\"\nchoose list 1 5\npress Esc\nshow list\npress Esc\n");
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(
        r.showsLineStarting("WIERSZ 1*: [ikona 9] | PIT (PIT-5) | PIT-5 2026-03 Nowak Jan.pdf | 2185.00 | "
                            "[ikona 9]"))
        << r.transcriptText();
}

} // namespace
} // namespace zv::e2e
