// The table engine's failures as the user reads them: the message names the
// table file and tells in Polish what is wrong with it (damage, another user
// holding it, a write that failed before), never in the engine's English.
#include "FaultHarness.h"

#include "platform/db/Table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

using namespace zv;
using namespace zv::e2e;
using namespace zv::e2e::faults;
namespace fs = std::filesystem;

namespace {

constexpr const char *kNotAllTables =
    "NIEPOWODZENIE: Nie wszystkie tabele udało się przygotować do pracy:\\r\\n";

uint32_t recordCountOf(const std::string &dbf)
{
    uint32_t n = 0;
    for (int i = 3; i >= 0; --i)
        n = n << 8 | uint8_t(dbf[size_t(4 + i)]);
    return n;
}

// A start that finds a table it cannot use names the file and the cause.
TEST(TableErrorsE2E, ATableTheStartCannotUseIsToldInPolish)
{
    ProgramFolder company("table-errors-company");
    ASSERT_NO_FATAL_FAILURE(makeCompany(company));
    struct Case {
        const char *what;
        // Damages or holds a table of the program folder; gives the line
        // the user must read.
        std::function<std::string(ProgramFolder &, std::unique_ptr<Table> &held)> setUp;
    };
    const Case cases[] = {
        {"junk in place of the control table",
         [](ProgramFolder &prog, std::unique_ptr<Table> &) {
             writeFile(prog.dataRoot() / "Kontrola.dbf", "to nie jest tabela");
             return "BLADKRYTYCZNY: Plik \"Kontrola.dbf\" w katalogu " + prog.dataRoot().string() +
                    "/ jest uszkodzony (Kontrola.dbf: plik jest uszkodzony: jest krótszy niż nagłówek tabeli "
                    "(rozmiar pliku w bajtach: 18)). Program nie może pracować na tych danych.";
         }},
        {"the last record cut short",
         [](ProgramFolder &prog, std::unique_ptr<Table> &) {
             const fs::path table = prog.dataRoot() / "2025" / "EWID.dbf";
             const std::string bytes = readFile(table);
             const uint32_t count = recordCountOf(bytes);
             writeFile(table, bytes.substr(0, bytes.size() - 5));
             return kNotAllTables +
                    std::string("uszkodzona tabela: EWID.dbf: plik jest uszkodzony: liczba rekordów ") +
                    std::to_string(count) +
                    " nie zgadza się z rozmiarem pliku (w bajtach: " + std::to_string(bytes.size() - 5) +
                    "); pełnych rekordów w pliku: " + std::to_string(count - 1);
         }},
        {"a table another user holds",
         [](ProgramFolder &prog, std::unique_ptr<Table> &held) {
             auto opened = Table::open((prog.dataRoot() / "Tabele" / "KLIENT.dbf").string(),
                                       OpenOptions{.exclusive = true});
             EXPECT_TRUE(opened) << opened.status().message();
             if (opened)
                 held = std::move(*opened);
             return kNotAllTables + std::string("KLIENT.dbf: tabela jest używana przez innego użytkownika");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder prog("table-errors", company.path());
        std::unique_ptr<Table> held;
        const std::string expected = c.setUp(prog, held);
        const RunResult r = prog.run({"-x"}, "", kDayAfterFirstStart);
        EXPECT_TRUE(r.shows(expected)) << "expected: " << expected << "\n" << r.transcriptText();
        if (held)
            (void)held->close();
    }
}

// The new year's record in the table of years: its third write fails; the
// table refuses to go on and says so, and why, when it is closed.
TEST(TableErrorsE2E, AWriteThatFailedBeforeIsToldInPolish)
{
    ProgramFolder company("table-errors-company");
    ASSERT_NO_FATAL_FAILURE(makeCompany(company));
    ProgramFolder prog("table-errors", company.path());
    const fs::path years = prog.dataRoot() / "Tabele" / "ROK.dbf";
    const Trial trial = runWithFault(prog, {"-u"}, script::companyForm(), "2026-02-10", /*write=*/3,
                                     Fault::IoError, countingWritesTo("Tabele/ROK.dbf"));
    ASSERT_TRUE(trial.hit);
    ASSERT_EQ(trial.faulty, years.string());
    // The reason of the first failure, which nothing told before, comes with it.
    EXPECT_TRUE(trial.run.shows(
        "NIEPOWODZENIE: ROK.dbf: wcześniejszy zapis do tabeli nie powiódł się (" + years.string() +
        ": błąd zapisu: błąd odczytu lub zapisu dysku); tabelę trzeba otworzyć ponownie"))
        << trial.run.transcriptText();
}

} // namespace

// A control table that is there but may not be written (here made immutable,
// which refuses even the administrator) stops the start with its reason, not
// as a missing file; the file is left as it was.
TEST(TableErrorsE2E, AControlTableThatCannotBeOpenedIsToldWithItsReason)
{
    ProgramFolder prog("table-errors-immutable");
    ASSERT_NO_FATAL_FAILURE(makeCompany(prog));
    const fs::path control = prog.dataRoot() / "Kontrola.dbf";
    const std::string before = readFile(control);
    if (std::system(("chattr +i '" + control.string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "this file system cannot make a file immutable";
    struct Mutable {
        std::string path;
        ~Mutable() { (void)std::system(("chattr -i '" + path + "'").c_str()); }
    } undo{control.string()};
    const RunResult r = prog.run({"-x"}, "", kDayAfterFirstStart);
    EXPECT_EQ(r.exitCode, 1) << r.transcriptText();
    const std::string text = r.transcriptText();
    EXPECT_TRUE(r.showsLineStarting("BLADKRYTYCZNY: Nie można otworzyć pliku \"Kontrola.dbf\" w katalogu " +
                                    prog.dataRoot().string() + "/ ("))
        << text;
    EXPECT_NE(text.find("brak uprawnień do pliku). Program nie może pracować na tych danych."),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("nie odnalazł"), std::string::npos) << text;
    EXPECT_EQ(readFile(control), before);
}
