// The partners of a partnership as the user meets them in the list
// "Wspólnicy" and the partner editor: a new partner's editor that prints
// before it was accepted, the warning strip of shares that do not add up,
// the share rows and their description in words, the ZUS-payer page's
// "Wypełnij", and a new partner's editor closed untouched.
#include "Tabele.h"
#include "ZvRun.h"

#include "platform/runtime/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace zv::e2e {
namespace {

const std::string kList = "press \"Właściciele i wspólnicy\"\nwindow \"Wspólnicy\"\n";
const std::string kNew = "press \"Nowy\"\nwindow \"Nowy wspólnik\"\n";

// A new partner from the list: names, PESEL (its birth date taken), the
// first share row set to `share`, then `more` in the editor, accepted.
std::string nowyWspolnik(const std::string &surname, const std::string &name, const std::string &pesel,
                         const std::string &share, const std::string &more = "")
{
    return kNew + "set \"Nazwisko\" \"" + surname + "\"\nset \"Pierwsze imię\" \"" + name +
           "\"\nset \"PESEL\" \"" + pesel +
           "\"\nanswer yes\ntab \"Udział\"\npress \"Edytuj\"\nwindow \"Edycja udziału\"\n"
           "set \"Udział\" \"" +
           share + "\"\npress \"OK\"\nwindow \"Nowy wspólnik\"\n" + more +
           "press \"OK\"\nwindow \"Wspólnicy\"\n";
}

// A share change from `date` in the open new partner's editor.
std::string zmiana(const std::string &date, const std::string &share)
{
    return "press \"Dodaj\"\nwindow \"Nowa zmiana udziału\"\nset \"Od\" \"" + date + "\"\nset \"Udział\" \"" +
           share + "\"\npress \"OK\"\nwindow \"Nowy wspólnik\"\n";
}

// Kowalski 50 % and 60 % from 15 March, Nowak 50 %: 110 % from 15 March.
const std::string kPartners =
    script::started + kList +
    nowyWspolnik("Kowalski", "Jan", "80010112340", "50", zmiana("15.03.2026", "60")) +
    nowyWspolnik("Nowak", "Anna", "85020254323", "50") + "close\n" + script::closed;

// The rows of every list the transcript shows, each row without its number.
std::vector<std::vector<std::string>> listy(const RunResult &r)
{
    std::vector<std::vector<std::string>> lists;
    for (const std::string &line : r.transcript) {
        if (line.rfind("LISTA: ", 0) == 0)
            lists.emplace_back();
        else if (line.rfind("WIERSZ ", 0) == 0 && !lists.empty())
            lists.back().push_back(line.substr(line.find(": ") + 2));
    }
    return lists;
}

class PartnerListE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunResult created = prog.run({}, script::newCompany());
        ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
        RunResult partners = prog.run({}, kPartners);
        ASSERT_EQ(partners.exitCode, 0) << partners.transcriptText();
    }
    ProgramFolder prog{"partner-list"};
};

