// The month-end close when something fails under it. A table it reads
// cannot be opened or read: the list names the table and the reason in a
// problem row, and shows nothing in place of what it could not read (no
// owner's tax left out in silence, no contribution worked out again over a
// submitted document). A print service that refuses the documents: the
// user is told its reason.
#include "Tabele.h"
#include "ZvRun.h"

#include "platform/services/PdfPassword.h"
#include "support/PrintService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace zv::e2e {
namespace {

namespace fs = std::filesystem;

const char *const kHaslo = "Hasło okresu";

Wiersz wspolnikBezZus(int pit5L)
{
    Wiersz w = {{"IMIE", Value("Jan")},          {"NAZWISKO", Value("Nowak")},  {"NIP", Value(kNip)},
                {"PESEL", Value("80010112345")}, {"KOD_T_UB", Value("051000")}, {"PIT5L", Value(pit5L)},
                {"POD_OKRES", Value(0)},         {"SKLADKI", Value(true)}};
    for (const char *m : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"})
        w[std::string("UDZIAL") + m] = Value(100);
    return w;
}

// A book-keeping company of one owner with employees, whose March DRA of
// 1600.00 zł was submitted from the payroll (the archive's record).
void zapiszFirme(const fs::path &dane)
{
    std::string blad;
    const std::string dra = "<ZUSDRA nazwaSkrocona=\"NOWAK JAN\" nip=\"" + std::string(kNip) +
                            "\" pesel=\"80010112345\" ubezpieczonych=\"1\"><DoZaplaty>1600.00</DoZaplaty>"
                            "</ZUSDRA>";
    const std::map<std::string, std::vector<Wiersz>> tabele = {
        {"FIRMA",
         {{{"ROK", Value(2026)},
           {"NAZWASKR", Value("Żółw")},
           {"NAZWAPELNA", Value(kFirma)},
           {"NIP", Value(kNip)},
           {"FORMA_PRAW", Value("F")}}}},
        {"WSPOLNIK", {wspolnikBezZus(1)}},
        {"WPISY", {{{"NUMER_DOK", Value("FV/1/03")}, {"MIES_KS", Value(3)}, {"SPRZEDAZ", Value(60000)}}}},
        {"PRACOW", {{{"NAZWISKO", Value("Lis")}, {"IMIE", Value("Ewa")}, {"PESEL", Value("90020212345")}}}},
        {"DW",
         {{{"NUMER", Value("DW/1/03")}, {"DATA", Value(Date::fromYmd(2026, 3, 5))}, {"KWOTA", Value(10)}}}},
        {"EDEK", {{{"NAZWA", Value("VAT-7 2026-03")}}}},
        {"KEDU",
         {{{"MIESIAC", Value(3)},
           {"NAZWA", Value("ZUS DRA")},
           {"ID_RAPORT", Value("01032026")},
           {"WERSJA", Value("5.05")},
           {"DP", Value(dra)}}}},
    };
    for (const auto &[tabela, wiersze] : tabele)
        ASSERT_TRUE(dopiszWiersze(dane, tabela.c_str(), 2026, wiersze, blad)) << blad;
    std::ofstream(dane / "Opcje.ini", std::ios::binary)
        << "[Opcje]\ncZakonczOkresKsiegowyHaslo=" << kHaslo << "\n[Praca]\nRok=2026\n[Rok 2026]\nMiesiac=3\n";
    // The internal vouchers go with the month's documents.
    std::ofstream(dane / "UstawieniaFirmy.ini", std::ios::binary) << "[Ustawienia]\nZOKDW=T\n";
}

// Where a table's records begin: a read from there on fails, the header
// (and so the opening) does not.
std::string pierwszyRekord(const fs::path &dbf)
{
    std::ifstream in(dbf, std::ios::binary);
    unsigned char header[12] = {};
    in.read(reinterpret_cast<char *>(header), sizeof header);
    return std::to_string(header[8] | (header[9] << 8));
}

std::vector<std::string> wierszeListy(const RunResult &r)
{
    std::vector<std::string> out;
    std::copy_if(r.transcript.begin(), r.transcript.end(), std::back_inserter(out),
                 [](const std::string &line) { return line.starts_with("WIERSZ "); });
    return out;
}

bool zawiera(const std::vector<std::string> &lines, const std::string &part)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string &line) { return line.find(part) != std::string::npos; });
}

