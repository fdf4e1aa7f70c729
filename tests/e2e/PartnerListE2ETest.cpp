// The partners of a partnership as the user meets them in the list
// "Wspólnicy" and the partner editor: a new partner's editor that prints
// before it was accepted, the warning strip of shares that do not add up,
// the share rows and their description in words, and the ZUS-payer page's
// "Wypełnij".
#include "Tabele.h"
#include "ZvRun.h"

#include "platform/runtime/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace zv::e2e {
namespace {

const std::string kMain = script::mainWindow(script::company);
const std::string kStarted = script::noContactSettings + "window \"O nowościach\"\n" + kMain;
const std::string kEnd = kMain + "close\n" + script::noBackupAtExit;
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
    kStarted + kList + nowyWspolnik("Kowalski", "Jan", "80010112345", "50", zmiana("15.03.2026", "60")) +
    nowyWspolnik("Nowak", "Anna", "85020254321", "50") + "close\n" + kEnd;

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

// "Drukuj" (button or F5) in a new partner's editor, before the partner was
// accepted, writes nothing (above all not into the partner the list stands
// on) and prints nothing; what was typed stays for the accept, so closing
// asks before it goes.
TEST_F(PartnerListE2E, PrintingANewPartnerBeforeItIsAcceptedWritesAndPrintsNothing)
{
    for (const char *print : {"press \"Drukuj\"\n", "press F5\n"}) {
        SCOPED_TRACE(print);
        ProgramFolder folder("new-print", prog.path());
        RunResult r = folder.run({}, kStarted + kList + kNew + "set \"Nazwisko\" \"Drukowany\"\n" + print +
                                         "window \"Nowy wspólnik\"\nclose\nanswer yes\n"
                                         "window \"Wspólnicy\"\nshow list\nclose\n" +
                                         kEnd);
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        EXPECT_FALSE(r.showsLineStarting("DRUK:")) << r.transcriptText();
        EXPECT_TRUE(r.showsLineStarting("PYTANIE: Wprowadzone zmiany nie zostały zapisane"))
            << r.transcriptText();
        const auto lists = listy(r);
        ASSERT_EQ(lists.size(), 1u) << r.transcriptText();
        EXPECT_EQ(lists[0], (std::vector<std::string>{
                                "Kowalski | Jan | 1234563218 | 80010112345 | 051000 | 50% od stycznia do 14 "
                                "marca, 60% od 15 marca do grudnia",
                                "Nowak | Anna |  | 85020254321 | 051000 | 50%"}));
        std::string blad;
        for (const auto &[pole, wartosc] :
             std::vector<std::pair<const char *, const char *>>{{"NAZWISKO", "Kowalski"},
                                                                {"IMIE", "Jan"},
                                                                {"PESEL", "80010112345"},
                                                                {"ZMIANA03", "15=60"}}) {
            Value stored;
            ASSERT_TRUE(czytajPole(folder.dataRoot(), "WSPOLNIK", 2026, pole, stored, blad)) << blad;
            EXPECT_EQ(stored.isText() ? text::trim(stored.asText()) : std::string("?"), wartosc) << pole;
        }
    }
}

} // namespace
} // namespace zv::e2e