// A sole trader with one owner holding 100 % takes a partner on: the new
// partner's share starts as the share field starts, 0 % from 1 January,
// so the shares still add up to 100 % (the single person's 100 % is for a
// company's only person).
TEST(PartnerShareE2E, ANewPartnerOfAOnePersonCompanyStartsWithNoShare)
{
    ProgramFolder prog("partner-second-person");
    RunResult created = prog.run({}, script::newCompany());
    ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
    std::string blad;
    ASSERT_TRUE(zmienPole(prog.dataRoot(), "FIRMA", 2026, "FORMA_PRAW", Value("F"), blad)) << blad;
    Wiersz owner = {{"NAZWISKO", Value("Kowalski")},
                    {"IMIE", Value("Jan")},
                    {"PESEL", Value("80010112340")},
                    {"KOD_T_UB", Value("051000")}};
    for (const char *m : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"})
        owner[std::string("UDZIAL") + m] = Value(100);
    ASSERT_TRUE(dopiszWiersze(prog.dataRoot(), "WSPOLNIK", 2026, {owner}, blad)) << blad;

    RunResult r = prog.run({}, script::started + kList + kNew +
                                   "set \"Nazwisko\" \"Nowak\"\nset \"Pierwsze imię\" \"Anna\"\n"
                                   "set \"PESEL\" \"85020254323\"\nanswer yes\npress \"OK\"\n"
                                   "window \"Wspólnicy\"\nshow list\nclose\n" +
                                   script::closed);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    const auto lists = listy(r);
    ASSERT_FALSE(lists.empty()) << r.transcriptText();
    ASSERT_EQ(lists.back().size(), 2u) << r.transcriptText();
    EXPECT_TRUE(lists.back()[0].starts_with("Kowalski | Jan |")) << lists.back()[0];
    EXPECT_TRUE(lists.back()[0].ends_with("| 100%")) << lists.back()[0];
    EXPECT_TRUE(lists.back()[1].starts_with("Nowak | Anna |")) << lists.back()[1];
    EXPECT_TRUE(lists.back()[1].ends_with("| 0%")) << lists.back()[1];
}

// "Drukuj" (button or F5) in a new partner's editor, before the partner was
// accepted, writes nothing (above all not into the partner the list stands
// on) and prints nothing; what was typed stays for the accept, so closing
// asks before it goes.
TEST_F(PartnerListE2E, PrintingANewPartnerBeforeItIsAcceptedWritesAndPrintsNothing)
{
    for (const char *print : {"press \"Drukuj\"\n", "press F5\n"}) {
        SCOPED_TRACE(print);
        ProgramFolder folder("new-print", prog.path());
        RunResult r =
            folder.run({}, script::started + kList + kNew + "set \"Nazwisko\" \"Drukowany\"\n" + print +
                               "window \"Nowy wspólnik\"\nclose\nanswer yes\n"
                               "window \"Wspólnicy\"\nshow list\nclose\n" +
                               script::closed);
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        EXPECT_FALSE(r.showsLineStarting("DRUK:")) << r.transcriptText();
        EXPECT_TRUE(r.showsLineStarting("PYTANIE: Wprowadzone zmiany nie zostały zapisane"))
            << r.transcriptText();
        const auto lists = listy(r);
        ASSERT_EQ(lists.size(), 1u) << r.transcriptText();
        EXPECT_EQ(lists[0], (std::vector<std::string>{
                                "Kowalski | Jan | 1234563218 | 80010112340 | 051000 | 50% od stycznia do 14 "
                                "marca, 60% od 15 marca do grudnia",
                                "Nowak | Anna |  | 85020254323 | 051000 | 50%"}));
        std::string blad;
        for (const auto &[pole, wartosc] :
             std::vector<std::pair<const char *, const char *>>{{"NAZWISKO", "Kowalski"},
                                                                {"IMIE", "Jan"},
                                                                {"PESEL", "80010112340"},
                                                                {"ZMIANA03", "15=60"}}) {
            Value stored;
            ASSERT_TRUE(czytajPole(folder.dataRoot(), "WSPOLNIK", 2026, pole, stored, blad)) << blad;
            EXPECT_EQ(stored.isText() ? text::trim(stored.asText()) : std::string("?"), wartosc) << pole;
        }
    }
}

// A new partner's editor closed untouched (close box, Esc, "Anuluj") goes
// without a question, though its fields hold the values it opens with;
// once something is typed, closing asks before the text goes.
TEST_F(PartnerListE2E, ANewPartnerClosedUntouchedAsksNothing)
{
    const std::string question = "PYTANIE: Wprowadzone zmiany nie zostały zapisane";
    for (const char *closing : {"close\n", "press Esc\n", "press \"Anuluj\"\n"}) {
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(std::string(closing) + (typed ? "typed" : "untouched"));
            RunResult r = prog.run({}, script::started + kList + kNew +
                                           (typed ? "set \"Nazwisko\" \"Zieliński\"\n" : "") + closing +
                                           (typed ? "answer yes\n" : "") +
                                           "window \"Wspólnicy\"\nshow list\nclose\n" + script::closed);
            EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
            EXPECT_EQ(r.showsLineStarting(question), typed) << r.transcriptText();
            const auto lists = listy(r);
            ASSERT_EQ(lists.size(), 1u) << r.transcriptText();
            EXPECT_EQ(lists[0].size(), 2u) << r.transcriptText();
        }
    }
}

