// Workstations of one share whose tables the administrator moves to the
// office's PostgreSQL server: the move is done once whatever program folder
// runs it, a workstation that starts during the move waits and then works
// on the server, one whose settings miss the tables is stopped and told
// what to copy, one password serves every account of a program folder, and
// the settings file of the administration document works as written.
#include "SqlServerFixture.h"
#include "Workstations.h"
#include "ZvRun.h"

#include "platform/db/Table.h"
#include "platform/db/sql/SqlSettings.h"
#include "platform/db/sql/TablesOnServer.h"
#include "platform/runtime/Text.h"
#include "platform/services/ProtectedSecret.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

using namespace zv;
using namespace zv::e2e;
namespace fs = std::filesystem;

namespace {

class SqlShareE2E : public SqlServerFixture {
protected:
    // The company as newCompany makes it, on a share of Anna's and Jan's
    // workstations, both pointed at the server.
    void SetUp() override
    {
        SqlServerFixture::SetUp();
        RunResult created = company.run({}, script::newCompany());
        ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
        w.emplace(name(), company, company.dataRoot());
        pointAtTheServer(w->anna());
        pointAtTheServer(w->jan());
    }
    static std::string name()
    {
        return std::string("sql-share-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    std::string share() const { return w->dataRoot().parent_path().string(); }
    std::string settingsPathOf(const ProgramFolder &prog) const
    {
        return (prog.path() / kSqlSettingsFile).string();
    }
    // The company's short name on the server, and in the share's table file.
    std::string onServer() { return one("SELECT nazwaskr FROM firma WHERE firma_id = 0 AND rok = 2026"); }
    std::string inTheFile() const
    {
        const std::vector<std::string> rows = recordTexts(w->dataRoot() / "2026" / "FIRMA.dbf", {"NAZWASKR"});
        return rows.size() == 1 ? rows[0] : "<" + std::to_string(rows.size()) + " records>";
    }
    // A workstation's run that renames the company in its editor.
    RunResult rename(ProgramFolder &prog, const std::string &user, const std::string &password,
                     const std::string &to)
    {
        const std::string main = script::mainWindow(script::company, user);
        return prog.run({"-n"}, w->login(user, password) + main + script::openCompanyEditor +
                                    "set \"Nazwa skrócona\" \"" + to + "\"\npress \"OK\"\n" + main +
                                    "close\n");
    }

    ProgramFolder company{"sql-share-company"};
    std::optional<Workstations> w;
};

const std::string kAllTables = "FIRMA;WSPOLNIK;OSOBYF;ROK;STVAT";

// Once the share's tables are on the server, a second run of the tool
// sends nothing, whatever program folder runs it: a folder whose settings
// miss the list gets it, and the row Jan saved on the server stays. With the
// share's record gone the server's own record still refuses the move.
TEST_F(SqlShareE2E, TheMoveIsDoneOncePerShareWhateverFolderRunsIt)
{
    const auto moved = runSqlTool(w->anna(), {share(), "przenies", settingsPathOf(w->jan())});
    ASSERT_EQ(moved.first, 0) << moved.second;
    ASSERT_TRUE(fs::exists(w->dataRoot() / TablesOnServer::kFile));
    RunResult jan = rename(w->jan(), "jan", "j1", "Piekarnia");
    ASSERT_EQ(jan.exitCode, 0) << jan.transcriptText();
    ASSERT_EQ(onServer(), "Piekarnia");
    ASSERT_EQ(inTheFile(), "Usługi");

    struct Case {
        const char *name;
        bool shareRecordLost;
        int exitCode;
        std::string said;
        bool listGiven; // the folder's settings list the tables afterwards
    };
    const std::string root = w->dataRoot().string() + "/";
    const Case cases[] = {
        {"a folder without the list", false, 0, "Wszystkie tabele są już na serwerze SQL.\n", true},
        {"the share's record lost", true, 1,
         "zv-sql: Serwer SQL zapisał, że tabele FIRMA WSPOLNIK OSOBYF ROK STVAT WSPLAC", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.shareRecordLost)
            fs::remove(w->dataRoot() / TablesOnServer::kFile);
        ProgramFolder other(std::string("sql-share-other-") + (c.shareRecordLost ? "lost" : "kept"));
        pointAtTheServer(other);
        const auto again = runSqlTool(other, {share(), "przenies"});
        EXPECT_EQ(again.first, c.exitCode) << again.second;
        EXPECT_TRUE(again.second.starts_with(c.said)) << again.second;
        if (c.shareRecordLost) {
            EXPECT_TRUE(
                again.second.ends_with("Nic nie zostało przesłane, aby nie zastąpić danych na serwerze "
                                       "danymi z plików katalogu " +
                                       root + ".\n"))
                << again.second;
        }
        EXPECT_EQ(tablesOf(other).starts_with(kAllTables), c.listGiven) << settingsOf(other);
        EXPECT_EQ(onServer(), "Piekarnia");
        EXPECT_EQ(one("SELECT count(*) FROM firma WHERE firma_id = 0"), "1");
    }
}

// Jan starts while the tool moves the tables (its transaction held by the
// test on the server): his start waits in a window that says why, and once
// the move is done it works with the server, his settings named on the
// tool's line. What he saves goes to the server, not to the share's file.
TEST_F(SqlShareE2E, AStartDuringTheMoveWaitsAndThenWorksOnTheServer)
{
    PgConnection holder;
    ASSERT_TRUE(holder.open(db.params()));
    ASSERT_TRUE(
        holder.exec("CREATE TABLE " + std::string(TablesOnServer::kServerTable) +
                    " (firma_id integer NOT NULL, tabela varchar(32) NOT NULL, kiedy timestamp NOT NULL "
                    "DEFAULT now(), PRIMARY KEY (firma_id, tabela))"));
    ASSERT_TRUE(holder.exec("BEGIN"));
    ASSERT_TRUE(
        holder.exec("LOCK TABLE " + std::string(TablesOnServer::kServerTable) + " IN ACCESS EXCLUSIVE MODE"));
    std::pair<int, std::string> moved;
    std::thread tool([&] { moved = runSqlTool(w->anna(), {share(), "przenies", settingsPathOf(w->jan())}); });
    bool toolWaits = false;
    for (int i = 0; i < 600 && !toolWaits; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        toolWaits = one("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND datname = "
                        "current_database()") != "0";
    }

    RunResult jan;
    std::thread janStarts([&] { jan = rename(w->jan(), "jan", "j1", "Piekarnia"); });
    const fs::path janTranscript = w->jan().path() / "transcript-1.txt";
    bool janWaits = false;
    for (int i = 0; i < 600 && !janWaits; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        janWaits = readFile(janTranscript).find("OKNO: Oczekiwanie na inne stanowisko") != std::string::npos;
    }
    ASSERT_TRUE(holder.exec("ROLLBACK"));
    tool.join();
    janStarts.join();
    ASSERT_TRUE(toolWaits);
    EXPECT_TRUE(janWaits) << jan.transcriptText();
    EXPECT_EQ(moved.first, 0) << moved.second;
    EXPECT_EQ(jan.exitCode, 0) << jan.transcriptText();
    for (const std::string &line : jan.transcript)
        EXPECT_FALSE(line.starts_with("NIEPOWODZENIE")) << jan.transcriptText();
    EXPECT_EQ(tablesOf(w->jan()).substr(0, kAllTables.size()), kAllTables);
    EXPECT_EQ(onServer(), "Piekarnia");
    EXPECT_EQ(inTheFile(), "Usługi");
}

// The tool moved the share's tables without naming Jan's settings: his
// start (with settings that miss the list, or with no SQL settings at all)
// stops before it touches the share's files, and says what to copy. With
// the line copied as told he works on the server's rows.
TEST_F(SqlShareE2E, AWorkstationMissingTheTablesIsStoppedAndToldWhatToCopy)
{
    const auto moved = runSqlTool(w->anna(), {share(), "przenies"});
    ASSERT_EQ(moved.first, 0) << moved.second;
    RunResult anna = rename(w->anna(), "anna", "a1", "Piekarnia");
    ASSERT_EQ(anna.exitCode, 0) << anna.transcriptText();
    const std::string tables = tablesOf(w->anna());
    const std::string janSettings = settingsPathOf(w->jan());
    const std::string root = w->dataRoot().string() + "/";
    const std::string stopped = "NIEPOWODZENIE: Tabele firmy z katalogu " + root + " są na serwerze SQL (";
    struct Case {
        const char *name;
        bool sqlSettings;
        std::string told;
    };
    const Case cases[] = {
        {"settings without the list", true,
         "\\r\\nDopisz w pliku " + janSettings + ", w sekcji [SQL], wiersz:\\r\\nTabele=" + tables +
             "\\r\\nProgram zostanie zamknięty."},
        {"no SQL settings", false,
         "\\r\\nSkopiuj do pliku " + janSettings +
             " sekcję [SQL] pliku SerwerProgramu.ini stanowiska, które pracuje z serwerem SQL (Wlaczony=tak, "
             "Serwer=" +
             db.server().host + ", Port=" + db.server().port + ", Baza=" + db.name() +
             ", Firma=0, Uzytkownik, Haslo i wiersz Tabele=" + tables +
             ").\\r\\nProgram zostanie zamknięty."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.sqlSettings)
            pointAtTheServer(w->jan());
        else
            fs::remove(janSettings);
        const std::string before = readFile(w->dataRoot() / "2026" / "FIRMA.dbf");
        RunResult jan = w->jan().run({"-n"}, w->loginOnly("jan", "j1"));
        EXPECT_EQ(jan.exitCode, 1) << jan.transcriptText();
        std::string told;
        for (const std::string &line : jan.transcript)
            if (line.starts_with(stopped))
                told = line;
        EXPECT_TRUE(told.ends_with(c.told)) << jan.transcriptText();
        EXPECT_FALSE(jan.shows("OKNO: " + mainWindowTitle(script::company, "jan"))) << jan.transcriptText();
        EXPECT_EQ(readFile(w->dataRoot() / "2026" / "FIRMA.dbf"), before);
        EXPECT_EQ(onServer(), "Piekarnia");
    }

    // Told to add the line, Jan's administrator adds it: he works on the server.
    pointAtTheServer(w->jan(), tables);
    const std::string main = script::mainWindow(script::company, "jan");
    RunResult reads = w->jan().run({"-n"}, w->login("jan", "j1") + main + script::openCompanyEditor +
                                               "show\nclose\n" + main + "close\n");
    EXPECT_EQ(reads.exitCode, 0) << reads.transcriptText();
    EXPECT_NE(reads.transcriptText().find("\"Piekarnia\""), std::string::npos) << reads.transcriptText();
}

// One program folder used by two user accounts: the password written in
// clear is kept protected under the folder's key (readable by the accounts
// of its group), so the second account starts without typing it again; a
// password protected earlier under the first account's own key is read with
// it and moved under the folder's key at that account's next start.
TEST_F(SqlShareE2E, ThePasswordServesEveryAccountOfTheProgramFolder)
{
    ProgramFolder prog("sql-accounts", company.path());
    const fs::path anna = prog.path() / "anna-config", jan = prog.path() / "jan-config";
    // The news may show at a start or not: the steps do not wait for them.
    const std::string started = script::noContactSettings + script::closed;
    const fs::path key = prog.path() / kSqlPasswordKeyFile;
    struct Case {
        const char *name;
        bool protectedUnderAnnasOwnKey;
    };
    for (const Case c : {Case{"written in clear", false}, Case{"protected under Anna's own key", true}}) {
        SCOPED_TRACE(c.name);
        fs::remove(key);
        std::string password = db.server().password;
        if (c.protectedUnderAnnasOwnKey) {
            ::setenv("XDG_CONFIG_HOME", anna.c_str(), 1);
            auto own = protectSecret(password);
            ::unsetenv("XDG_CONFIG_HOME");
            ASSERT_TRUE(own) << own.status().message();
            password = *own;
        }
        // The tables the first case moved stay listed.
        pointAtTheServer(prog, fs::exists(prog.path() / kSqlSettingsFile) ? tablesOf(prog) : "");
        std::string settings = settingsOf(prog);
        settings.replace(settings.find("Haslo=" + db.server().password), 6 + db.server().password.size(),
                         "Haslo=" + password);
        std::ofstream(prog.path() / kSqlSettingsFile, std::ios::binary) << settings;

        RunResult first = prog.run({}, started, kRunDay, {{"XDG_CONFIG_HOME", anna.string()}});
        EXPECT_EQ(first.exitCode, 0) << first.transcriptText();
        EXPECT_NE(settingsOf(prog).find("Haslo=zvs1:"), std::string::npos) << settingsOf(prog);
        EXPECT_EQ(settingsOf(prog).find(db.server().password), std::string::npos);
        ASSERT_TRUE(fs::exists(key));
        EXPECT_EQ(fs::status(key).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

        RunResult second = prog.run({}, started, kRunDay, {{"XDG_CONFIG_HOME", jan.string()}});
        EXPECT_EQ(second.exitCode, 0) << second.transcriptText();
        for (const std::string &line : second.transcript)
            EXPECT_FALSE(line.starts_with("NIEPOWODZENIE")) << second.transcriptText();
    }
    EXPECT_EQ(one("SELECT nazwaskr FROM firma WHERE firma_id = 0 AND rok = 2026"), "Usługi");
}

// The settings file of the administration document, copied as it stands
// with the office's own server in it, switches the server on: the start
// moves the tables there and keeps the password protected.
TEST_F(SqlShareE2E, TheSettingsExampleOfTheAdministrationDocumentWorksAsWritten)
{
    const std::string doc = readFile(fs::path(ZV_SOURCE_DIR) / "docs" / "administration.md");
    const std::size_t from = doc.find("```\n[SQL]\n");
    ASSERT_NE(from, std::string::npos);
    const std::string example = doc.substr(from + 4, doc.find("```", from + 4) - from - 4);
    const std::map<std::string, std::string> ours = {{"Serwer", db.server().host},
                                                     {"Port", db.server().port},
                                                     {"Baza", db.name()},
                                                     {"Uzytkownik", db.server().user},
                                                     {"Haslo", db.server().password}};
    std::istringstream lines(example);
    std::string settings;
    for (std::string line; std::getline(lines, line);) {
        const std::string key = line.substr(0, line.find('='));
        if (ours.contains(key))
            line = key + "=" + ours.at(key);
        settings += line + "\r\n";
    }
    ProgramFolder prog("sql-documented", company.path());
    std::ofstream(prog.path() / kSqlSettingsFile, std::ios::binary) << settings;

    RunResult r = prog.run({}, script::noContactSettings + script::closed);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_EQ(tablesOf(prog).substr(0, kAllTables.size()), kAllTables) << settingsOf(prog);
    EXPECT_NE(settingsOf(prog).find("Haslo=zvs1:"), std::string::npos) << settingsOf(prog);
    EXPECT_EQ(onServer(), "Usługi");
}

} // namespace
