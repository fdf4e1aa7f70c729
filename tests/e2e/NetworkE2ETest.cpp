// The network edition as an office runs it: the data root on a share that
// several workstations use at once, the login against the share's list of
// users (kept with zv-uzytkownicy), and the rights it gives.
#include "FaultHarness.h"
#include "OfficeArchive.h"
#include "Tabele.h"
#include "Workstations.h"
#include "ZvRun.h"

#include "platform/db/DataRootInUse.h"
#include "platform/db/SekcjaSieciowa.h"
#include "platform/db/Table.h"
#include "platform/libs/appframe/RestoreJournal.h"
#include "platform/libs/basics/YearInCreation.h"
#include "platform/libs/company/PeriodCloseMark.h"
#include "platform/os/Process.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Value.h"
#include "platform/services/Archive.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <tuple>

using namespace zv;
using namespace zv::e2e;
namespace fs = std::filesystem;

namespace {

const std::string kRefused =
    "NIEPOWODZENIE: Nie posiadasz wystarczających uprawnień aby skorzystać z opcji:\\r";

// The office's server share: its data root with the 2026 folder (or, for a
// first start, nothing yet), and the list of users the administrator keeps
// with the program folder's tool.
class Share {
public:
    explicit Share(const ProgramFolder &prog, bool withYear = true)
        : m_tool((prog.path() / "zv-uzytkownicy").string())
    {
        if (withYear)
            fs::create_directories(dataRoot() / "2026");
    }
    fs::path path() const { return m_folder.fsPath(); }
    fs::path dataRoot() const { return path() / "Dane"; }
    std::string users() const { return (path() / "Uzytkownicy.ini").string(); }

    // The password goes to the tool's standard input, never its arguments.
    void addUser(const std::string &name, const std::string &password, bool administrator = false,
                 const std::vector<std::string> &refused = {})
    {
        const std::string command =
            "'" + m_tool + "' '" + users() + "' dodaj " + name + (administrator ? " administrator" : "");
        std::FILE *tool = ::popen(command.c_str(), "w");
        ASSERT_NE(tool, nullptr);
        std::fputs((password + "\n").c_str(), tool);
        ASSERT_EQ(::pclose(tool), 0) << command;
        for (const std::string &right : refused) {
            auto code = os::launchProgram(m_tool, {users(), "odmow", name, right});
            ASSERT_TRUE(code && *code == 0) << right;
        }
    }

    // The login window answered for this user on this share.
    std::string login(const std::string &user, const std::string &password) const
    {
        return "window \"Logowanie\"\nset \"Użytkownik\" \"" + user + "\"\nset \"Hasło\" \"" + password +
               "\"\nset \"Serwer\" \"" + path().string() + "\"\npress \"Zaloguj\"\n";
    }

    // A keyboard shortcut: F12 opens the list of VAT-rate sets.
    void bindF12ToTheVatRates()
    {
        std::string blad;
        ASSERT_TRUE(e2e::zapiszSkroty(dataRoot() / "Tabele" / "SKROTY.dbf",
                                      {{12, "Stawki VAT", "PlanStawekVAT():new(GOkno)"}}, blad))
            << blad;
    }

private:
    zv::testing::TempFolder m_folder{"zv-share"};
    std::string m_tool;
};

std::vector<std::vector<long>> keysOf(const fs::path &table, const std::vector<std::string> &fields)
{
    std::vector<std::vector<long>> keys;
    auto t = Table::open(table.string());
    EXPECT_TRUE(t.isOk()) << table;
    if (!t.isOk())
        return keys;
    Table &tb = *t.value();
    for (Status s = tb.goTop(); s.isOk() && !tb.eof(); s = tb.skip()) {
        std::vector<long> key;
        for (const std::string &f : fields) {
            const Value v = tb.get(f);
            key.push_back(v.isDate()
                              ? v.asDate().year() * 10000L + v.asDate().month() * 100 + v.asDate().day()
                              : static_cast<long>(v.asNumber().toInteger()));
        }
        keys.push_back(key);
    }
    return keys;
}

} // namespace

TEST(NetworkE2E, LoginOnTheSharePutsTheDataRootThere)
{
    ProgramFolder prog("network-login");
    Share share(prog);
    share.addUser("anna", "Tajne hasło 1", true);

    RunResult r = prog.run({"-n", "-x"}, share.login("anna", "zgadywane") +
                                             "set \"Hasło\" \"Tajne hasło 1\"\npress \"Zaloguj\"\n");
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.shows("OKNO: Logowanie"));
    EXPECT_TRUE(r.shows("NIEPOWODZENIE: Nieprawidłowa nazwa użytkownika lub hasło.")) << r.transcriptText();
    EXPECT_TRUE(fs::exists(share.dataRoot() / "Opcje.ini"));
    EXPECT_TRUE(fs::exists(share.dataRoot() / "Tabele" / "WSPLAC.dbf"));
    EXPECT_FALSE(fs::exists(prog.dataRoot() / "Opcje.ini"));
    // This workstation remembers the user and the share, not the password;
    // the share's list holds only the password's hash.
    const std::string remembered = readFile(prog.path() / "Core" / "ZV" / "Ustawienia" / "Ustawienia.ini");
    EXPECT_NE(remembered.find("Uzytkownik=anna"), std::string::npos) << remembered;
    EXPECT_NE(remembered.find("Serwer=" + share.path().string()), std::string::npos) << remembered;
    EXPECT_EQ(remembered.find("Tajne"), std::string::npos);
    EXPECT_EQ(readFile(share.users()).find("Tajne"), std::string::npos);

    // Giving up the login leaves the network edition: the start stops.
    RunResult gaveUp = prog.run({"-n", "-x"}, "window \"Logowanie\"\npress \"Anuluj\"\n");
    EXPECT_EQ(gaveUp.exitCode, 1) << gaveUp.transcriptText();
    EXPECT_TRUE(gaveUp.shows("NIEPOWODZENIE: Nieprawidłowy stan po zalogowaniu")) << gaveUp.transcriptText();
}