TEST(ZakonczenieOkresuAwarieE2E, ATableThatCannotBeReadIsAProblemRowNamingItAndItsReason)
{
    enum class Uszkodzenie { Otwarcie, Rekordy };
    const struct {
        const char *tabela;
        Uszkodzenie jak;
        std::vector<std::string> problemy; // problem rows, each to its reason
        std::vector<std::string> nieMa;    // what the list must not show instead
    } cases[] = {
        {"WSPOLNIK",
         Uszkodzenie::Otwarcie,
         {"NIE PRZYGOTOWANO: PIT-5 - tabela WSPOLNIK: ", "NIE PRZYGOTOWANO: DRA - tabela WSPOLNIK: "},
         {"PIT-5 2026-03", "ZUS DRA"}},
        {"WSPOLNIK",
         Uszkodzenie::Rekordy,
         {"NIE PRZYGOTOWANO: PIT-5 - tabela WSPOLNIK: ", "NIE PRZYGOTOWANO: DRA - tabela WSPOLNIK: "},
         {"PIT-5 2026-03", "ZUS DRA"}},
        // The submitted 1600.00 cannot be read: no amount worked out from
        // the owner's table stands in its place.
        {"KEDU", Uszkodzenie::Rekordy, {"NIE PRZYGOTOWANO: DRA - tabela KEDU: "}, {"ZUS DRA"}},
        {"KEDU", Uszkodzenie::Otwarcie, {"NIE PRZYGOTOWANO: DRA - tabela KEDU: "}, {"ZUS DRA"}},
        {"EDEK", Uszkodzenie::Rekordy, {"NIE PRZYGOTOWANO: E-DEKLARACJE - tabela EDEK: "}, {}},
        {"PRACOW", Uszkodzenie::Otwarcie, {"NIE PRZYGOTOWANO: PIT-4 - tabela PRACOW: "}, {"PIT-4 2026-03"}},
        // The book: no owner's tax worked out from an empty one (its PIT-5
        // would show 0.00 in place of 3,600.00), and no printout of it.
        {"WPISY",
         Uszkodzenie::Otwarcie,
         {"NIE PRZYGOTOWANO: PIT-5 - tabela WPISY: ", "NIE PRZYGOTOWANO: PKPIR - tabela WPISY: ",
          "NIE PRZYGOTOWANO: PKPIR-SUMY - tabela WPISY: ",
          "NIE PRZYGOTOWANO: EWIDENCJA-UPROSZCZONA-VAT - tabela WPISY: "},
         {"PIT-5 2026-03", "Podatkowa Księga", "Uproszczona ewidencja VAT"}},
        {"WPISY",
         Uszkodzenie::Rekordy,
         {"NIE PRZYGOTOWANO: PIT-5 - tabela WPISY: ", "NIE PRZYGOTOWANO: PKPIR - tabela WPISY: ",
          "NIE PRZYGOTOWANO: PKPIR-SUMY - tabela WPISY: ",
          "NIE PRZYGOTOWANO: EWIDENCJA-UPROSZCZONA-VAT - tabela WPISY: "},
         {"PIT-5 2026-03", "Podatkowa Księga", "Uproszczona ewidencja VAT"}},
        {"DW",
         Uszkodzenie::Otwarcie,
         {"NIE PRZYGOTOWANO: DOWODY-WEWNETRZNE - tabela DW: "},
         {"Dowody wewnętrzne"}},
        {"DW",
         Uszkodzenie::Rekordy,
         {"NIE PRZYGOTOWANO: DOWODY-WEWNETRZNE - tabela DW: "},
         {"Dowody wewnętrzne"}},
    };
    const auto przygotuj = [](ProgramFolder &prog, const std::map<std::string, std::string> &env) {
        const std::string glowne = script::mainWindow(kFirma);
        return prog.run({},
                        script::noContactSettings + glowne + "press \"Zakończenie okresu\"\n" +
                            "window \"Zakończ okres księgowy\"\npress \"Przygotuj\"\nshow list\n"
                            "close\n" +
                            glowne + "close\n" + script::noBackupAtExit,
                        "2026-04-10", env);
    };
    {
        // Whole tables: every row the cases must not show is there.
        ProgramFolder prog("zamkniecie-odczyt-calosc");
        ASSERT_NO_FATAL_FAILURE(zapiszFirme(prog.dataRoot()));
        const RunResult r = przygotuj(prog, {});
        ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
        const std::vector<std::string> lista = wierszeListy(r);
        EXPECT_FALSE(zawiera(lista, "NIE PRZYGOTOWANO")) << r.transcriptText();
        for (const auto &c : cases)
            for (const std::string &wiersz : c.nieMa)
                EXPECT_TRUE(zawiera(lista, wiersz)) << wiersz << "\n" << r.transcriptText();
    }
    for (const auto &c : cases) {
        const bool otwarcie = c.jak == Uszkodzenie::Otwarcie;
        SCOPED_TRACE(std::string(c.tabela) + (otwarcie ? " does not open" : " records unreadable"));
        ProgramFolder prog(std::string("zamkniecie-odczyt-") + c.tabela);
        ASSERT_NO_FATAL_FAILURE(zapiszFirme(prog.dataRoot()));
        // A table of the year, or one of the company's single tables.
        fs::path dbf = prog.dataRoot() / "2026" / (std::string(c.tabela) + ".dbf");
        if (!fs::exists(dbf))
            dbf = prog.dataRoot() / "Tabele" / (std::string(c.tabela) + ".dbf");
        ASSERT_TRUE(fs::exists(dbf)) << dbf;
        const std::string plik = dbf.filename().string();
        const std::map<std::string, std::string> env =
            otwarcie
                ? std::map<std::string, std::string>{{"ZV_FAULT_OPEN", plik}}
                : std::map<std::string, std::string>{{"ZV_FAULT_READ", plik + "@" + pierwszyRekord(dbf)}};
        const RunResult r = przygotuj(prog, env);
        ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
        const std::vector<std::string> lista = wierszeListy(r);
        for (const std::string &problem : c.problemy) {
            const auto wiersz = std::find_if(lista.begin(), lista.end(), [&](const std::string &line) {
                return line.find(problem) != std::string::npos;
            });
            ASSERT_NE(wiersz, lista.end()) << problem << "\n" << r.transcriptText();
            // The reason: the file and what went wrong with it.
            EXPECT_NE(wiersz->find(plik), std::string::npos) << *wiersz;
            EXPECT_NE(wiersz->find(otwarcie ? "nie można otworzyć pliku" : "błąd odczytu"), std::string::npos)
                << *wiersz;
        }
        for (const std::string &brak : c.nieMa)
            EXPECT_FALSE(zawiera(lista, brak)) << brak << "\n" << r.transcriptText();
    }
}

