// The owner's editor of a sole trader's company as a user meets it: it
// shows the business start date the company editor stored and the
// company's suspension (which it can clear), its contribution table takes
// the year's health base, and "Drukuj" (F5) saves what was typed and prints
// the owner's card.
#include "Tabele.h"
#include "ZvRun.h"

#include "platform/runtime/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace zv::e2e {
namespace {

// Whether a `show` line of the transcript gives date field `field` this value.
bool showsDate(const RunResult &r, int field, const std::string &date)
{
    const std::string kind = "POLEDATY " + std::to_string(field) + " ";
    for (const std::string &line : r.transcript) {
        if (line.find(kind) != std::string::npos && line.find("= \"" + date + "\"") != std::string::npos)
            return true;
    }
    return false;
}

// The values a field of this kind and number has in the `show` lines of
// the transcript, in their order ("POLEZAZNACZENIA 331").
std::vector<std::string> wartosci(const RunResult &r, const std::string &pole)
{
    std::vector<std::string> out;
    for (const std::string &line : r.transcript) {
        const std::size_t at = line.find(pole + " ");
        const std::size_t from = at == std::string::npos ? at : line.find("\" = \"", at);
        if (from != std::string::npos)
            out.push_back(line.substr(from + 5, line.find('"', from + 5) - from - 5));
    }
    return out;
}

class PartnerEditorE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunResult created = prog.run({}, script::newCompany());
        ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
    }
    ProgramFolder prog{"partner-editor"};
};

TEST_F(PartnerEditorE2E, TheOwnerSeesTheCompanysStartDateAndKeepsIt)
{
    RunResult r = prog.run({}, script::started +
                                   "press \"Dane firmy\"\nwindow \"Edycja danych firmy\"\n"
                                   "set 29 \"01.03.2026\"\npress \"OK\"\n" +
                                   script::companyWindow + script::newOwner +
                                   "press \"Dane właściciela\"\n"
                                   "window \"Edycja danych właściciela\"\nshow\npress \"OK\"\n" +
                                   script::companyWindow +
                                   "press \"Dane firmy\"\nwindow \"Edycja danych firmy\"\nshow\nclose\n" +
                                   script::closed);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    // The owner's editor shows the date, and the company keeps it after the
    // owner's save.
    EXPECT_TRUE(showsDate(r, 158, "01.03.2026")) << r.transcriptText();
    EXPECT_TRUE(showsDate(r, 29, "01.03.2026")) << r.transcriptText();
}

// The owner's editor opened from the company's editor writes the suspension
// into the company's record: that write is this workstation's own, so the
// company's OK after it saves and is not refused as another user's change.
TEST_F(PartnerEditorE2E, TheCompanySavesAfterItsOwnersEditorWroteItsRecord)
{
    RunResult r = prog.run(
        {}, script::started + script::newOwner +
                // The owner's button is there for a company of a natural person.
                "press \"Dane firmy\"\nwindow \"Edycja danych firmy\"\n"
                "set 23 \"osoba fizyczna\"\npress \"OK\"\n" +
                script::companyWindow +
                "press \"Dane firmy\"\nwindow \"Edycja danych firmy\"\n"
                "press \"     Dane właściciela\"\nwindow \"Edycja danych właściciela\"\n"
                "tab \"ZUS i ubezpieczenie zdrowotne\"\ntick 331\npress \"OK\"\n"
                "window \"Edycja danych firmy\"\nfocus\ntab \"Adres siedziby\"\nset \"Ulica\" "
                "\"Długa\"\npress \"OK\"\n" +
                script::companyWindow +
                "press \"Dane firmy\"\nwindow \"Edycja danych firmy\"\nshow\nclose\n" + script::closed);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_EQ(r.transcriptText().find("Inny użytkownik"), std::string::npos) << r.transcriptText();
    EXPECT_EQ(wartosci(r, "POLETEKSTOWE 12"), std::vector<std::string>{"Długa"}) << r.transcriptText();
}