// A login whose user and share cannot be remembered (the workstation's
// settings cannot be written) holds for the run, and the user is told.
TEST(NetworkE2E, ALoginThatCannotBeRememberedIsTold)
{
    using namespace zv::e2e::faults;
    const auto remembered = [](const ProgramFolder &prog) {
        return prog.path() / "Core" / "ZV" / "Ustawienia" / "Ustawienia.ini";
    };
    ProgramFolder counted("network-remember-count");
    Share countedShare(counted);
    countedShare.addUser("anna", "a1", true);
    const Trial clean = runWithFault(counted, {"-n", "-x"}, countedShare.login("anna", "a1"), "2026-06-15", 0,
                                     Fault::IoError);
    ASSERT_EQ(clean.run.exitCode, 0) << clean.run.transcriptText();
    long write = 0;
    for (std::size_t i = 0; i < clean.writes.size() && write == 0; ++i)
        if (clean.writes[i].find(remembered(counted).string()) != std::string::npos)
            write = long(i) + 1;
    ASSERT_GT(write, 0);

    ProgramFolder prog("network-remember");
    Share share(prog);
    share.addUser("anna", "a1", true);
    const Trial failed =
        runWithFault(prog, {"-n", "-x"}, share.login("anna", "a1"), "2026-06-15", write, Fault::IoError);
    ASSERT_TRUE(failed.hit);
    EXPECT_EQ(failed.run.exitCode, 0) << failed.run.transcriptText();
    EXPECT_TRUE(
        failed.run.showsLineStarting("NIEPOWODZENIE: Nie można zapamiętać użytkownika i serwera w pliku " +
                                     remembered(prog).string() + ": "))
        << failed.run.transcriptText();
    // The login held: the share's data root is the one worked on.
    EXPECT_TRUE(fs::exists(share.dataRoot() / "Opcje.ini"));
}

// A share that holds only the list of users: the first start makes the
// company there as the single-user edition does on its own data root, and
// the next start opens it.
TEST(NetworkE2E, TheFirstStartOnAnEmptyShareMakesTheCompanyThere)
{
    ProgramFolder prog("network-first-start");
    Share share(prog, /*withYear=*/false);
    share.addUser("anna", "a1", true);
    ASSERT_FALSE(fs::exists(share.dataRoot()));

    const std::string main = script::mainWindow(script::company, "anna");
    RunResult first =
        prog.run({"-n"}, share.login("anna", "a1") + "window \"Pierwszy start\"\npress \"Nowa firma\"\n" +
                             script::companyForm() + script::noContactSettings + main + "close\n");
    EXPECT_EQ(first.exitCode, 0) << first.transcriptText();
    EXPECT_TRUE(first.shows("OKNO: Tworzenie nowej firmy")) << first.transcriptText();
    EXPECT_TRUE(first.shows("OKNO: " + mainWindowTitle(script::company, "anna"))) << first.transcriptText();
    for (const std::string &line : first.transcript)
        EXPECT_FALSE(line.starts_with("NIEPOWODZENIE")) << first.transcriptText();
    EXPECT_TRUE(fs::exists(share.dataRoot() / "2026" / "FIRMA.dbf")) << first.transcriptText();
    EXPECT_FALSE(fs::exists(share.dataRoot() / "2026" / kYearInCreationMark));
    EXPECT_FALSE(fs::exists(prog.dataRoot() / "2026"));

    RunResult next =
        prog.run({"-n"}, share.login("anna", "a1") + script::noContactSettings + main + "close\n");
    EXPECT_EQ(next.exitCode, 0) << next.transcriptText();
    EXPECT_FALSE(next.shows("OKNO: Pierwszy start")) << next.transcriptText();
    EXPECT_TRUE(next.shows("OKNO: " + mainWindowTitle(script::company, "anna"))) << next.transcriptText();
}

