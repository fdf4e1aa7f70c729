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
    };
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
        const std::string glowne = script::mainWindow(kFirma);
        const RunResult r = prog.run({},
                                     script::noContactSettings + glowne + "press \"Zakończenie okresu\"\n" +
                                         "window \"Zakończ okres księgowy\"\npress \"Przygotuj\"\nshow list\n"
                                         "close\n" +
                                         glowne + "close\n" + script::noBackupAtExit,
                                     "2026-04-10", env);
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
// (the period's files keep their password). A job kept in the queue of a
// stopped printer, and every refusal, is told in Polish with the queue's
// own reason.
TEST(ZakonczenieOkresuAwarieE2E, ThePrintServiceGetsOpenCopiesOrTheUserLearnsWhyNot)
{
    using zv::testing::PrintService;
    const std::string refused = "NIEPOWODZENIE: Nie udało się wydrukować dokumentów okresu.\\r\\n\\r\\n";
    const std::string waits = ". Wydruk „Dokumenty okresu” czeka w jej kolejce i zostanie wydrukowany, gdy "
                              "drukarka zostanie wznowiona.";
    const std::string nowhere = "127.0.0.1:" + std::to_string(zv::testing::freePort());
    struct Case {
        const char *name;
        PrintService::Printer queue;
        std::string reason;  // the administrator's message on the queue
        std::string printer; // the printer the run prints on
        bool reachable;      // the run is given the service's address
        std::string told;    // the start of the line the user reads
        bool taken;          // the service keeps the documents
    };
    const Case cases[] = {
        {"paused", PrintService::Printer::Stopped, "", "Biuro", true,
         "POWIADOMIENIE: Drukarka „Biuro” jest wstrzymana (powód: wstrzymana przez administratora)" + waits,
         true},
        {"paused with a message", PrintService::Printer::Stopped, "Wymiana tonera", "Biuro", true,
         "POWIADOMIENIE: Drukarka „Biuro” jest wstrzymana (powód: Wymiana tonera)" + waits, true},
        // The device fails: the service stops the printer with the device's
        // reason and keeps the job.
        {"failing device", PrintService::Printer::Failing, "", "Biuro", true,
         "POWIADOMIENIE: Drukarka „Biuro” jest wstrzymana (powód: Urządzenie nie odpowiada)" + waits, true},
        // The service cannot prepare a job of several files: it stops the
        // job, not the printer, and keeps it.
        {"unprepared", PrintService::Printer::Unprepared, "", "Biuro", true,
         "POWIADOMIENIE: Usługa drukowania wstrzymała wydruk „Dokumenty okresu” (powód: brak programu, który "
         "przygotowuje wydruk). Wydruk czeka w kolejce drukarki „Biuro” na wznowienie albo usunięcie.",
         true},
        {"refusing", PrintService::Printer::Refusing, "Przegląd drukarki do piątku", "Biuro", true,
         refused + "drukarka „Biuro” nie przyjmuje wydruków (powód: Przegląd drukarki do piątku)", false},
        {"unknown printer", PrintService::Printer::Stopped, "", "Nieznana", true,
         refused + "usługa drukowania nie ma drukarki „Nieznana”", false},
        {"no print service", PrintService::Printer::Stopped, "", "Biuro", false,
         refused + "usługa drukowania jest niedostępna (" + nowhere + "); sprawdź, czy działa", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrintService service(c.queue, c.reason);
        ASSERT_TRUE(service.running()) << "the print service (" << PrintService::kProgram << ") does not run";
        ProgramFolder prog(std::string("zamkniecie-druk-") + c.name);
        ASSERT_NO_FATAL_FAILURE(zapiszFirme(prog.dataRoot()));
        const fs::path tmp = prog.path() / "tmp";
        fs::create_directories(tmp);
        const std::string glowne = script::mainWindow(kFirma);
        const RunResult r = prog.run({},
                                     script::noContactSettings + glowne + "press \"Zakończenie okresu\"\n" +
                                         "window \"Zakończ okres księgowy\"\npress \"Przygotuj\"\n"
                                         "press \"Drukuj\"\nclose\n" +
                                         glowne + "close\n" + script::noBackupAtExit,
                                     "2026-04-10",
                                     {{"CUPS_SERVER", c.reachable ? service.address() : nowhere},
                                      {"PRINTER", c.printer},
                                      {"TMPDIR", tmp.string()}});
        ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
        ASSERT_TRUE(r.showsLineStarting("DRUK: Dokumenty okresu: ")) << r.transcriptText();
        EXPECT_TRUE(r.showsLineStarting(c.told)) << r.transcriptText();
        EXPECT_EQ(r.showsLineStarting("NIEPOWODZENIE"), !c.taken) << r.transcriptText();
        const std::vector<std::string> documents = service.documents();
        EXPECT_EQ(documents.empty(), !c.taken) << r.transcriptText();
        for (const std::string &document : documents) {
            EXPECT_TRUE(document.starts_with("%PDF")) << document.substr(0, 16);
            EXPECT_FALSE(pdfOpensWith(document, kHaslo)); // not protected
        }
        // No copy outlives the run.
        EXPECT_TRUE(fs::is_empty(tmp)) << r.transcriptText();
    }
}

} // namespace
} // namespace zv::e2e
