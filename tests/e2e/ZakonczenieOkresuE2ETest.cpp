// The month-end close as a user runs it: opened from the main window's side
// panel, the month's documents prepared for a book-keeping company, a
// flat-rate company and a company with employees, saved to a folder the
// user picks and mailed to the local SMTP server; the private temporary
// folder goes when zv ends.
#include "Tabele.h"
#include "ZvRun.h"

#include "support/PdfTools.h"
#include "support/SmtpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace zv::e2e {
namespace {

namespace fs = std::filesystem;

const char *const kNip = "5260001246";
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
          "Uproszczona ewidencja VAT 03-2026.pdf", "ZUS DRA 2026-03 01 - Jan Nowak.pdf"}},
        {"ryczalt",
         {{"WSPOLNIK", {wspolnik(1)}}, {"WPISY", {wpis("FV/1/03", {{"RYCZALT7", Value(30000)}})}}},
         {{"RYCZALT", Value(true)}},
         {"Ewidencja przychodów 03-2026.pdf", "Ewidencja przychodów - sumy 03-2026 Nowak Jan.pdf",
          "Uproszczona ewidencja VAT 03-2026.pdf", "ZUS DRA 2026-03 01 - Jan Nowak.pdf"}},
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
          "ZUS DRA 2026-03 01 - pracownicy.xml"}},
    };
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
        std::string blad;
        Wiersz firma = {
            {"ROK", Value(2026)}, {"NAZWASKR", Value("Żółw")}, {"NAZWAPELNA", Value("Firma Żółw Jan Nowak")},
            {"NIP", Value(kNip)}, {"FORMA_PRAW", Value("F")},  {"EMAIL", Value("firma@example.com")}};
        firma.insert(f.firma.begin(), f.firma.end());
        ASSERT_TRUE(dopiszWiersze(dane, "FIRMA", 2026, {firma}, blad)) << blad;
        for (const auto &[tabela, wiersze] : f.tabele)
            ASSERT_TRUE(dopiszWiersze(dane, tabela.c_str(), 2026, wiersze, blad)) << blad;

        const fs::path poczta = prog.path() / "serwer";
        zv::testing::SmtpServer server(poczta.string(), "konto", "hasło serwera");
        ASSERT_GT(server.port(), 0);
        std::ofstream(dane / "Opcje.ini", std::ios::binary)
            << "[Opcje]\ncPocztaSerwer=127.0.0.1\nnPocztaPort=" << server.port()
            << "\nlPocztaTLS=.F.\ncPocztaUzytkownik=konto\ncPocztaHaslo=hasło serwera\n"
               "cPocztaNadawca=biuro@example.com\ncZakonczOkresKsiegowyHaslo="
            << kPassword << "\n[Praca]\nRok=2026\n[Rok 2026]\nMiesiac=3\n";

        const fs::path cel = prog.path() / "Dokumenty marca";
        fs::create_directories(cel);
        const fs::path tmp = prog.path() / "tmp";
        fs::create_directories(tmp);
        const std::string okno = "window \"Zakończ okres księgowy\"\n";
        const std::string glowne = script::mainWindow("Firma Żółw Jan Nowak");
        RunResult r = prog.run({},
                               script::noContactSettings + glowne + "press \"Zakończenie okresu\"\n" + okno +
                                   "press \"Przygotuj\"\npress \"Zapisz\"\nfile \"" + cel.string() +
                                   "\"\npress \"Wyślij\"\nwindow \"Wyślij e-mail\"\npress \"Wyślij\"\n" +
                                   okno + "close\n" + glowne + "close\n" + script::noBackupAtExit,
                               "2026-04-10", {{"TMPDIR", tmp.string()}});
        ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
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
                EXPECT_TRUE(zv::testing::pdfText((cel / plik).string(), kPassword)) << plik;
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
        EXPECT_EQ(plikiW(zalaczniki).size(), f.pliki.size() + 1) << parsed; // and the message itself
        for (const std::string &plik : f.pliki)
            EXPECT_NE(parsed.find("file:" + plik + "="), std::string::npos) << plik << "\n" << parsed;

        // Nothing of the run stays in the temporary folder.
        EXPECT_EQ(plikiW(tmp), std::vector<std::string>{}) << r.transcriptText();
    }
}

} // namespace
} // namespace zv::e2e