// Position and size of a widget in a `show` line: {x, y, width, height}.
std::vector<int> geometria(const std::string &line)
{
    static const std::regex box(R"(\{(-?\d+), (-?\d+)\} \{(-?\d+), (-?\d+)\}$)");
    std::smatch m;
    if (!std::regex_search(line, m, box))
        return {};
    return {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
}

// The `show` lines of this kind and caption at the first level of the
// drawing area, in their order.
std::vector<std::string> elementy(const RunResult &r, const std::string &kind)
{
    std::vector<std::string> out;
    for (const std::string &line : r.transcript) {
        if (line.rfind("ELEMENT: " + kind + " ", 0) == 0)
            out.push_back(line);
    }
    return out;
}

// Shares adding up to 110 % from 15 March: the list opens (and stays, when
// activated) with the warning strip centred at its top, above the list,
// which gives it room; its button tells the first failing day. Once the
// shares are set right in the editor the strip goes and the list takes its
// place again.
TEST_F(PartnerListE2E, TheShareWarningStripStandsAboveTheListWhileSharesDoNotAddUp)
{
    RunResult r = prog.run({}, script::started + kList +
                                   "focus\nshow\npress hint \"Popraw udziały wspólników\"\n"
                                   "choose list 1\nwindow \"Edycja danych o wspólnikach\"\n"
                                   "tab \"Udział\"\npick list 2\npress \"Usuń\"\nanswer yes\n"
                                   "press \"OK\"\nwindow \"Wspólnicy\"\nshow\nclose\n" +
                                   script::closed);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    const std::vector<std::string> strips = elementy(r, "WDGSTATICSCALABLE -");
    const std::vector<std::string> lists = elementy(r, "PROSTAPRZEGLADARKA -");
    ASSERT_EQ(strips.size(), 2u) << r.transcriptText();
    ASSERT_EQ(lists.size(), 2u) << r.transcriptText();
    std::vector<std::string> views;
    for (const std::string &line : r.transcript) {
        if (line.rfind("WIDOK: Wspólnicy ", 0) == 0)
            views.push_back(line);
    }
    ASSERT_EQ(views.size(), 2u) << r.transcriptText();
    const std::vector<int> window = geometria(views[0]);
    const std::vector<int> strip = geometria(strips[0]);
    const std::vector<int> list = geometria(lists[0]);
    ASSERT_EQ(window.size(), 4u);
    ASSERT_EQ(strip.size(), 4u);
    ASSERT_EQ(list.size(), 4u);

    // Shown, enabled, centred and at the top, the list's top edge below it.
    EXPECT_NE(strips[0].find(" enabled visible "), std::string::npos) << strips[0];
    EXPECT_EQ(strip[1], window[3] - 30) << strips[0];
    EXPECT_LE(std::abs(2 * strip[0] + strip[2] - window[2]), 1) << strips[0];
    EXPECT_LE(list[1] + list[3], strip[1]) << lists[0];
    EXPECT_EQ(list[1], 57) << lists[0];
    // The info button stands at the strip's right end, after the text.
    const auto info = std::find_if(r.transcript.begin(), r.transcript.end(), [](const std::string &line) {
        return line.rfind("ELEMENT:   PRZYCISKGRAFICZNY - \"Popraw udziały wspólników\"", 0) == 0;
    });
    ASSERT_NE(info, r.transcript.end()) << r.transcriptText();
    const std::vector<int> button = geometria(*info);
    ASSERT_EQ(button.size(), 4u);
    EXPECT_EQ(button[0] + button[2], strip[2]) << *info;
    EXPECT_GT(button[0], 0) << *info;
    EXPECT_TRUE(r.shows("POWIADOMIENIE: Błąd udziałów w dniu 15.03.2026. Suma 110.00%"))
        << r.transcriptText();

    // Put right: the strip hidden, the list 30 higher again.
    EXPECT_NE(strips[1].find(" hidden "), std::string::npos) << strips[1];
    const std::vector<int> after = geometria(lists[1]);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[1], 57) << lists[1];
    EXPECT_EQ(after[3], list[3] + 30) << lists[1];
}