// A suspension of the company's activity, stored in the company's row of
// the year or entered in the owner's editor, shows there when the editor
// opens again and is cleared there; the company's row keeps what was saved.
TEST_F(PartnerEditorE2E, TheOwnerSeesTheCompanysSuspensionAndClearsIt)
{
    const std::string edytor = "press \"Dane właściciela\"\nwindow \"Edycja danych właściciela\"\n";
    const std::string zus = "tab \"ZUS i ubezpieczenie zdrowotne\"\n";
    struct Case {
        const char *name;
        std::string stored;  // FIRMA.ZAWIESZONA before the run
        std::string entered; // steps in the owner's editor before the one that shows it
        std::string mask;    // what the editor then shows, and FIRMA holds
    } const cases[] = {
        {"stored", "NNNTTTTTTTTT", "", "NNNTTTTTTTTT"},
        // Ticked, the months from the accounting month to December.
        {"entered", "", edytor + zus + "tick 331\npress \"OK\"\n" + script::companyWindow, "TTTTTTTTTTTT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder(std::string("suspension-") + c.name, prog.path());
        std::string blad;
        ASSERT_TRUE(zmienPole(folder.dataRoot(), "FIRMA", 2026, "ZAWIESZONA", Value(c.stored), blad)) << blad;
        RunResult r = folder.run({}, script::started + script::newOwner + c.entered + edytor + "show\n" +
                                         zus + "untick 331\npress \"OK\"\n" + script::companyWindow + edytor +
                                         "show\npress \"OK\"\n" + script::closed);
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        // Seen ticked with its months, then cleared: unticked when the
        // editor opens again.
        EXPECT_EQ(wartosci(r, "POLEZAZNACZENIA 331"), (std::vector<std::string>{"T", "N"}))
            << r.transcriptText();
        const std::vector<std::string> maski = wartosci(r, "PRZYCISKMIESIECY 332");
        ASSERT_EQ(maski.size(), 2u) << r.transcriptText();
        EXPECT_EQ(maski[0], c.mask);
        Value zapisana;
        ASSERT_TRUE(czytajPole(folder.dataRoot(), "FIRMA", 2026, "ZAWIESZONA", zapisana, blad)) << blad;
        EXPECT_EQ(zapisana.isText() ? text::trim(zapisana.asText()) : std::string("?"), "");
    }
}

TEST_F(PartnerEditorE2E, PrintSavesTheOwnerAndPrintsTheCard)
{
    RunResult r = prog.run({}, script::started + script::newOwner +
                                   "press \"Dane właściciela\"\n"
                                   "window \"Edycja danych właściciela\"\n"
                                   "set \"Nazwisko\" \"Nowak\"\npress F5\nclose\n" +
                                   script::companyWindow +
                                   "press \"Dane właściciela\"\nwindow \"Edycja danych właściciela\"\n"
                                   "press \"Drukuj\"\nclose\n" +
                                   script::closed);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    // F5 saved the new name before the card was printed; closing asked
    // nothing, and the button prints the same card.
    const std::string card = "DRUK: Dane wspólnika Nowak Anna: Dane wspólnika Nowak Anna.pdf";
    EXPECT_EQ(std::count(r.transcript.begin(), r.transcript.end(), card), 2) << r.transcriptText();
}

// The owner's contribution table of a company whose first year is 2020 or
// 2021: each month's health contribution is 9 % of that year's published
// base (75 % of the average pay of the last quarter of the year before).
TEST(OwnerContributionsE2E, TheHealthContributionFollowsTheYearsPublishedBase)
{
    struct Case {
        const char *today; // the first start's date, so the company's first year
        const char *base, *contribution;
    } const cases[] = {
        {"2020-03-15", "4026.00", "362.34"},
        {"2021-03-15", "4242.38", "381.81"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.today);
        ProgramFolder prog(std::string("owner-contributions-") + c.today);
        RunResult created = prog.run({}, script::newCompany(), c.today);
        ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
        RunResult r = prog.run({},
                               script::started + script::newOwner +
                                   "press \"Dane właściciela\"\nwindow \"Edycja danych właściciela\"\n"
                                   "tab \"ZUS i ubezpieczenie zdrowotne\"\nshow list\npress \"OK\"\n" +
                                   script::closed,
                               c.today);
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        std::vector<std::string> months;
        for (const std::string &line : r.transcript) {
            if (line.rfind("WIERSZ ", 0) == 0)
                months.push_back(line.substr(line.find(": ") + 2));
        }
        ASSERT_EQ(months.size(), 12u) << r.transcriptText();
        for (std::size_t m = 0; m < months.size(); ++m) {
            EXPECT_EQ(months[m], std::to_string(m + 1) + " | 0.00 | 0.00 | 0.00 | 0.00 | 0.00 | 0.00 | " +
                                     c.base + " | " + c.contribution);
        }
    }
}

// The owner's exemption periods as the user edits them: a new period is
// added only when its dialog is confirmed. "Anuluj" (answered yes) and the
// dialog's close box leave the periods, the button's count and the month's
// contributions as they were, typed values or not; so does an edit of an
// existing period cancelled. A confirmed new L4 on today's date (15 June)
// lowers June's social contributions.
TEST_F(PartnerEditorE2E, ANewExemptionPeriodIsAddedOnlyWhenConfirmed)
{
    const std::string edytor = "window \"Edycja danych właściciela\"\n";
    // The button, its caption counting the periods.
    auto okresy = [](const std::string &count) {
        return "press \"Okresy zwolnienia" + count + "\"\nwindow \"Okresy zwolnień\"\n";
    };
    const std::string dialog = "window \"Edycja okresu zwolnienia\"\n";
    const std::string porzuc = "press \"Anuluj\"\nanswer yes\n";
    // A period from 2 to 3 March, confirmed before the steps that are checked.
    const std::string marzec = okresy("") + "press \"Dodaj\"\n" + dialog +
                               "set \"Od\" \"02.03.2026\"\nset \"Do\" \"03.03.2026\"\npress \"OK\"\n"
                               "window \"Okresy zwolnień\"\npress \"Zamknij\"\n" +
                               edytor;
    const std::string june = "6 | 5652.00 | 1103.27 | 452.16 | 138.47 | 94.39 | 0.00 | 0.00 | 0.00";
    struct Case {
        const char *name;
        std::string setup;                // in the owner's editor, before the state is first shown
        std::string steps;                // in "Okresy zwolnień"
        std::vector<std::string> periods; // the list afterwards
        std::string caption;              // the button afterwards
        std::string juneAfter;            // June's contributions afterwards (empty: all as before)
    } const cases[] = {
        {"new, cancelled", "", "press \"Dodaj\"\n" + dialog + porzuc, {}, "Okresy zwolnienia", ""},
        {"new, typed, cancelled",
         "",
         "press \"Dodaj\"\n" + dialog + "pick \"Powód\" 2\nset \"Od\" \"01.06.2026\"\n" + porzuc,
         {},
         "Okresy zwolnienia",
         ""},
        {"new, cancel refused, then cancelled",
         "",
         "press \"Dodaj\"\n" + dialog + "press \"Anuluj\"\nanswer no\n" + dialog + porzuc,
         {},
         "Okresy zwolnienia",
         ""},
        {"new, close box", "", "press \"Dodaj\"\n" + dialog + "close\n", {}, "Okresy zwolnienia", ""},
        {"new, confirmed",
         "",
         "press \"Dodaj\"\n" + dialog + "press \"OK\"\n",
         {"L4 |  | 15.06.2026 | 15.06.2026"},
         "Okresy zwolnienia [1]",
         "6 | 5652.00 | 1066.49 | 437.09 | 133.86 | 91.24 | 0.00 | 0.00 | 0.00"},
        {"existing, edit cancelled",
         marzec,
         "pick list 1\npress \"Edytuj\"\n" + dialog + "set \"Do\" \"20.06.2026\"\n" + porzuc,
         {"L4 |  | 02.03.2026 | 03.03.2026"},
         "Okresy zwolnienia [1]",
         ""},
        {"existing, new one cancelled",
         marzec,
         "press \"Dodaj\"\n" + dialog + porzuc,
         {"L4 |  | 02.03.2026 | 03.03.2026"},
         "Okresy zwolnienia [1]",
         ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder("exemption-" + std::to_string(++n), prog.path());
        RunResult r = folder.run(
            {}, script::started + script::newOwner + "press \"Dane właściciela\"\n" + edytor +
                    "tab \"ZUS i ubezpieczenie zdrowotne\"\npress \"Wprowadź podstawę\"\n"
                    "window \"Wprowadzanie podstawy ubezpieczenia społecznego\"\npress \"OK\"\n" +
                    edytor + c.setup + "show\nshow list\n" + okresy(c.setup.empty() ? "" : " [1]") + c.steps +
                    "window \"Okresy zwolnień\"\nshow list\npress \"Zamknij\"\n" + edytor +
                    "show\nshow list\npress \"OK\"\n" + script::closed);
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        // The lists shown, in order (contributions before, periods,
        // contributions after), each row without its number; and the
        // period button's captions.
        std::vector<std::vector<std::string>> lists;
        std::vector<std::string> captions;
        for (const std::string &line : r.transcript) {
            if (line.rfind("LISTA: ", 0) == 0)
                lists.emplace_back();
            else if (line.rfind("WIERSZ ", 0) == 0 && !lists.empty())
                lists.back().push_back(line.substr(line.find(": ") + 2));
            const std::size_t at = line.find("\"Okresy zwolnienia");
            if (line.rfind("ELEMENT:", 0) == 0 && at != std::string::npos)
                captions.push_back(line.substr(at + 1, line.find('"', at + 1) - at - 1));
        }
        ASSERT_EQ(lists.size(), 3u) << r.transcriptText();
        ASSERT_EQ(lists[0].size(), 12u) << r.transcriptText();
        EXPECT_EQ(lists[0][5], june);
        EXPECT_EQ(lists[1], c.periods) << r.transcriptText();
        std::vector<std::string> expected = lists[0];
        if (!c.juneAfter.empty())
            expected[5] = c.juneAfter;
        EXPECT_EQ(lists[2], expected) << r.transcriptText();
        ASSERT_EQ(captions.size(), 2u) << r.transcriptText();
        EXPECT_EQ(captions[1], c.caption);
        if (c.juneAfter.empty()) {
            EXPECT_EQ(captions[0], captions[1]);
        }
    }
}

// The values of attribute `name` in the order they stand in an XML text.
std::vector<std::string> atrybuty(const std::string &xml, const std::string &name)
{
    std::vector<std::string> out;
    const std::string key = " " + name + "=\"";
    for (std::size_t at = xml.find(key); at != std::string::npos; at = xml.find(key, at + 1)) {
        const std::size_t from = at + key.size();
        out.push_back(xml.substr(from, xml.find('"', from) - from));
    }
    return out;
}

// A new owner saved without bringing "ZUS i ubezpieczenie zdrowotne" forward
// stores the contribution table the editor shows when it opens again, so
// the editor then cancelled asks nothing, before and after the tab is seen.
// Up to 2021 each month carries the year's fixed health base; in 2026 the
// health contribution is left as entered (none) until its automatic
// computation is ticked. A table stored without its health contributions
// (as saved before) is shown computed, asks nothing either and stays stored
// as it was.
TEST(OwnerContributionsE2E, ANewOwnersTableIsStoredAsShownAndOpensUnchanged)
{
    struct Case {
        const char *today; // the first start's date, so the company's first year
        int year;
        bool uncomputed; // the health columns zeroed in the stored table before the second run
        const char *base, *contribution; // shown
        const char *storedBase, *storedContribution;
    } const cases[] = {
        {"2021-03-15", 2021, false, "4242.38", "381.81", "4242.38", "381.81"},
        {"2026-03-20", 2026, false, "0.00", "0.00", "0.00", "0.00"},
        {"2021-03-15", 2021, true, "4242.38", "381.81", "0.00", "0.00"},
    };
    const std::string edytor = "press \"Dane właściciela\"\nwindow \"Edycja danych właściciela\"\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.today) + (c.uncomputed ? " uncomputed" : ""));
        ProgramFolder prog(std::string("owner-table-") + c.today + (c.uncomputed ? "-u" : ""));
        RunResult created = prog.run({}, script::newCompany(), c.today);
        ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
        RunResult saved = prog.run({}, script::started + script::newOwner + script::closed, c.today);
        ASSERT_EQ(saved.exitCode, 0) << saved.transcriptText();
        Value stored;
        std::string blad;
        if (c.uncomputed) {
            ASSERT_TRUE(czytajPole(prog.dataRoot(), "WSPOLNIK", c.year, "ZUS_WSP", stored, blad)) << blad;
            std::string xml = stored.asText();
            for (const std::string name : {"podstawaZdrowotna", "zdrowotna", "zdrowotnaOdliczana"}) {
                const std::string key = " " + name + "=\"";
                for (std::size_t at = xml.find(key); at != std::string::npos; at = xml.find(key, at + 1)) {
                    const std::size_t from = at + key.size();
                    xml.replace(from, xml.find('"', from) - from, "0.00");
                }
            }
            ASSERT_TRUE(zmienPole(prog.dataRoot(), "WSPOLNIK", c.year, "ZUS_WSP", Value(xml), blad)) << blad;
        }

        RunResult r = prog.run({},
                               script::noContactSettings + script::companyWindow + edytor +
                                   "press \"Anuluj\"\n" + script::companyWindow + edytor +
                                   "tab \"ZUS i ubezpieczenie zdrowotne\"\nshow list\npress \"Anuluj\"\n" +
                                   script::closed,
                               c.today);
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        for (const std::string &line : r.transcript)
            EXPECT_EQ(line.find("Wprowadzone zmiany nie zostały zapisane"), std::string::npos) << line;
        std::vector<std::string> bases, contributions;
        for (const std::string &line : r.transcript) {
            if (line.rfind("WIERSZ ", 0) != 0)
                continue;
            const std::size_t last = line.rfind(" | ");
            const std::size_t before = line.rfind(" | ", last - 1);
            ASSERT_NE(before, std::string::npos) << line;
            bases.push_back(line.substr(before + 3, last - before - 3));
            contributions.push_back(line.substr(last + 3));
        }
        EXPECT_EQ(bases, std::vector<std::string>(12, c.base)) << r.transcriptText();
        EXPECT_EQ(contributions, std::vector<std::string>(12, c.contribution)) << r.transcriptText();

        ASSERT_TRUE(czytajPole(prog.dataRoot(), "WSPOLNIK", c.year, "ZUS_WSP", stored, blad)) << blad;
        const std::string xml = stored.isText() ? stored.asText() : std::string();
        EXPECT_EQ(atrybuty(xml, "podstawaZdrowotna"), std::vector<std::string>(12, c.storedBase)) << xml;
        EXPECT_EQ(atrybuty(xml, "zdrowotna"), std::vector<std::string>(12, c.storedContribution)) << xml;
    }
}

// The owner's contribution table in 2026 (declared base 5652.00) as the
// editor shows it:
// - exemption periods leave a thirtieth of the base for every insured day
//   of the month, in months of 28, 30 and 31 days alike;
// - a flat-rate owner whose health contribution is based on the previous
//   year's revenue (100 000 zł, stored, or typed in the open editor) pays the
//   middle tier, 100 % of the year's average wage (9 228.64 zł, from
//   January: the flat-rate base follows the calendar year), in every month;
// - "Ulga na start" from a start on 1 January covers January to June; July
//   to December get the preferential base. The title code takes the chosen
//   variant's prefix, 0540, and keeps its last two digits (057012 becomes
//   054012), whichever base the year ends with.
TEST(OwnerContributionsE2E, InsuredDaysFlatRateTierAndReliefAtStartInTheTable)
{
    const std::string edytor = "press \"Dane właściciela\"\nwindow \"Edycja danych właściciela\"\n"
                               "tab \"ZUS i ubezpieczenie zdrowotne\"\n";
    const std::string okno = "window \"Edycja danych właściciela\"\n";
    const std::string podstawa = "press \"Wprowadź podstawę\"\n"
                                 "window \"Wprowadzanie podstawy ubezpieczenia społecznego\"\n";
    auto okres = [&](const std::string &from, const std::string &to) {
        return "press \"Dodaj\"\nwindow \"Edycja okresu zwolnienia\"\nset \"Od\" \"" + from +
               "\"\nset \"Do\" \"" + to + "\"\npress \"OK\"\nwindow \"Okresy zwolnień\"\n";
    };
    const std::string preferencyjna = " | 1441.80 | 281.44 | 115.34 | 35.32 | 24.08 | 0.00 | 0.00 | 0.00";
    const std::string ulga = " | 0.00 | 0.00 | 0.00 | 0.00 | 0.00 | 0.00 | 0.00 | 0.00";
    // "Ulga na start" from January for a business started on `start`.
    auto ulgaOd = [&](const std::string &start, const std::string &code = "") {
        return edytor + "set 158 \"" + start + "\"\n" + (code.empty() ? "" : "set 157 \"" + code + "\"\n") +
               podstawa + "pick \"Ubezpieczenie społeczne\" \"Ulga na start\"\npress \"OK\"\n" + okno +
               "show list\nshow\n";
    };
    struct Case {
        const char *name;
        std::string companyMore; // steps of the new-company form
        std::string steps;       // from the main window, ending in the editor with the table shown
        std::map<int, std::string> months;
        std::string code = ""; // the title code shown after the table, when checked
    } const cases[] = {
        {"exemption periods",
         "",
         edytor + podstawa + "press \"OK\"\n" + okno +
             "press \"Okresy zwolnienia\"\nwindow \"Okresy zwolnień\"\n" + okres("01.05.2026", "10.05.2026") +
             okres("01.02.2026", "10.02.2026") + okres("01.07.2026", "30.07.2026") +
             okres("01.06.2026", "10.06.2026") + "press \"Zamknij\"\n" + okno + "show list\n",
         {{2, "2 | 5652.00 | 661.96 | 271.30 | 83.08 | 56.63 | 0.00 | 0.00 | 0.00"},
          {3, "3 | 5652.00 | 1103.27 | 452.16 | 138.47 | 94.39 | 0.00 | 0.00 | 0.00"},
          {5, "5 | 5652.00 | 772.29 | 316.51 | 96.93 | 66.07 | 0.00 | 0.00 | 0.00"},
          {6, "6 | 5652.00 | 735.51 | 301.44 | 92.32 | 62.93 | 0.00 | 0.00 | 0.00"},
          {7, "7 | 5652.00 | 36.78 | 15.07 | 4.62 | 3.15 | 0.00 | 0.00 | 0.00"}}},
        {"flat rate, previous year's revenue",
         "tick 7\n",
         edytor + "tick 308\nset 309 \"100000\"\n" + podstawa + "press \"OK\"\n" + okno + "press \"OK\"\n" +
             script::companyWindow + edytor + "tick 314\nshow list\n",
         {{1, "1 | 5652.00 | 1103.27 | 452.16 | 138.47 | 94.39 | 0.00 | 9228.64 | 830.58"},
          {2, "2 | 5652.00 | 1103.27 | 452.16 | 138.47 | 94.39 | 0.00 | 9228.64 | 830.58"},
          {12, "12 | 5652.00 | 1103.27 | 452.16 | 138.47 | 94.39 | 0.00 | 9228.64 | 830.58"}}},
        {"flat rate, previous year's revenue typed and not yet saved",
         "tick 7\n",
         edytor + "tick 308\nset 309 \"100000\"\n" + podstawa + "press \"OK\"\n" + okno +
             "tick 314\nshow list\n",
         {{1, "1 | 5652.00 | 1103.27 | 452.16 | 138.47 | 94.39 | 0.00 | 9228.64 | 830.58"},
          {2, "2 | 5652.00 | 1103.27 | 452.16 | 138.47 | 94.39 | 0.00 | 9228.64 | 830.58"}}},
        {"relief at start",
         "",
         ulgaOd("01.01.2026"),
         {{1, "1" + ulga}, {6, "6" + ulga}, {7, "7" + preferencyjna}, {12, "12" + preferencyjna}},
         "054000"},
        {"relief at start over a preferential title code",
         "",
         ulgaOd("01.01.2026", "057012"),
         {{6, "6" + ulga}, {7, "7" + preferencyjna}},
         "054012"},
        {"relief at start running into next year",
         "",
         ulgaOd("01.09.2026"),
         {{8, "8" + ulga}, {9, "9" + ulga}, {12, "12" + ulga}},
         "054000"},
        {"relief at start long past, preferential base over in November",
         "",
         ulgaOd("01.06.2024"),
         {{11, "11" + preferencyjna},
          {12, "12 | 5652.00 | 1103.27 | 452.16 | 138.47 | 94.39 | 0.00 | 0.00 | 0.00"}},
         "054000"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder prog("owner-insured-days-" + std::to_string(++n));
        RunResult created = prog.run({}, script::newCompany(c.companyMore));
        ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
        RunResult r = prog.run({}, script::started + script::newOwner + c.steps +
                                       "press \"Anuluj\"\nanswer yes\n" + script::closed);
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        std::vector<std::string> rows;
        for (const std::string &line : r.transcript) {
            if (line.rfind("LISTA: ", 0) == 0)
                rows.clear();
            else if (line.rfind("WIERSZ ", 0) == 0)
                rows.push_back(line.substr(line.find(": ") + 2));
        }
        ASSERT_EQ(rows.size(), 12u) << r.transcriptText();
        for (const auto &[month, row] : c.months)
            EXPECT_EQ(rows[static_cast<std::size_t>(month - 1)], row) << r.transcriptText();
        if (!c.code.empty()) {
            const std::string code = "POLEKODUTYTULUUBEZPIECZENIA 157 ";
            const auto line =
                std::find_if(r.transcript.begin(), r.transcript.end(),
                             [&](const std::string &l) { return l.find(code) != std::string::npos; });
            ASSERT_NE(line, r.transcript.end()) << r.transcriptText();
            EXPECT_NE(line->find("= \"" + c.code + "\""), std::string::npos) << *line;
        }
    }
}

// The owner's income-tax settlement as the user leaves it: a new owner saved
// without touching "Rozliczenie podatku dochodowego" stores the year's first
// option, so the editor opened again and cancelled asks nothing and the
// month-end close prepares that option's advance forms only. An owner stored
// with the joint option (0) in a year that no longer offers it opens as
// "PIT-5", asks nothing either and keeps what is stored.
TEST_F(PartnerEditorE2E, AnUntouchedSettlementIsWhatIsStoredAndWhatTheCloseTakes)
{
    struct Case {
        const char *name;
        bool jointStored;               // PIT5L set to 0 after the owner was saved
        int stored;                     // PIT5L after the second run
        std::vector<std::string> forms; // the close's income-tax rows
    } const cases[] = {
        {"new owner", false, 1, {"PIT (PIT-5)"}},
        {"joint option stored", true, 0, {"PIT (PIT-5)", "PPL (PIT-5L)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder(std::string("settlement-") + (c.jointStored ? "joint" : "new"), prog.path());
        RunResult saved = folder.run({}, script::started + script::newOwner + script::closed);
        ASSERT_EQ(saved.exitCode, 0) << saved.transcriptText();
        std::string blad;
        if (c.jointStored) {
            ASSERT_TRUE(zmienPole(folder.dataRoot(), "WSPOLNIK", 2026, "PIT5L", Value(0), blad)) << blad;
        }

        RunResult r = folder.run({}, script::noContactSettings + script::companyWindow +
                                         "press \"Dane właściciela\"\nwindow \"Edycja danych właściciela\"\n"
                                         "press \"Anuluj\"\n" +
                                         script::companyWindow +
                                         "press \"Zakończenie okresu\"\nwindow \"Zakończ okres księgowy\"\n"
                                         "press \"Przygotuj\"\nshow list\nclose\n" +
                                         script::closed);
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        for (const std::string &line : r.transcript)
            EXPECT_EQ(line.find("Wprowadzone zmiany nie zostały zapisane"), std::string::npos) << line;
        Value stored;
        ASSERT_TRUE(czytajPole(folder.dataRoot(), "WSPOLNIK", 2026, "PIT5L", stored, blad)) << blad;
        EXPECT_EQ(stored.isNumber() ? stored.asNumber() : Decimal(-1), Decimal(c.stored));
        std::vector<std::string> forms;
        for (const std::string &line : r.transcript) {
            for (const char *form : {"PIT (PIT-5)", "PPL (PIT-5L)"}) {
                if (line.rfind("WIERSZ ", 0) == 0 &&
                    line.find(std::string(" | ") + form + " | ") != std::string::npos)
                    forms.push_back(form);
            }
        }
        EXPECT_EQ(forms, c.forms) << r.transcriptText();
    }
}
} // namespace
} // namespace zv::e2e