// "Drukuj" on the prepared month: the print service gets copies it can open
// (the period's files keep their password), or refuses the job and the user
// reads why.
TEST(ZakonczenieOkresuAwarieE2E, ThePrintServiceGetsOpenCopiesOrItsRefusalIsTold)
{
    using zv::testing::PrintService;
    for (PrintService::Printer printer : {PrintService::Printer::Stopped, PrintService::Printer::Refusing}) {
        const bool refusing = printer == PrintService::Printer::Refusing;
        SCOPED_TRACE(refusing ? "refusing" : "taking");
        PrintService service(printer);
        ASSERT_TRUE(service.running()) << "the print service (" << PrintService::kProgram << ") does not run";
        ProgramFolder prog(std::string("zamkniecie-druk-") + (refusing ? "odmowa" : "kolejka"));
        ASSERT_NO_FATAL_FAILURE(zapiszFirme(prog.dataRoot()));
        const fs::path tmp = prog.path() / "tmp";
        fs::create_directories(tmp);
        const std::string glowne = script::mainWindow(kFirma);
        const RunResult r =
            prog.run({},
                     script::noContactSettings + glowne + "press \"Zakończenie okresu\"\n" +
                         "window \"Zakończ okres księgowy\"\npress \"Przygotuj\"\n"
                         "press \"Drukuj\"\nclose\n" +
                         glowne + "close\n" + script::noBackupAtExit,
                     "2026-04-10",
                     {{"CUPS_SERVER", service.address()}, {"PRINTER", "Biuro"}, {"TMPDIR", tmp.string()}});
        ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
        ASSERT_TRUE(r.showsLineStarting("DRUK: Dokumenty okresu: ")) << r.transcriptText();
        const std::string odmowa = "NIEPOWODZENIE: Nie udało się wydrukować dokumentów okresu.\\r\\n\\r\\n"
                                   "usługa drukowania nie przyjęła wydruku: ";
        if (refusing) {
            // The service's own words follow.
            const auto told = std::find_if(r.transcript.begin(), r.transcript.end(),
                                           [&](const std::string &line) { return line.starts_with(odmowa); });
            ASSERT_NE(told, r.transcript.end()) << r.transcriptText();
            EXPECT_GT(told->size(), odmowa.size() + 3) << *told;
            EXPECT_TRUE(service.documents().empty());
        } else {
            EXPECT_FALSE(r.showsLineStarting("NIEPOWODZENIE")) << r.transcriptText();
            const std::vector<std::string> documents = service.documents();
            ASSERT_FALSE(documents.empty()) << r.transcriptText();
            for (const std::string &document : documents) {
                EXPECT_TRUE(document.starts_with("%PDF")) << document.substr(0, 16);
                EXPECT_FALSE(pdfOpensWith(document, kHaslo)); // not protected
            }
        }
        // No copy outlives the run.
        EXPECT_TRUE(fs::is_empty(tmp)) << r.transcriptText();
    }
}

} // namespace
} // namespace zv::e2e