// "Wypełnij" on "ZUS/Płatnik" sets the document kind from the identity card
// number and leaves "Seria i numer" as choosing that kind would: open for
// an identity card, closed and empty for none.
TEST_F(PartnerListE2E, FillingThePayerPageOpensTheDocumentNumberForAnIdentityCard)
{
    struct Case {
        const char *card, *kind, *number, *state;
    } const cases[] = {
        {"ABC123456", "Dowód osobisty", "ABC123456", "enabled"},
        {"", "Brak", "", "disabled"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        RunResult r =
            prog.run({}, script::started + kList + kNew + "set 160 \"" + c.card +
                             "\"\ntab \"ZUS/Płatnik\"\npress \"Wypełnij\"\nshow\nclose\nanswer yes\n"
                             "window \"Wspólnicy\"\nclose\n" +
                             script::closed);
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        const std::string kind = "POLEZWIJANE 169 \"\" = \"" + std::string(c.kind) + "\" enabled visible ";
        const std::string number =
            "POLETEKSTOWE 170 \"\" = \"" + std::string(c.number) + "\" " + c.state + " visible ";
        EXPECT_TRUE(std::any_of(r.transcript.begin(), r.transcript.end(), [&](const std::string &l) {
            return l.find(kind) != std::string::npos;
        })) << r.transcriptText();
        EXPECT_TRUE(std::any_of(r.transcript.begin(), r.transcript.end(), [&](const std::string &l) {
            return l.find(number) != std::string::npos;
        })) << r.transcriptText();
    }
}

// The rows of "Udział" all show their share in one form, whether read from
// a month-start column, from a month's change text or entered now.
TEST_F(PartnerListE2E, EveryShareRowShowsItsShareInOneForm)
{
    RunResult r = prog.run({}, script::started + kList +
                                   "choose list 1\nwindow \"Edycja danych o wspólnikach\"\ntab \"Udział\"\n"
                                   "show list\npress \"Dodaj\"\nwindow \"Nowa zmiana udziału\"\n"
                                   "set \"Od\" \"20.06.2026\"\nset \"Udział\" \"12.5\"\npress \"OK\"\n"
                                   "window \"Edycja danych o wspólnikach\"\nshow list\npress \"Anuluj\"\n"
                                   "answer yes\nwindow \"Wspólnicy\"\nclose\n" +
                                   script::closed);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    const auto lists = listy(r);
    ASSERT_EQ(lists.size(), 2u) << r.transcriptText();
    EXPECT_EQ(lists[0], (std::vector<std::string>{"01.01.2026 | 50.000000", "15.03.2026 | 60.000000"}));
    EXPECT_EQ(lists[1], (std::vector<std::string>{"01.01.2026 | 50.000000", "15.03.2026 | 60.000000",
                                                  "20.06.2026 | 12.500000"}));
}

// Two changes entered for one day: the later one holds from that day, and
// the list's description leaves out the share that holds for no day.
TEST_F(PartnerListE2E, TwoChangesOnOneDayAreDescribedByTheOneThatHolds)
{
    RunResult r = prog.run({}, script::started + kList +
                                   nowyWspolnik("Lis", "Ewa", "90010112349", "50",
                                                zmiana("15.03.2026", "60") + zmiana("15.03.2026", "70")) +
                                   "show list\nclose\n" + script::closed);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    const auto lists = listy(r);
    ASSERT_EQ(lists.size(), 1u) << r.transcriptText();
    ASSERT_EQ(lists[0].size(), 3u) << r.transcriptText();
    EXPECT_TRUE(std::any_of(lists[0].begin(), lists[0].end(), [](const std::string &row) {
        return row.rfind("Lis | Ewa | ", 0) == 0 &&
               row.ends_with(" | 50% od stycznia do 14 marca, 70% od 15 marca do grudnia");
    })) << r.transcriptText();
}

} // namespace
} // namespace zv::e2e
