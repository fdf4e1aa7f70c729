// The network edition as an office runs it: the data root on a share that
// several workstations use at once, the login against the share's list of
// users (kept with zv-uzytkownicy), and the rights it gives.
#include "Tabele.h"
#include "ZvRun.h"

#include "platform/db/Table.h"
#include "platform/os/Process.h"
#include "platform/runtime/Value.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

using namespace zv;
using namespace zv::e2e;
namespace fs = std::filesystem;

namespace {

const std::string kRefused =
    "NIEPOWODZENIE: Nie posiadasz wystarczających uprawnień aby skorzystać z opcji:\\r";

// The office's server share: its data root with the 2026 folder, and the
// list of users the administrator keeps with the program folder's tool.
class Share {
public:
    explicit Share(const ProgramFolder &prog) : m_tool((prog.path() / "zv-uzytkownicy").string())
    {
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
         "window \"Edycja danych firmy\"\nclose\nanswer yes\n",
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
