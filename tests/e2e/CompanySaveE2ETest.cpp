// Saving the company's data in the network edition while another
// workstation saves it too: what the other one saved is never silently
// overwritten by a window opened before it.
#include "FaultHarness.h"
#include "Workstations.h"

#include "platform/db/Table.h"
#include "platform/runtime/Text.h"

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::e2e;
using namespace zv::e2e::faults;
namespace fs = std::filesystem;

namespace {

// The company record as "short name|street|default issuer".
std::vector<std::string> company(const fs::path &dataRoot)
{
    return recordTexts(dataRoot / "2026" / "FIRMA.dbf", {"NAZWASKR", "ULICA", "OSOBA_FAKT"});
}

// Anna opens the company's data and types a new short name; meanwhile Jan
// saves the company's street on the other tab, or only looks at the data,
// or sets the default issuer from its own list. Anna's OK then does not wipe
// Jan's street: she is told why and her input stays until she gives up. What
// Jan did not change she saves as usual, and the issuer, which her editor
// does not write, stays as Jan set it.
TEST(CompanySaveE2E, ASaveDoesNotOverwriteWhatAnotherWorkstationSaved)
{
    ProgramFolder base("company-save");
    RunResult created = base.run({}, script::newCompany());
    ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
    setOption(base.dataRoot(), "ArchiwumNaKoncu", ".F.");
    ASSERT_EQ(company(base.dataRoot()), std::vector<std::string>{"Usługi||"});

    struct Case {
        std::string name;
        std::string jan;                 // Jan's steps in his company editor
        std::string annaAfterOk;         // Anna's steps after her OK, back to her main window
        std::vector<std::string> stored; // the company record on the share afterwards
        bool told;                       // Anna's save is refused with the reason
    };
    const Case cases[] = {
        {"street saved",
         "tab \"Adres siedziby\"\nset \"Ulica\" \"Długa\"\npress \"OK\"\n",
         "close\nanswer yes\n",
         {"Usługi|Długa|"},
         true},
        {"only looked at", "close\n", "", {"UsługiA||"}, false},
        {"default issuer set",
         "close\n" + script::mainWindow(script::company, "jan") +
             "press hint \"Osoby uprawnione do wystawiania faktur\"\n" + script::invoiceIssuersWindow +
             "press \"Nowy\"\nwindow \"Nowa osoba uprawniona do wystawiania faktur\"\n"
             "set \"Nazwisko\" \"Kowalska\"\nset \"Imię\" \"Anna\"\npress \"OK\"\n" +
             script::invoiceIssuersWindow + "press \"Ustaw\"\nclose\n",
         "",
         {"UsługiA||Anna Kowalska"},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Workstations office("company", base, base.dataRoot());
        const std::string annaMain = script::mainWindow(script::company, "anna");
        const std::string janMain = script::mainWindow(script::company, "jan");
        const Workstations::Race race = office.race(
            office.login("anna", "a1") + annaMain + script::openCompanyEditor +
                "set \"Nazwa skrócona\" \"UsługiA\"\n",
            "press \"OK\"\n" + c.annaAfterOk + annaMain + "close\n",
            office.login("jan", "j1") + janMain + script::openCompanyEditor + c.jan + janMain + "close\n");
        const RunResult &anna = race.anna;
        EXPECT_EQ(race.jan.exitCode, 0) << race.jan.transcriptText();
        ASSERT_TRUE(race.janFirst) << "Jan's save came after Anna's OK\n" << anna.transcriptText();
        EXPECT_EQ(anna.exitCode, 0) << anna.transcriptText();
        bool told = false;
        for (const std::string &line : anna.transcript)
            told =
                told || (line.starts_with("NIEPOWODZENIE: Nie udało się zapisać zmian.") &&
                         line.find("Inny użytkownik zmienił dane firmy po otwarciu okna. Zmiany nie zostały "
                                   "zapisane, aby nie zastąpić jego danych: zamknij okno i otwórz dane firmy "
                                   "ponownie.") != std::string::npos);
        EXPECT_EQ(told, c.told) << anna.transcriptText();
        EXPECT_EQ(company(office.dataRoot()), c.stored);
    }
}

} // namespace
