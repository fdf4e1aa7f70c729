// The company editor on a single workstation: what the user typed is saved
// or given up only as they decide, and a record opened and closed untouched
// asks nothing.
#include "Tabele.h"
#include "Workstations.h"
#include "ZvRun.h"

#include "platform/runtime/Text.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zv::e2e;
namespace fs = std::filesystem;

namespace {

const std::string kCompanyEditor = "window \"Edycja danych firmy\"\n";
const std::string kNewPerson = "press \"Nowy\"\nwindow \"Nowa osoba uprawniona do wystawiania faktur\"\n"
                               "set \"Nazwisko\" \"Kowalska\"\nset \"Imię\" \"Anna\"\n";
const std::string kDiscardQuestion =
    "PYTANIE: Wprowadzone zmiany nie zostały zapisane. Czy na pewno chcesz zamknąć okno?";

TEST(CompanyEditorE2E, EditsAreSavedOrDroppedOnlyAsTheUserDecides)
{
    ProgramFolder base("company-editor");
    RunResult created = base.run({}, script::newCompany());
    ASSERT_EQ(created.exitCode, 0) << created.transcriptText();

    struct Case {
        std::string name;
        std::string steps;  // between the main window's opening and its closing
        std::string stored; // the company record's short name and default issuer afterwards
        std::vector<std::pair<const char *, bool>> flags; // and these logical fields of it
        std::vector<std::string> shown;                   // transcript lines beginning so, in this order
        std::vector<std::string> absent;                  // transcript lines beginning so, none of them
    };
    const Case cases[] = {
        // The default issuer set from its own list while the editor is
        // open is no other user's change: the OK saves, and keeps it.
        {"issuer set while editing",
         script::openCompanyEditor + "set \"Nazwa skrócona\" \"Zmieniona\"\n" +
             script::mainWindow(script::company) + "press hint \"Osoby uprawnione do wystawiania faktur\"\n" +
             script::invoiceIssuersWindow + kNewPerson + "press \"OK\"\n" + script::invoiceIssuersWindow +
             "press \"Ustaw\"\nclose\n" + kCompanyEditor + "focus\npress \"OK\"\n",
         "Zmieniona|Anna Kowalska",
         {},
         {"POWIADOMIENIE: Anna Kowalska"},
         {"NIEPOWODZENIE:"}},
        // Closing all windows for the VAT rates asks before typed edits go.
        {"closing all windows asks",
         script::openCompanyEditor + "set \"Nazwa skrócona\" \"X\"\n" + script::mainWindow(script::company) +
             "press hint \"Stawki VAT\"\nanswer yes\nanswer yes\nwindow \"Stawki VAT\"\nclose\n",
         "Usługi|",
         {},
         {"PYTANIE: Przed rozpoczęciem zmiany stawek VAT", kDiscardQuestion, "OKNO: Stawki VAT"},
         {}},
        // An editor the user keeps open stops what wanted all windows
        // closed: the company editor does not open.
        {"a window kept open stops the caller",
         "press hint \"Osoby uprawnione do wystawiania faktur\"\n" + script::invoiceIssuersWindow +
             kNewPerson + script::mainWindow(script::company) +
             "press \"Dane firmy\"\nanswer yes\nanswer no\n" +
             "window \"Nowa osoba uprawniona do wystawiania faktur\"\npress \"OK\"\n" +
             script::invoiceIssuersWindow + "close\n",
         "Usługi|",
         {},
         {"PYTANIE: Przed rozpoczęciem edycji danych firmy", kDiscardQuestion},
         {"OKNO: Edycja danych firmy"}},
        // The same for the VAT rates: the editor kept, the list does not open
        // and the typed name is saved afterwards.
        {"a window kept open stops the VAT rates",
         script::openCompanyEditor + "set \"Nazwa skrócona\" \"Zachowana\"\n" +
             script::mainWindow(script::company) + "press hint \"Stawki VAT\"\nanswer yes\nanswer no\n" +
             kCompanyEditor + "press \"OK\"\n",
         "Zachowana|",
         {},
         {"PYTANIE: Przed rozpoczęciem zmiany stawek VAT", kDiscardQuestion},
         {"OKNO: Stawki VAT", "NIEPOWODZENIE:"}},
        // The taxation form kept (no to its question) leaves the quarterly
        // box stored; the load clears it in the form, which is no change
        // of the user's: closing untouched asks nothing.
        {"untouched after a declined taxation-form change",
         script::openCompanyEditor +
             "tick \"Ewidencja przychodów (ryczałt)\"\ntick 40\npress \"OK\"\nanswer no\n" +
             script::mainWindow(script::company) + script::openCompanyEditor + "close\n",
         "Usługi|",
         {{"RYCZALT", false}, {"RYCZ_KW2", true}},
         {"PYTANIE: Zmiana formy opodatkowania"},
         {"PYTANIE: Wprowadzone zmiany"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder prog("company-editor-run", base.path());
        const RunResult r = prog.run({}, script::started + c.steps + script::closed);
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        auto line = r.transcript.begin();
        for (const std::string &expected : c.shown) {
            line = std::find_if(line, r.transcript.end(),
                                [&expected](const std::string &l) { return l.starts_with(expected); });
            EXPECT_NE(line, r.transcript.end()) << expected << "\n" << r.transcriptText();
        }
        for (const std::string &unexpected : c.absent)
            EXPECT_FALSE(r.showsLineStarting(unexpected)) << unexpected << "\n" << r.transcriptText();
        EXPECT_EQ(recordTexts(prog.dataRoot() / "2026" / "FIRMA.dbf", {"NAZWASKR", "OSOBA_FAKT"}),
                  std::vector<std::string>{c.stored});
        for (const auto &[field, expected] : c.flags) {
            zv::Value stored;
            std::string error;
            ASSERT_TRUE(czytajPole(prog.dataRoot(), "FIRMA", 2026, field, stored, error)) << error;
            EXPECT_TRUE(stored.isLogical() && stored.asLogical() == expected)
                << field << " " << stored.describe();
        }
    }
}

// A sole trader's record holding an entity type, which the form does not
// take over for a natural person: "OK" would blank it, so the form counts as
// changed from the start and closing it asks; a blank entity type asks nothing.
TEST(CompanyEditorE2E, AnEntityTypeOfASoleTraderCountsAsAChange)
{
    ProgramFolder base("company-entity-type");
    RunResult created = base.run({}, script::newCompany());
    ASSERT_EQ(created.exitCode, 0) << created.transcriptText();

    const struct Case {
        const char *name;
        const char *storedType; // RODZ_PODM before the run
        std::string steps;      // in the company editor
        bool asked;
        const char *typeAfter;
    } cases[] = {
        {"closed, kept as stored", "C", "close\nanswer yes\n", true, "C"},
        {"accepted, blanked", "C", "press \"OK\"\n", false, ""},
        {"blank type, closed", "", "close\n", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder prog("company-entity-type-run", base.path());
        std::string error;
        ASSERT_TRUE(zmienPole(prog.dataRoot(), "FIRMA", 2026, "FORMA_PRAW", zv::Value("F"), error)) << error;
        ASSERT_TRUE(zmienPole(prog.dataRoot(), "FIRMA", 2026, "RODZ_PODM", zv::Value(c.storedType), error))
            << error;
        const RunResult r = prog.run({"-e"}, kCompanyEditor + c.steps + script::noBackupAtExit);
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        EXPECT_EQ(r.showsLineStarting(kDiscardQuestion), c.asked) << r.transcriptText();
        zv::Value stored;
        ASSERT_TRUE(czytajPole(prog.dataRoot(), "FIRMA", 2026, "RODZ_PODM", stored, error)) << error;
        EXPECT_EQ(stored.isText() ? std::string(zv::text::trim(stored.asText())) : "?", c.typeAfter);
    }
}

} // namespace

// The VAT rates' editor shows each rate with its unit, "%", inside the field.
TEST(CompanyEditorE2E, RateFieldsShowTheirUnit)
{
    ProgramFolder prog("company-editor-rates");
    RunResult created = prog.run({}, script::newCompany());
    ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
    const RunResult r = prog.run(
        {}, script::started +
                "press hint \"Stawki VAT\"\nwindow \"Stawki VAT\"\npress \"Nowy\"\n"
                "window \"Nowe stawki VAT\"\nshow\nclose\nanswer yes\nwindow \"Stawki VAT\"\nclose\n" +
                script::closed);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    int units = 0;
    for (std::size_t i = 1; i < r.transcript.size(); ++i) {
        // The unit is the rate field's own label, one level inside it.
        if (r.transcript[i].find("NAPIS - \"%\"") != std::string::npos &&
            r.transcript[i - 1].find("POLEZLOTOWKI") != std::string::npos)
            ++units;
    }
    EXPECT_EQ(units, 5) << r.transcriptText();
}
