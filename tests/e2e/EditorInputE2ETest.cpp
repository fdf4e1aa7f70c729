// What editors take from the user: a number with rules of its own (NIP,
// postcode, account) is checked alike in every editor that takes it, a
// date that is no date is refused and kept as typed, and a question whose
// "Tak" deletes something answers "Nie" when the user only presses Enter.
#include "ZvRun.h"

#include "platform/db/Table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace zv::e2e;
namespace fs = std::filesystem;

namespace {

const std::string kEditorOfTheCompany = "window \"Edycja danych firmy\"\n";
// The editor kept open after a refusal, closed with its input given up.
const std::string kEditorGivenUp = kEditorOfTheCompany + "close\nanswer yes\n";
const std::string kVatRateSets = "press hint \"Stawki VAT\"\nwindow \"Stawki VAT\"\n";
const std::string kNewVatRateSet = "press \"Nowy\"\nwindow \"Nowe stawki VAT\"\n";
const std::string kOwnerTyped = "press \"Dane właściciela\"\nwindow \"Nowe dane właściciela\"\n"
                                "set \"Nazwisko\" \"Kowalska\"\nset \"Pierwsze imię\" \"Anna\"\n"
                                "set \"PESEL\" \"44051401359\"\nanswer yes\n";
const std::string kNoDateTold =
    ", a to nie jest prawidłowa data. Wpisz datę w postaci DD.MM.RRRR, np. 01.02.2025.";

struct EditorInputCase {
    const char *name;
    std::string steps;                // from the main window back to it
    std::vector<std::string> told;    // transcript lines beginning so
    std::vector<std::string> absent;  // transcript lines beginning so, none of them
    std::vector<std::string> holding; // transcript lines holding this
    // A table of the data root (and its field) whose values the steps leave
    // as they were; none when empty.
    std::string table;
    std::string field;
};

// The field's stored bytes, record by record.
std::vector<std::string> storedValues(const fs::path &dbf, const std::string &field)
{
    std::vector<std::string> values;
    auto opened = zv::Table::open(dbf.string(), zv::OpenOptions{.readOnly = true});
    EXPECT_TRUE(opened) << dbf;
    if (!opened)
        return values;
    zv::Table &t = **opened;
    const int index = t.fieldIndex(field);
    EXPECT_GE(index, 0) << field;
    for (uint32_t recno = 1; index >= 0 && recno <= t.recordCount(); ++recno) {
        if (t.goTo(recno))
            values.emplace_back(t.raw(index));
    }
    return values;
}

void PrintTo(const EditorInputCase &c, std::ostream *os)
{
    *os << c.name;
}

class EditorInputE2E : public ::testing::TestWithParam<EditorInputCase> {
protected:
    static void SetUpTestSuite()
    {
        base = new ProgramFolder("editor-input-base");
        const RunResult created = base->run({}, script::newCompany());
        ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
    }
    static void TearDownTestSuite()
    {
        delete base;
        base = nullptr;
    }
    static ProgramFolder *base;
};
ProgramFolder *EditorInputE2E::base = nullptr;

TEST_P(EditorInputE2E, IsCheckedAndKeptOrRefused)
{
    const EditorInputCase &c = GetParam();
    ProgramFolder prog(std::string("editor-input-") + c.name, base->path());
    const std::vector<std::string> before =
        c.table.empty() ? std::vector<std::string>() : storedValues(prog.dataRoot() / c.table, c.field);
    const RunResult r = prog.run({}, script::started + c.steps + script::closed);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    for (const std::string &line : c.told)
        EXPECT_TRUE(r.showsLineStarting(line)) << line << "\n" << r.transcriptText();
    for (const std::string &line : c.absent)
        EXPECT_FALSE(r.showsLineStarting(line)) << line << "\n" << r.transcriptText();
    for (const std::string &part : c.holding)
        EXPECT_NE(r.transcriptText().find(part), std::string::npos) << part << "\n" << r.transcriptText();
    if (!c.table.empty()) {
        EXPECT_EQ(storedValues(prog.dataRoot() / c.table, c.field), before) << c.table;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Editors, EditorInputE2E,
    ::testing::Values(
        // The company editor checks its numbers as the owner's editor does.
        EditorInputCase{
            "company_nip_check_digit",
            script::openCompanyEditor + "set \"NIP\" \"1234563219\"\npress \"OK\"\n" + kEditorGivenUp,
            {"NIEPOWODZENIE: Numer NIP jest nieprawidłowy: cyfra kontrolna nie zgadza się z numerem."},
            {},
            {},
            "2026/FIRMA.dbf",
            "NIP"},
        EditorInputCase{"company_postcode",
                        script::openCompanyEditor +
                            "tab \"Adres siedziby\"\nset \"Kod\" \"123\"\npress \"OK\"\n" + kEditorGivenUp,
                        {"NIEPOWODZENIE: Kod pocztowy jest nieprawidłowy. Polski kod pocztowy ma postać "
                         "NN-NNN, np. 00-950."},
                        {},
                        {},
                        "2026/FIRMA.dbf",
                        "KOD"},
        // 61 1090 1014 0000 0712 1981 2874 is a right account number (its
        // digits moved as the check rule says give 1 modulo 97); its last
        // digit changed, it is no longer.
        EditorInputCase{
            "company_account_checksum",
            script::openCompanyEditor + "set \"Konto\" \"61 1090 1014 0000 0712 1981 2875\"\npress \"OK\"\n" +
                kEditorGivenUp,
            {"NIEPOWODZENIE: Numer rachunku bankowego jest nieprawidłowy: cyfry kontrolne nie zgadzają się z "
             "numerem."},
            {},
            {},
            "2026/FIRMA.dbf",
            "KONTO"},
        // A date that is no date: refused with its reason, kept in the field as typed.
        EditorInputCase{
            "company_impossible_date",
            script::openCompanyEditor + "set 29 \"31.02.2025\"\npress \"OK\"\n" + kEditorOfTheCompany +
                "show\n" + "close\nanswer yes\n",
            {"NIEPOWODZENIE: Wpisano „31.02.2025”" + kNoDateTold},
            {},
            {"POLEDATY 29 \"Wprowadź datę rozpoczęcia działalności gospodarczej\" = \"31.02.2025\" enabled"},
            "2026/FIRMA.dbf",
            "DATA_R_DZ"},
        // Before the rule that rates change on a month's first day.
        EditorInputCase{"vat_rates_impossible_date",
                        kVatRateSets + kNewVatRateSet +
                            "set 1 \"31.02.2025\"\npress \"OK\"\nwindow \"Nowe stawki VAT\"\nshow\n" +
                            "close\nanswer yes\nwindow \"Stawki VAT\"\nclose\n",
                        {"NIEPOWODZENIE: Pole „Data” zawiera „31.02.2025”" + kNoDateTold},
                        {"NIEPOWODZENIE: Zmiany stawek VAT można dokonać jedynie w pierwszym dniu miesiąca"},
                        {" = \"31.02.2025\" enabled"},
                        "Tabele/STVAT.dbf",
                        "DATA"},
        EditorInputCase{"owner_impossible_date",
                        kOwnerTyped +
                            "set 5 \"31.02.1944\"\npress \"OK\"\nwindow \"Nowe dane właściciela\"\nshow\n" +
                            "close\nanswer yes\n",
                        {"NIEPOWODZENIE: Wpisano „31.02.1944”" + kNoDateTold},
                        {},
                        {"POLEDATY 5 \"\" = \"31.02.1944\" enabled"},
                        "2026/WSPOLNIK.dbf",
                        "NAZWISKO"},
        // The same in a dialog of the partner editor: the share change's date.
        EditorInputCase{
            "share_change_impossible_date",
            "press \"Właściciele i wspólnicy\"\nwindow \"Wspólnicy\"\npress \"Nowy\"\nwindow \"Nowy "
            "wspólnik\"\n"
            "tab \"Udział\"\npress \"Dodaj\"\nwindow \"Nowa zmiana udziału\"\nset \"Od\" \"31.02.2026\"\n"
            "press \"OK\"\nwindow \"Nowa zmiana udziału\"\nshow\nclose\nwindow \"Nowy wspólnik\"\nclose\n"
            "window \"Wspólnicy\"\nclose\n",
            {"NIEPOWODZENIE: Wpisano „31.02.2026”" + kNoDateTold},
            {},
            {"= \"31.02.2026\" enabled"},
            "2026/WSPOLNIK.dbf",
            "NAZWISKO"},
        // Enter on a question whose "Tak" deletes keeps what it would delete
        // (the last set of rates is never deleted: two are made).
        EditorInputCase{
            "vat_rates_delete_by_enter",
            kVatRateSets + kNewVatRateSet + "set 1 \"01.07.2026\"\npress \"OK\"\nwindow \"Stawki VAT\"\n" +
                kNewVatRateSet + "set 1 \"01.08.2026\"\npress \"OK\"\nwindow \"Stawki VAT\"\n" +
                "pick list 1\npress \"Usuń\"\nanswer default\nshow list\nclose\n",
            {"PYTANIE: Czy jesteś pewien, że chcesz usunąć stawki VAT obowiązujące od dnia ", "WIERSZ 2"},
            {},
            {"? (domyślnie: nie) => nie"},
            ""},
        EditorInputCase{
            "partner_delete_by_enter",
            kOwnerTyped + "press \"OK\"\n" + script::companyWindow +
                "press \"Właściciele i wspólnicy\"\nwindow \"Wspólnicy\"\npick list 1\npress \"Usuń\"\n"
                "answer default\nshow list\nclose\n",
            {"PYTANIE: Czy jesteś pewien, że chcesz usunąć wspólnika? (domyślnie: nie) => nie"},
            {},
            {"Kowalska"},
            ""}),
    [](const ::testing::TestParamInfo<EditorInputCase> &info) { return std::string(info.param.name); });

} // namespace