TEST(NetworkE2E, RightsRefusedToAUserGiveTheirMessageAndNothingRuns)
{
    ProgramFolder prog("network-rights");
    Share share(prog);
    share.bindF12ToTheVatRates();
    share.addUser("anna", "a1", true, {"Wywołanie w oknie \"Stawki VAT\" funkcji \"Usuń\""});
    share.addUser("jan", "j1", false,
                  {"Otworzenie okna \"Firma\"", "Wywołanie w oknie \"Stawki VAT\" funkcji \"Usuń\""});
    share.addUser("ola", "o1", false, {"Otworzenie okna \"Stawki VAT\""});

    auto vatRatesDelete = [](const std::string &user) {
        const std::string main = script::mainWindow("", user);
        return main + "press F12\nwindow \"Stawki VAT\"\npress \"Usuń\"\nclose\n" + main + "close\n";
    };
    struct Case {
        const char *user, *password;
        std::vector<std::string> tokens;
        std::string script; // after the login
        std::string shown, notShown;
    };
    const Case cases[] = {
        {"jan", "j1", {"-n", "-e"}, "", kRefused + "Otworzenie okna \"Firma\"", "OKNO: Edycja danych firmy"},
        {"anna",
         "a1",
         {"-n", "-e"},
         "window \"Edycja danych firmy\"\nclose\n",
         "OKNO: Edycja danych firmy",
         kRefused + "Otworzenie okna \"Firma\""},
        {"ola",
         "o1",
         {"-n"},
         "answer no\n" + script::mainWindow("", "ola") + "press F12\n" + script::mainWindow("", "ola") +
             "close\n",
         kRefused + "Otworzenie okna \"Stawki VAT\"",
         "OKNO: Stawki VAT"},
        {"jan",
         "j1",
         {"-n"},
         "answer no\n" + vatRatesDelete("jan"),
         kRefused + "Wywołanie w oknie \"Stawki VAT\" funkcji \"Usuń\"",
         ""},
        // An administrator holds every right, whatever the list says.
        {"anna",
         "a1",
         {"-n"},
         "answer no\n" + vatRatesDelete("anna"),
         "OKNO: Stawki VAT",
         kRefused + "Wywołanie w oknie \"Stawki VAT\" funkcji \"Usuń\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.tokens.back() + " " + c.shown);
        RunResult r = prog.run(c.tokens, share.login(c.user, c.password) + c.script);
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        EXPECT_TRUE(r.shows(c.shown)) << r.transcriptText();
        if (!c.notShown.empty()) {
            EXPECT_FALSE(r.shows(c.notShown)) << r.transcriptText();
        }
    }
}

// Choosing a row of a list (double click, Enter) runs the same action as a
// button of the list, and needs that button's right as a press of it does.
TEST(NetworkE2E, ChoosingAListRowNeedsTheRightOfTheButtonItRuns)
{
    ProgramFolder prog("network-row-choice");
    Share share(prog);
    share.bindF12ToTheVatRates();
    std::string error;
    ASSERT_TRUE(
        dopiszWiersze(share.dataRoot(), "STVAT", 2026, {{{"DATA", Value(Date::fromYmd(2026, 1, 1))}}}, error))
        << error;
    share.addUser("anna", "a1", true);
    share.addUser("jan", "j1", false,
                  {"Wywołanie w oknie \"Skróty klawiszowe\" funkcji \"Edytuj\"",
                   "Wywołanie w oknie \"Skróty klawiszowe\" funkcji \"Usuń\"",
                   "Wywołanie w oknie \"Stawki VAT\" funkcji \"Edytuj\""});

    struct List {
        std::string open; // from the main window
        std::string window, editor;
    };
    const List lists[] = {
        {"press \"Skróty klawiszowe\"\n", "Skróty klawiszowe", "Edycja skrótu klawiszowego"},
        {"press F12\n", "Stawki VAT", "Edycja stawek VAT"},
    };
    for (const List &list : lists) {
        for (const auto &[user, password, refused] :
             {std::tuple{"jan", "j1", true}, std::tuple{"anna", "a1", false}}) {
            SCOPED_TRACE(list.window + " " + user);
            const std::string main = script::mainWindow("", user);
            const std::string editor = refused ? "" : "window \"" + list.editor + "\"\nclose\n";
            RunResult r = prog.run({"-n"}, share.login(user, password) + "answer no\n" + main + list.open +
                                               "window \"" + list.window + "\"\nchoose list 1\n" + editor +
                                               "window \"" + list.window + "\"\nclose\n" + main + "close\n");
            EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
            EXPECT_EQ(r.shows(kRefused + "Wywołanie w oknie \"" + list.window + "\" funkcji \"Edytuj\""),
                      refused)
                << r.transcriptText();
            EXPECT_EQ(r.shows("OKNO: " + list.editor), !refused) << r.transcriptText();
        }
    }
}

TEST(NetworkE2E, ARunCanUseAListOfUsersOfItsOwn)
{
    ProgramFolder prog("network-own-list");
    Share share(prog);
    share.addUser("anna", "a1", true);
    Share elsewhere(prog);
    elsewhere.addUser("ola", "o1", false, {"Otworzenie okna \"Firma\""});
    const std::map<std::string, std::string> env = {{"ZV_UZYTKOWNICY", elsewhere.users()}};

    // The run's list wins over the share's: its user logs in on the share
    // with the rights it gives ...
    RunResult ola = prog.run({"-n", "-e"}, share.login("ola", "o1"), "2026-06-15", env);
    EXPECT_EQ(ola.exitCode, 0) << ola.transcriptText();
    EXPECT_TRUE(ola.shows(kRefused + "Otworzenie okna \"Firma\"")) << ola.transcriptText();
    EXPECT_TRUE(fs::exists(share.dataRoot() / "Opcje.ini"));
    // ... and the share's own user is unknown.
    RunResult anna =
        prog.run({"-n", "-e"}, share.login("anna", "a1") + "press \"Anuluj\"\n", "2026-06-15", env);
    EXPECT_EQ(anna.exitCode, 1) << anna.transcriptText();
    EXPECT_TRUE(anna.shows("NIEPOWODZENIE: Nieprawidłowa nazwa użytkownika lub hasło."))
        << anna.transcriptText();
}

// The cloud-archive mode in the network edition takes the company out of
// the portal before the login and once more after it: the second check-out
// finds the first one's working copy and asks which data to keep.
TEST(NetworkE2E, TheCloudCheckOutIsRepeatedAfterTheLogin)
{
    ProgramFolder prog("network-cloud");
    Share share(prog);
    share.addUser("anna", "a1", true);
    const fs::path content = prog.path() / "archiwum";
    const fs::path portal = prog.path() / "portal";
    fs::create_directories(content / "2026");
    fs::create_directories(content / "Tabele");
    fs::create_directories(portal);
    std::ofstream(content / "2026" / "notatka.txt") << "firma w chmurze";
    std::ofstream(portal / "Portal.ini") << "[Portal]\nZalogowany=tak\n";
    ASSERT_EQ(std::system(("cd '" + content.string() + "' && zip -q -r '" +
                           (portal / "Archiwum.zip").string() + "' 2026 Tabele")
                              .c_str()),
              0);
    RunResult r =
        prog.run({"-n", "-c", "-x"}, share.login("anna", "a1") + "window \"Odnaleziono dane firmy\"\nclose\n",
                 "2026-06-15", {{"ZV_PORTAL", portal.string()}});
    EXPECT_EQ(r.exitCode, 1) << r.transcriptText();
    const auto at = [&](const std::string &line) {
        return std::find(r.transcript.begin(), r.transcript.end(), line) - r.transcript.begin();
    };
    const auto end = static_cast<long>(r.transcript.size());
    EXPECT_LT(at("OKNO: Logowanie"), end) << r.transcriptText();
    EXPECT_LT(at("OKNO: Logowanie"), at("OKNO: Odnaleziono dane firmy")) << r.transcriptText();
    EXPECT_LT(at("OKNO: Odnaleziono dane firmy"), end) << r.transcriptText();
    // The working copy went back to the portal at the exit, as every run
    // in this mode ends.
    EXPECT_TRUE(fs::exists(portal / "Odebrane" / "0001-postBinaryData.zip")) << r.transcriptText();
}

TEST(NetworkE2E, FourWorkstationsStartingTogetherCompleteTheReferenceDataOnce)
{
    ProgramFolder prog("network-four");
    Share share(prog);
    share.addUser("anna", "a1", true);
    // A first start lays out the share's tables; then the monthly settings
    // are emptied, so that the next starts all find every month missing.
    ASSERT_EQ(prog.run({"-n", "-x"}, share.login("anna", "a1")).exitCode, 0);
    const fs::path months = share.dataRoot() / "Tabele" / "WSPLAC.dbf";
    {
        auto t = Table::open(months.string(), OpenOptions{.exclusive = true});
        ASSERT_TRUE(t.isOk());
        Table &table = *t.value();
        for (Status s = table.goTop(); s.isOk() && !table.eof(); s = table.skip())
            ASSERT_TRUE(table.setDeleted(true).isOk());
        ASSERT_TRUE(table.pack().isOk());
        ASSERT_TRUE(table.close().isOk());
    }

    // Four workstations, each with its own temporary folder, start at once.
    // Someone holds the table for a moment, so that all four reach the
    // completion of the months before any of them can add one.
    auto holder = Table::open(months.string());
    ASSERT_TRUE(holder.isOk());
    ASSERT_TRUE(holder.value()->lockFile().isOk());
    std::vector<RunResult> results(4);
    std::vector<zv::testing::TempFolder> temps(4);
    std::vector<std::thread> workstations;
    for (size_t i = 0; i < results.size(); ++i)
        workstations.emplace_back([&, i] {
            results[i] = prog.run({"-n", "-x"}, share.login("anna", "a1"), "2026-06-15",
                                  {{"TMPDIR", temps[i].path()}});
        });
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(holder.value()->close().isOk());
    for (std::thread &w : workstations)
        w.join();

    size_t monthNotices = 0;
    for (const RunResult &r : results) {
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        for (const std::string &line : r.transcript)
            monthNotices += line.starts_with("POWIADOMIENIE: Uzupełniono automatycznie składki") ? 1 : 0;
    }
    // Every month once, each reported by the one workstation that added it.
    const auto keys = keysOf(months, {"ROK", "MIESIAC"});
    EXPECT_GE(keys.size(), 24u);
    EXPECT_EQ(std::set<std::vector<long>>(keys.begin(), keys.end()).size(), keys.size());
    EXPECT_EQ(monthNotices, keys.size());
}

// Anna closes March while Jan is logged in and idle; Jan's exit leaves the
// advanced month, the closing date and Anna's options as they are. Jan is
// held still (stopped) from the moment his main window is open until
// Anna's run has ended, as an idle user would be.
TEST(NetworkE2E, AnIdleWorkstationsExitKeepsTheMonthAnotherOneClosed)
{
    ProgramFolder prog("network-close");
    Share share(prog);
    share.addUser("anna", "a1", true);
    share.addUser("jan", "j1");
    // The company made by a first start, moved to the share; March the
    // working month.
    {
        ProgramFolder made("network-close-company");
        RunResult first = made.run({}, script::newCompany(), "2026-04-10");
        ASSERT_EQ(first.exitCode, 0) << first.transcriptText();
        fs::copy(made.dataRoot(), share.dataRoot(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    std::ofstream(share.dataRoot() / "Opcje.ini", std::ios::binary)
        << "[Opcje]\nArchiwumNaKoncu=.F.\n[Praca]\nRok=2026\n[Rok 2026]\nMiesiac=3\n";
    const fs::path portal = prog.path() / "portal";
    fs::create_directories(portal);
    std::ofstream(portal / "Portal.ini", std::ios::binary) << "[Portal]\nZalogowany=tak\n";
    const std::map<std::string, std::string> env = {{"ZV_PORTAL", portal.string()}};

    // Jan's run is the folder's first: its transcript is "transcript-1.txt",
    // which its environment names.
    std::string pauses;
    for (int i = 0; i < 6; ++i)
        pauses += "event 134217731 nil nil\n";
    RunResult jan;
    std::thread janThread([&] {
        jan = prog.run({"-n"},
                       share.login("jan", "j1") + script::noContactSettings +
                           script::mainWindow(script::company, "jan") + pauses + "close\n",
                       "2026-04-10", env);
    });
    const std::string janMain = "OKNO: " + mainWindowTitle(script::company, "jan");
    const std::string janTranscript = "ZV_TRANSCRIPT=" + (prog.path() / "transcript-1.txt").string();
    int janPid = 0;
    for (int tries = 0; tries < 3000 && janPid == 0; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (readFile(prog.path() / "transcript-1.txt").find(janMain) != std::string::npos)
            janPid = processWith(janTranscript);
    }
    if (janPid == 0) {
        janThread.join();
        FAIL() << "Jan's main window never opened\n" << jan.transcriptText();
    }
    ASSERT_EQ(::kill(janPid, SIGSTOP), 0);

    RunResult anna = prog.run({"-n"},
                              share.login("anna", "a1") + script::noContactSettings +
                                  script::mainWindow(script::company, "anna") +
                                  "press \"Zakończenie okresu\"\nwindow \"Zakończ okres księgowy\"\n"
                                  "press \"Przygotuj\"\npress \"Portal\"\nanswer yes\n" +
                                  script::mainWindow(script::company, "anna") + "close\n",
                              "2026-04-10", env);
    ::kill(janPid, SIGCONT);
    janThread.join();
    EXPECT_EQ(anna.exitCode, 0) << anna.transcriptText();
    EXPECT_TRUE(anna.shows("PYTANIE: Czy chcesz teraz zamknąć okres księgowy? => tak"))
        << anna.transcriptText();
    EXPECT_EQ(jan.exitCode, 0) << jan.transcriptText();

    // The next start on the share works in April, with March closed.
    RunResult next = prog.run({"-n"},
                              share.login("jan", "j1") + script::noContactSettings +
                                  script::mainWindow(script::company, "jan") + "show\nclose\n",
                              "2026-04-10", env);
    EXPECT_EQ(next.exitCode, 0) << next.transcriptText();
    EXPECT_NE(next.transcriptText().find("WDGTOOLBARSTATIC - \"Kwi '26\""), std::string::npos)
        << next.transcriptText();
    const std::string options = readFile(share.dataRoot() / "Opcje.ini");
    EXPECT_NE(options.find("[Rok 2026]\nMiesiac=4\n"), std::string::npos) << options;
    EXPECT_NE(options.find("ArchiwumNaKoncu=.F.\n"), std::string::npos) << options;
    EXPECT_NE(readFile(share.dataRoot() / "UstawieniaFirmy.ini").find("ZAMK_DATA="), std::string::npos);
}

// A month-end close cut short on the share (its mark left, the closing date
// stored, the working month still the closed one) is finished by the next
// workstation that starts, as in the single-user edition; a close under way
// on another workstation (it holds the close's section) keeps its mark and
// its month.
TEST(NetworkE2E, AMonthEndCloseCutShortOnTheShareIsFinishedByTheNextWorkstation)
{
    ProgramFolder prog("network-close-cut");
    Share share(prog);
    share.addUser("jan", "j1");
    {
        ProgramFolder made("network-close-cut-company");
        RunResult first = made.run({}, script::newCompany(), "2026-04-10");
        ASSERT_EQ(first.exitCode, 0) << first.transcriptText();
        fs::copy(made.dataRoot(), share.dataRoot(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    const fs::path settings = share.dataRoot() / "UstawieniaFirmy.ini";
    // March's closing date stored, as the close stores it.
    std::string stored = fs::exists(settings) ? readFile(settings) : std::string();
    if (const size_t section = stored.find("[Ustawienia]"); section != std::string::npos)
        stored.insert(section + std::string("[Ustawienia]").size(), "\nZAMK_DATA=31.03.2026");
    else
        stored += "[Ustawienia]\nZAMK_DATA=31.03.2026\n";
    std::ofstream(settings, std::ios::binary) << stored;
    const fs::path mark = share.dataRoot() / kPeriodCloseMark;
    struct Case {
        const char *name;
        bool closingElsewhere;
        const char *month; // the working month the start shows
        const char *kept;  // ... and keeps in the options
        bool markStays;
    } const cases[] = {
        {"cut short", false, "Kwi '26", "Miesiac=4", false},
        {"under way elsewhere", true, "Mar '26", "Miesiac=3", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(share.dataRoot() / "Opcje.ini", std::ios::binary)
            << "[Opcje]\nArchiwumNaKoncu=.F.\n[Praca]\nRok=2026\n[Rok 2026]\nMiesiac=3\n";
        std::ofstream(mark, std::ios::binary) << "Rok=2026\r\nMiesiac=3\r\n";
        resetSession();
        globals().declare("KatalogKorzenia", share.dataRoot().string() + "/");
        std::optional<Sekcja> elsewhere;
        if (c.closingElsewhere) {
            elsewhere.emplace(kPeriodCloseSection, std::chrono::milliseconds{0});
            ASSERT_TRUE(elsewhere->held()) << elsewhere->status().toString();
        }
        RunResult next = prog.run({"-n"},
                                  share.login("jan", "j1") + script::noContactSettings +
                                      script::mainWindow(script::company, "jan") + "show\nclose\n",
                                  "2026-04-10");
        elsewhere.reset();
        resetSession();
        EXPECT_EQ(next.exitCode, 0) << next.transcriptText();
        EXPECT_NE(next.transcriptText().find("WDGTOOLBARSTATIC - \"" + std::string(c.month) + "\""),
                  std::string::npos)
            << next.transcriptText();
        const std::string options = readFile(share.dataRoot() / "Opcje.ini");
        EXPECT_NE(options.find(std::string("[Rok 2026]\n") + c.kept + "\n"), std::string::npos) << options;
        EXPECT_EQ(fs::exists(mark), c.markStays);
    }
}

// A restore cut short on the share is taken up by the next workstation that
// logs in, as a single-user start does with its own data root; while
// another workstation holds the restore (its restore under way), the start
// stops and touches nothing.
TEST(NetworkE2E, ARestoreCutShortOnTheShareIsTakenUpByTheNextWorkstation)
{
    ProgramFolder company("network-restore-company");
    ASSERT_EQ(company.run({}, script::newCompany(), "2025-06-15").exitCode, 0);
    struct Case {
        const char *name;
        bool restoringElsewhere;
        int exitCode;
        std::string told;
    } cases[] = {
        {"cut short", false, 0,
         "POWIADOMIENIE: Przywracanie kopii bezpieczeństwa zostało przerwane. Dane sprzed przywracania "
         "zostały "
         "zachowane."},
        {"under way on another workstation", true, 1,
         "NIEPOWODZENIE: Na innym stanowisku trwa teraz przywracanie kopii bezpieczeństwa. Spróbuj ponownie "
         "później."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Workstations w(std::string("network-restore-") + (c.restoringElsewhere ? "busy" : "cut"), company,
                       company.dataRoot());
        const fs::path root = w.dataRoot();
        const fs::path contractors = root / "Tabele" / "KLIENT.dbf";
        const std::string original = readFile(contractors);
        // The old files were moving aside when the restoring workstation died.
        RestoreJournal journal(root.string());
        ASSERT_TRUE(journal.record(RestoreJournal::Stage::MovingOldAside));
        fs::create_directories(journal.previous() + "/Tabele");
        fs::rename(contractors, journal.previous() + "/Tabele/KLIENT.dbf");

        std::optional<Sekcja> elsewhere;
        if (c.restoringElsewhere) {
            resetSession();
            globals().declare("KatalogKorzenia", root.string() + "/");
            elsewhere.emplace(RestoreJournal::kSection, std::chrono::milliseconds{0});
            ASSERT_TRUE(elsewhere->held()) << elsewhere->status().toString();
        }
        // Up to the database run (the login's later question is not asked).
        RunResult r = w.jan().run({"-n", "-x"}, w.loginOnly("jan", "j1"), "2025-06-16");
        EXPECT_EQ(r.exitCode, c.exitCode) << r.transcriptText();
        EXPECT_TRUE(r.shows(c.told)) << r.transcriptText();
        if (c.restoringElsewhere) {
            EXPECT_EQ(journal.stage(), RestoreJournal::Stage::MovingOldAside);
            EXPECT_FALSE(fs::exists(contractors));
            EXPECT_EQ(readFile(journal.previous() + "/Tabele/KLIENT.dbf"), original);
        } else {
            EXPECT_FALSE(journal.underWay());
            EXPECT_FALSE(fs::exists(journal.previous()));
            EXPECT_EQ(readFile(contractors), original);
        }
    }
}

// Two workstations restoring into the share at once would unpack into the
// same folder: the second is refused before it reads its archive.
TEST(NetworkE2E, ARestoreWhileAnotherWorkstationRestoresIsRefused)
{
    ProgramFolder company("network-restore-twice-company");
    ASSERT_EQ(company.run({}, script::newCompany(), "2025-06-15").exitCode, 0);
    Workstations w("network-restore-twice", company, company.dataRoot());
    const fs::path archive = w.jan().path() / "Kopia.zip";
    std::ofstream(archive) << "not read";
    resetSession();
    globals().declare("KatalogKorzenia", w.dataRoot().string() + "/");
    const Sekcja elsewhere(RestoreJournal::kSection, std::chrono::milliseconds{0});
    ASSERT_TRUE(elsewhere.held()) << elsewhere.status().toString();
    const std::string janMain = script::mainWindow(script::company, "jan");

    RunResult r =
        w.jan().run({"-n"},
                    w.login("jan", "j1") + janMain +
                        "press \"Odtworzenie kopii bezpieczeństwa\"\n"
                        "window \"Przywracanie kopii bezpieczeństwa\"\nset \"Plik kopii\" " +
                        quoted(archive.string()) +
                        "\npress \"Przywróć\"\nwindow \"Przywracanie kopii bezpieczeństwa\"\nclose\n" +
                        janMain + "close\n",
                    "2025-06-16");
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.shows("NIEPOWODZENIE: Na innym stanowisku trwa teraz przywracanie kopii bezpieczeństwa. "
                        "Spróbuj ponownie później."))
        << r.transcriptText();
    EXPECT_FALSE(RestoreJournal(w.dataRoot().string()).underWay());
}

namespace {

// A backup of the data root as the program makes it (its files packed
// whole), with a file of `noise` bytes that does not pack smaller, so that
// unpacking it takes a while.
void backUp(const fs::path &dataRoot, const fs::path &archive, std::size_t noise = 0)
{
    zv::testing::TempFolder copy("network-backup");
    fs::copy(dataRoot, copy.fsPath(), fs::copy_options::recursive);
    if (noise > 0) {
        ASSERT_TRUE(writeFile(copy.fsPath() / "2026" / "skany.bin", incompressibleBytes(noise)));
    }
    ASSERT_GT(ZIP(archive.string(), copy.path() + "/*.*", "", true), 0);
}

// A workstation's restore of `archive`, from its main window.
std::string restoreOf(const fs::path &archive, const std::string &main, bool refused)
{
    return main +
           "press \"Odtworzenie kopii bezpieczeństwa\"\nwindow \"Przywracanie kopii bezpieczeństwa\"\n"
           "set \"Plik kopii\" " +
           quoted(archive.string()) + "\npress \"Przywróć\"\n" +
           (refused ? "window \"Przywracanie kopii bezpieczeństwa\"\nclose\n" : "answer no\n") + main +
           "close\n";
}

// Waits up to a minute for `done`.
bool within(const std::function<bool()> &done, std::chrono::milliseconds step = std::chrono::milliseconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

} // namespace

// Jan saves the company form again and again while Anna restores a backup:
// her restore is refused with the reason as long as his program works with
// the data, and every save of his stays. Once he has ended, her restore goes.
TEST(NetworkE2E, ARestoreWhileAnotherWorkstationWorksIsRefusedAndItsSavesStay)
{
    ProgramFolder company("network-restore-busy-company");
    ASSERT_EQ(company.run({}, script::newCompany()).exitCode, 0);
    Workstations w("network-restore-busy", company, company.dataRoot());
    const fs::path archive = w.anna().path() / "Kopia.zip";
    backUp(company.dataRoot(), archive);
    const std::string annaMain = script::mainWindow(script::company, "anna");
    const std::string janMain = script::mainWindow(script::company, "jan");
    const fs::path companyTable = w.dataRoot() / "2026" / "FIRMA.dbf";

    std::string saves;
    for (int n = 1; n <= 3; ++n)
        saves += janMain + script::openCompanyEditor + "set \"Nazwa skrócona\" \"Jan " + std::to_string(n) +
                 "\"\npress \"OK\"\n";
    RunResult jan;
    std::thread janAtWork(
        [&] { jan = w.jan().run({"-n"}, w.login("jan", "j1") + saves + janMain + "close\n"); });
    const fs::path janTranscript = w.jan().path() / "transcript-1.txt";
    // Held still between his saves while Anna tries, as an idle user would be.
    ASSERT_TRUE(within(
        [&] { return readFile(janTranscript).find("OKNO: Edycja danych firmy") != std::string::npos; }));
    const int janProcess = processWith("ZV_TRANSCRIPT=" + janTranscript.string());
    ASSERT_GT(janProcess, 0);
    ASSERT_EQ(::kill(janProcess, SIGSTOP), 0);
    RunResult refused = w.anna().run({"-n"}, w.login("anna", "a1") + restoreOf(archive, annaMain, true));
    ::kill(janProcess, SIGCONT);
    janAtWork.join();

    EXPECT_EQ(refused.exitCode, 0) << refused.transcriptText();
    EXPECT_TRUE(
        refused.shows("NIEPOWODZENIE: Inny użytkownik pracuje teraz z danymi firmy. Kopię "
                      "bezpieczeństwa można przywrócić, gdy wszyscy inni użytkownicy zakończą pracę z "
                      "programem."))
        << refused.transcriptText();
    EXPECT_FALSE(RestoreJournal(w.dataRoot().string()).underWay());
    EXPECT_EQ(jan.exitCode, 0) << jan.transcriptText();
    EXPECT_EQ(recordTexts(companyTable, {"NAZWASKR"}), std::vector<std::string>{"Jan 3"});

    RunResult restored = w.anna().run({"-n"}, w.login("anna", "a1") + restoreOf(archive, annaMain, false));
    EXPECT_EQ(restored.exitCode, 0) << restored.transcriptText();
    EXPECT_TRUE(restored.shows("POWIADOMIENIE: Kopia bezpieczeństwa została przywrócona."))
        << restored.transcriptText();
    EXPECT_EQ(recordTexts(companyTable, {"NAZWASKR"}), std::vector<std::string>{"Usługi"});
}

// Jan starts while Anna's restore unpacks (her program held still there):
// his start waits in a window that says why, and goes on with the restored
// data once her restore has ended. A restore that outlasts the wait (here
// the test holds the data root as a restore does) stops his start, saying
// why, with nothing touched.
TEST(NetworkE2E, AStartDuringARestoreWaitsAndIsToldWhy)
{
    ProgramFolder company("network-restore-start-company");
    ASSERT_EQ(company.run({}, script::newCompany()).exitCode, 0);
    Workstations w("network-restore-start", company, company.dataRoot());
    const fs::path archive = w.anna().path() / "Kopia.zip";
    backUp(company.dataRoot(), archive, 64 << 20);
    // Jan changed the company since the backup.
    RunResult renamed = w.jan().run(
        {"-n"}, w.login("jan", "j1") + script::mainWindow(script::company, "jan") +
                    script::openCompanyEditor + "set \"Nazwa skrócona\" \"Zmiana\"\npress \"OK\"\n" +
                    script::mainWindow(script::company, "jan") + "close\n");
    ASSERT_EQ(renamed.exitCode, 0) << renamed.transcriptText();
    const std::string annaMain = script::mainWindow(script::company, "anna");
    const std::string janMain = script::mainWindow(script::company, "jan");
    const fs::path companyTable = w.dataRoot() / "2026" / "FIRMA.dbf";
    const RestoreJournal journal(w.dataRoot().string());

    RunResult anna;
    std::thread restoring(
        [&] { anna = w.anna().run({"-n"}, w.login("anna", "a1") + restoreOf(archive, annaMain, false)); });
    ASSERT_TRUE(within([&] { return fs::exists(journal.staging()); }, std::chrono::milliseconds(1)));
    const int annaProcess = zvRunningIn(w.anna().path());
    ASSERT_GT(annaProcess, 0);
    ASSERT_EQ(::kill(annaProcess, SIGSTOP), 0);
    RunResult jan;
    std::thread starting([&] {
        jan = w.jan().run({"-n"}, w.login("jan", "j1") + janMain + script::openCompanyEditor +
                                      "show\nclose\n" + janMain + "close\n");
    });
    const fs::path janTranscript = w.jan().path() / "transcript-2.txt";
    const bool janWaits = within([&] {
        return readFile(janTranscript).find("OKNO: Oczekiwanie na inne stanowisko") != std::string::npos;
    });
    ::kill(annaProcess, SIGCONT);
    restoring.join();
    starting.join();
    EXPECT_TRUE(janWaits) << jan.transcriptText();
    EXPECT_EQ(anna.exitCode, 0) << anna.transcriptText();
    EXPECT_TRUE(anna.shows("POWIADOMIENIE: Kopia bezpieczeństwa została przywrócona."))
        << anna.transcriptText();
    EXPECT_EQ(jan.exitCode, 0) << jan.transcriptText();
    EXPECT_NE(jan.transcriptText().find("\"Usługi\""), std::string::npos) << jan.transcriptText();
    EXPECT_EQ(recordTexts(companyTable, {"NAZWASKR"}), std::vector<std::string>{"Usługi"});

    // Held longer than a start waits: Jan's start stops and says why.
    resetSession();
    globals().declare("KatalogKorzenia", w.dataRoot().string() + "/");
    const Sekcja section(RestoreJournal::kSection, std::chrono::milliseconds{0});
    ASSERT_TRUE(section.held()) << section.status().toString();
    ASSERT_TRUE(DataRootInUse::holdAlone());
    const std::string before = readFile(companyTable);
    RunResult stopped = w.jan().run({"-n"}, w.loginOnly("jan", "j1"));
    EXPECT_EQ(stopped.exitCode, 1) << stopped.transcriptText();
    EXPECT_TRUE(stopped.shows("OKNO: Oczekiwanie na inne stanowisko")) << stopped.transcriptText();
    EXPECT_TRUE(
        stopped.shows("NIEPOWODZENIE: Na innym stanowisku trwa teraz przywracanie kopii bezpieczeństwa. "
                      "Spróbuj ponownie później."))
        << stopped.transcriptText();
    EXPECT_EQ(readFile(companyTable), before);
    resetSession();
}
