// The program with its tables on an office's PostgreSQL server: the first
// start moves the company's tables there, a second workstation with no data
// of its own works on the same rows, a new year is made from them, and a
// lost connection is reported with nothing half-written.
#include "SqlServerFixture.h"
#include "Workstations.h"
#include "ZvRun.h"

#include "platform/db/Table.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/db/sql/SqlSettings.h"
#include "platform/libs/appframe/RestoreJournal.h"
#include "platform/runtime/Text.h"
#include "platform/services/Archive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace zv;
using namespace zv::e2e;
namespace fs = std::filesystem;

namespace {

class SqlE2E : public SqlServerFixture {};

// The company form of a new company, filled in and accepted.
const std::string kNewCompany = "window \"Pierwszy start\"\n"
                                "press \"Nowa firma\"\n"
                                "window \"Tworzenie nowej firmy\"\n"
                                "press \"Pomiń\"\n"
                                "window \"Tworzenie nowej firmy\"\n"
                                "set \"Nazwa skrócona\" \"Usługi\"\n"
                                "set \"Nazwa pełna\" \"Usługi Testowe\"\n"
                                "set \"NIP\" \"1234563218\"\n"
                                "set \"REGON\" \"123456785\"\n"
                                "pick \"Urząd skarbowy\" 1\n"
                                "pick \"Forma prawna\" \"osoba nie fizyczna\"\n"
                                "press \"OK\"\n";
// The backup-contact question, the main window of the company with this full
// name closed, no backup at exit.
std::string throughTheMainWindow(const std::string &company)
{
    return "answer no\n" + script::mainWindow(company) + "close\nanswer no\n";
}

// Keyboard shortcuts of the user: F5 runs the new-year wizard, F6 opens the
// VAT-rate sets.
void shortcuts(const ProgramFolder &prog)
{
    const std::string base = (prog.dataRoot() / "Tabele" / "SKROTY").string();
    ASSERT_TRUE(XDLCREATE(base, *findTable("SKROTY")));
    auto t = Table::open(base);
    ASSERT_TRUE(t);
    const struct {
        const char *key;
        int code;
        const char *function;
        const char *macro;
    } keys[] = {{"F5", 65536 + 0x74, "Nowy rok księgowy", "NowyRok():new():Kreator()"},
                {"F6", 65536 + 0x75, "Stawki VAT", "PlanStawekVAT():new(GOkno)"}};
    for (const auto &k : keys) {
        ASSERT_TRUE((*t)->append());
        ASSERT_TRUE((*t)->set("KLAWISZ", Value(k.key)));
        ASSERT_TRUE((*t)->set("KOD", Value(k.code)));
        ASSERT_TRUE((*t)->set("FUNKCJA", Value(k.function)));
        ASSERT_TRUE((*t)->set("MAKRO", Value(k.macro)));
    }
    ASSERT_TRUE((*t)->close());
}

TEST_F(SqlE2E, CompanyRoundTripThroughTheServer)
{
    // Workstation A: the first start moves the company's tables to the server.
    ProgramFolder a("sql-a");
    pointAtTheServer(a);
    RunResult first = a.run({}, kNewCompany + throughTheMainWindow("Usługi Testowe"));
    ASSERT_EQ(first.exitCode, 0) << first.transcriptText();
    EXPECT_NE(tablesOf(a).find("FIRMA;WSPOLNIK;OSOBYF;ROK;STVAT"), std::string::npos) << settingsOf(a);
    // The password written in clear is now kept protected only.
    EXPECT_EQ(settingsOf(a).find(db.server().password), std::string::npos) << settingsOf(a);
    EXPECT_NE(settingsOf(a).find("Haslo=zvs1:"), std::string::npos);
    EXPECT_EQ(one("SELECT nazwaskr FROM firma WHERE firma_id = 0 AND rok = 2026"), "Usługi");
    // The company's row lives on the server, not in the year's table file.
    auto local = Table::open((a.dataRoot() / "2026" / "FIRMA").string());
    ASSERT_TRUE(local);
    EXPECT_EQ((*local)->recordCount(), 0u);
    ASSERT_TRUE((*local)->close());

    // Workstation B: its own program folder and no data of its own; the
    // company editor opens on the server's row (an empty form would be
    // refused) and its change goes there.
    ProgramFolder b("sql-b");
    pointAtTheServer(b, tablesOf(a));
    RunResult second = b.run({"-e"}, "window \"Edycja danych firmy\"\n"
                                     "set \"Nazwa skrócona\" \"Piekarnia\"\n"
                                     "press \"OK\"\n"
                                     "answer no\n");
    ASSERT_EQ(second.exitCode, 0) << second.transcriptText();
    for (const std::string &line : second.transcript)
        EXPECT_EQ(line.rfind("NIEPOWODZENIE", 0), std::string::npos) << second.transcriptText();
    EXPECT_EQ(one("SELECT nazwaskr || '/' || nazwapelna FROM firma WHERE rok = 2026"),
              "Piekarnia/Usługi Testowe");

    // A: a new year from the wizard; its company row comes from the server's
    // row of the year before, B's change included.
    shortcuts(a);
    RunResult year = a.run({}, "answer no\n" + script::companyWindow +
                                   "press F5\n"
                                   "window \"Kreator tworzenia nowego roku\"\n"
                                   "press \"Dalej\"\n"
                                   "press \"Dalej\"\n"
                                   "window \"Poprawianie danych firmy\"\n"
                                   "press \"OK\"\n" +
                                   script::companyWindow + "close\nanswer no\n");
    ASSERT_EQ(year.exitCode, 0) << year.transcriptText();
    EXPECT_EQ(one("SELECT string_agg(rok || ':' || nazwaskr, ',' ORDER BY rok) FROM firma"),
              "2026:Piekarnia,2027:Piekarnia");

    // A: VAT-rate sets kept on the server: a new set goes there, a second set
    // of the same start date is refused by the key check, a deleted one goes.
    RunResult vat = a.run({},
                          "answer no\n" + script::companyWindow +
                              "press F6\n"
                              "window \"Stawki VAT\"\n"
                              "press \"Nowy\"\n"
                              "window \"Nowe stawki VAT\"\n"
                              "set 1 \"01.07.2027\"\n"
                              "press \"OK\"\n"
                              "window \"Stawki VAT\"\n"
                              "press \"Nowy\"\n"
                              "window \"Nowe stawki VAT\"\n"
                              "set 1 \"01.07.2027\"\n"
                              "press \"OK\"\n"
                              "window \"Nowe stawki VAT\"\n"
                              "close\n"
                              "answer yes\n"
                              "window \"Stawki VAT\"\n"
                              "press \"Nowy\"\n"
                              "window \"Nowe stawki VAT\"\n"
                              "set 1 \"01.08.2027\"\n"
                              "press \"OK\"\n"
                              "window \"Stawki VAT\"\n"
                              "pick list 1\n"
                              "press \"Usuń\"\n"
                              "answer yes\n"
                              "close\n" +
                              script::companyWindow + "close\nanswer no\n",
                          "2027-07-15");
    ASSERT_EQ(vat.exitCode, 0) << vat.transcriptText();
    EXPECT_TRUE(vat.shows("NIEPOWODZENIE: Rekord o podanym kluczu już istnieje.")) << vat.transcriptText();
    EXPECT_TRUE(vat.shows("PYTANIE: Czy jesteś pewien, że chcesz usunąć stawki VAT obowiązujące od dnia "
                          "01.07.2027? (domyślnie: nie) => tak"))
        << vat.transcriptText();
    EXPECT_EQ(one("SELECT string_agg(data::text, ',') FROM stvat WHERE firma_id = 0"), "2027-08-01");

    // The connection is lost while B saves: the failure is shown, the server
    // keeps its row, and the editor can still be closed.
    one("CREATE FUNCTION drop_connection() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$");
    one("CREATE TRIGGER lost BEFORE UPDATE ON firma FOR EACH ROW EXECUTE FUNCTION drop_connection()");
    RunResult lost = b.run({"-e"}, "window \"Edycja danych firmy\"\n"
                                   "set \"Nazwa skrócona\" \"Zmiana\"\n"
                                   "press \"OK\"\n"
                                   "window \"Edycja danych firmy\"\n"
                                   "close\n"
                                   "answer yes\n"
                                   "answer no\n");
    EXPECT_EQ(lost.exitCode, 0) << lost.transcriptText();
    bool reported = false;
    for (const std::string &line : lost.transcript)
        reported = reported || (line.rfind("NIEPOWODZENIE: Nie udało się zapisać zmian", 0) == 0 &&
                                line.find("nie zostały zapisane na serwerze SQL") != std::string::npos);
    EXPECT_TRUE(reported) << lost.transcriptText();
    EXPECT_EQ(one("SELECT string_agg(rok || ':' || nazwaskr, ',' ORDER BY rok) FROM firma"),
              "2026:Piekarnia,2027:Piekarnia");
}

// The company's full name in the year's company table file under `root`
// ("" with no record); "<none>" when the file does not open.
std::string companyInFile(const fs::path &root)
{
    auto t = Table::open((root / "2026" / "FIRMA.dbf").string(), OpenOptions{.readOnly = true});
    if (!t)
        return "<none>";
    if ((*t)->recordCount() == 0 || !(*t)->goTop())
        return "";
    const Value name = (*t)->get("NAZWASKR");
    return name.isText() ? zv::text::trimRight(name.asText()) : std::string("<not text>");
}

// With the tables on the server, a backup holds the server's data (the
// table files are only copies), and a restore sends back to the server the
// tables it brought, nothing else: a table the archive lacks keeps its rows
// there. A restore whose data cannot reach the server leaves the files and
// the server as they were, and says so.
TEST_F(SqlE2E, BackupAndRestoreCarryTheServersData)
{
    ProgramFolder prog("sql-backup");
    pointAtTheServer(prog);
    RunResult first = prog.run({}, kNewCompany + throughTheMainWindow("Usługi Testowe"));
    ASSERT_EQ(first.exitCode, 0) << first.transcriptText();
    ASSERT_EQ(one("SELECT nazwaskr FROM firma WHERE firma_id = 0 AND rok = 2026"), "Usługi");

    const fs::path archive = prog.path() / "Kopia.zip";
    RunResult backup = prog.run({}, "answer no\n" + script::companyWindow +
                                        "close\n"
                                        "answer yes\n"
                                        "window \"Kopia bezpieczeństwa\"\n"
                                        "press \"Wybierz...\"\n"
                                        "file \"" +
                                        archive.string() +
                                        "\"\n"
                                        "press \"Wykonaj kopię\"\n");
    ASSERT_EQ(backup.exitCode, 0) << backup.transcriptText();
    ASSERT_TRUE(
        backup.shows("POWIADOMIENIE: Kopia bezpieczeństwa została zapisana w pliku " + archive.string()))
        << backup.transcriptText();
    const fs::path unpacked = prog.path() / "Rozpakowana";
    ASSERT_TRUE(UNZIP(archive.string(), unpacked.string()).isComplete());
    EXPECT_EQ(companyInFile(unpacked), "Usługi");

    // The backup with a mark of its own, whole and without the company table.
    std::ofstream(unpacked / "2026" / "Znacznik.txt") << "z kopii";
    const fs::path whole = prog.path() / "Cala.zip", partial = prog.path() / "Bez firmy.zip";
    ASSERT_GT(ZIP(whole.string(), unpacked.string() + "/*.*", "", true), 0);
    fs::remove(unpacked / "2026" / "FIRMA.dbf");
    ASSERT_GT(ZIP(partial.string(), unpacked.string() + "/*.*", "", true), 0);

    const std::string lost = "CREATE TRIGGER lost BEFORE DELETE OR INSERT ON firma FOR EACH ROW EXECUTE "
                             "FUNCTION drop_connection()";
    one("CREATE FUNCTION drop_connection() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$");
    const struct {
        const char *name;
        fs::path archive;
        bool connectionLost;
        bool restored;
        const char *onServer; // the company's short name after the restore
    } cases[] = {
        {"connection-lost", whole, true, false, "Zmiana"},
        {"whole", whole, false, true, "Usługi"},
        {"without-company-table", partial, false, true, "Zmiana"},
    };
    for (const auto &c : cases) {
        one("UPDATE firma SET nazwaskr = 'Zmiana' WHERE firma_id = 0 AND rok = 2026");
        fs::remove(prog.dataRoot() / "2026" / "Znacznik.txt");
        if (c.connectionLost)
            one(lost);
        RunResult r = prog.run(
            {}, "answer no\n" + script::companyWindow +
                    "press \"Odtworzenie kopii bezpieczeństwa\"\n"
                    "window \"Przywracanie kopii bezpieczeństwa\"\n"
                    "set \"Plik kopii\" " +
                    quoted(c.archive.string()) +
                    "\n"
                    "press \"Przywróć\"\n"
                    "answer no\n" + // no safety archive first
                    (c.restored ? std::string() : "window \"Przywracanie kopii bezpieczeństwa\"\nclose\n") +
                    script::companyWindow + "close\nanswer no\n");
        if (c.connectionLost)
            one("DROP TRIGGER lost ON firma");
        EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.transcriptText();
        EXPECT_EQ(r.shows("POWIADOMIENIE: Kopia bezpieczeństwa została przywrócona."), c.restored)
            << c.name << "\n"
            << r.transcriptText();
        EXPECT_EQ(fs::exists(prog.dataRoot() / "2026" / "Znacznik.txt"), c.restored) << c.name;
        EXPECT_EQ(one("SELECT count(*) || ':' || min(nazwaskr) FROM firma WHERE firma_id = 0 AND rok = 2026"),
                  std::string("1:") + c.onServer)
            << c.name << "\n"
            << r.transcriptText();
        if (c.connectionLost) {
            bool told = false;
            for (const std::string &line : r.transcript)
                told = told || (line.starts_with("NIEPOWODZENIE: Nie można przywrócić kopii bezpieczeństwa: "
                                                 "dane kopii nie zostały przesłane na serwer SQL (") &&
                                line.ends_with("Dane nie zostały zmienione."));
            EXPECT_TRUE(told) << r.transcriptText();
        }
    }
}

// A restore whose run dies while the server takes the restored tables (here
// held by a lock of the test, then killed): the files are the archive's, the
// server's rows the old ones. The next start sends the tables again; one
// whose server cannot be reached stops and keeps the journal, and the one
// after finishes and says so. The server then holds what the files hold.
TEST_F(SqlE2E, RestoreKilledWhileTheServerTakesItsTablesIsFinishedAtTheNextStart)
{
    ProgramFolder prog("sql-restore-kill");
    pointAtTheServer(prog);
    RunResult first = prog.run({}, kNewCompany + throughTheMainWindow("Usługi Testowe"));
    ASSERT_EQ(first.exitCode, 0) << first.transcriptText();
    const fs::path archive = prog.path() / "Kopia.zip";
    RunResult backup = prog.run({}, "answer no\n" + script::companyWindow + "close\nanswer yes\n" +
                                        "window \"Kopia bezpieczeństwa\"\npress \"Wybierz...\"\nfile " +
                                        quoted(archive.string()) + "\npress \"Wykonaj kopię\"\n");
    ASSERT_EQ(backup.exitCode, 0) << backup.transcriptText();
    ASSERT_TRUE(fs::exists(archive)) << backup.transcriptText();
    one("UPDATE firma SET nazwaskr = 'Zmiana' WHERE firma_id = 0 AND rok = 2026");
    const fs::path journal = prog.dataRoot() / RestoreJournal::kFileName;

    // The start goes on; the send's replacing of the company's row waits
    // for the test.
    PgConnection holder;
    ASSERT_TRUE(holder.open(db.params()));
    ASSERT_TRUE(holder.exec("BEGIN"));
    ASSERT_TRUE(holder.exec("SELECT 1 FROM firma WHERE firma_id = 0 AND rok = 2026 FOR UPDATE"));
    RunResult killed;
    std::thread restore([&] {
        killed = prog.run({}, "answer no\n" + script::companyWindow +
                                  "press \"Odtworzenie kopii bezpieczeństwa\"\n"
                                  "window \"Przywracanie kopii bezpieczeństwa\"\n"
                                  "set \"Plik kopii\" " +
                                  quoted(archive.string()) + "\npress \"Przywróć\"\nanswer no\n" +
                                  script::companyWindow + "close\nanswer no\n");
    });
    // Killed once the files are moving in and the send waits on the lock.
    bool waiting = false;
    for (int i = 0; i < 600 && !waiting; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        waiting = readFile(journal).find("Etap=przenoszenie-nowych") != std::string::npos &&
                  one("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "
                      "datname = current_database()") != "0";
    }
    const pid_t zv = zvRunningIn(prog.path());
    if (zv > 0)
        ::kill(zv, SIGKILL);
    restore.join();
    ASSERT_TRUE(holder.exec("ROLLBACK"));
    ASSERT_TRUE(waiting) << killed.transcriptText();
    ASSERT_GT(zv, 0);
    EXPECT_FALSE(killed.showsLineStarting("POWIADOMIENIE: Kopia bezpieczeństwa została przywrócona"))
        << killed.transcriptText();
    EXPECT_EQ(companyInFile(prog.dataRoot()), "Usługi");
    EXPECT_EQ(one("SELECT nazwaskr FROM firma WHERE firma_id = 0 AND rok = 2026"), "Zmiana");

    // A start whose server cannot be reached stops with the journal kept.
    const std::string settings = settingsOf(prog);
    std::string down = settings;
    down.replace(down.find("Port=" + db.server().port), 5 + db.server().port.size(),
                 "Port=" + zv::testing::pg_detail::freePort());
    std::ofstream(prog.path() / kSqlSettingsFile, std::ios::binary) << down;
    RunResult unreachable = prog.run({}, "");
    EXPECT_EQ(unreachable.exitCode, 1) << unreachable.transcriptText();
    EXPECT_TRUE(unreachable.showsLineStarting(
        "NIEPOWODZENIE: Nie można dokończyć przerwanego przywracania kopii bezpieczeństwa: dane kopii nie "
        "zostały przesłane na serwer SQL ("))
        << unreachable.transcriptText();
    EXPECT_TRUE(fs::exists(journal));
    EXPECT_EQ(companyInFile(prog.dataRoot()), "Usługi");

    std::ofstream(prog.path() / kSqlSettingsFile, std::ios::binary) << settings;
    RunResult next = prog.run({}, throughTheMainWindow("Usługi Testowe"));
    EXPECT_EQ(next.exitCode, 0) << next.transcriptText();
    EXPECT_TRUE(next.shows("POWIADOMIENIE: Przywracanie kopii bezpieczeństwa zostało przerwane przed "
                           "przesłaniem danych kopii na serwer SQL. Zostało dokończone teraz: dane kopii "
                           "zostały przesłane na serwer SQL."))
        << next.transcriptText();
    EXPECT_EQ(one("SELECT count(*) || ':' || min(nazwaskr) FROM firma WHERE firma_id = 0 AND rok = 2026"),
              "1:" + companyInFile(prog.dataRoot()));
    EXPECT_EQ(companyInFile(prog.dataRoot()), "Usługi");
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_FALSE(fs::exists(prog.path() / "Dane.poprzednie"));
    EXPECT_FALSE(fs::exists(prog.path() / "Dane.przywracanie"));
    EXPECT_TRUE(fs::exists(prog.dataRoot() / "Kontrola.dbf"));
}

TEST_F(SqlE2E, OfficeSummaryNamesTheCompanyFromTheServer)
{
    ProgramFolder prog("sql-office");
    pointAtTheServer(prog);
    RunResult first = prog.run({}, kNewCompany + throughTheMainWindow("Usługi Testowe"));
    ASSERT_EQ(first.exitCode, 0) << first.transcriptText();
    one("UPDATE firma SET nazwaskr = 'Piekarnia' WHERE firma_id = 0 AND rok = 2026");

    // The network edition works with the SQL server in office mode too: a
    // user of the program folder's list logs in, and the company folder is
    // worked on in place.
    const std::string tool = "'" + (prog.path() / "zv-uzytkownicy").string() + "' '" +
                             (prog.path() / "Uzytkownicy.ini").string() + "' dodaj anna administrator";
    std::FILE *adding = ::popen(tool.c_str(), "w");
    ASSERT_NE(adding, nullptr);
    std::fputs("Tajne hasło 1\n", adding);
    ASSERT_EQ(::pclose(adding), 0) << tool;
    RunResult office = prog.run({"-f", prog.dataRoot().string(), "", "-n", "-x"},
                                "window \"Logowanie\"\nset \"Użytkownik\" \"anna\"\n"
                                "set \"Hasło\" \"Tajne hasło 1\"\nset \"Serwer\" \"\"\npress \"Zaloguj\"\n");
    ASSERT_EQ(office.exitCode, 0) << office.transcriptText();

    // The summary for the office program names the company as the server
    // keeps it (the year's table file holds no record).
    const std::string summary = readFile(prog.path() / "Biuro" / "Informacje" / "Dane.xml");
    EXPECT_NE(summary.find("<NazwaSkrocona>Piekarnia</NazwaSkrocona>"), std::string::npos) << summary;
    EXPECT_NE(summary.find("<NazwaPelna>Usługi Testowe</NazwaPelna>"), std::string::npos) << summary;
    EXPECT_NE(summary.find("<NIP>1234563218</NIP>"), std::string::npos) << summary;
}

TEST_F(SqlE2E, ServerThatCannotBeReachedStopsTheStartUntilTheSettingsAreRight)
{
    ProgramFolder prog("sql-down");
    fs::create_directories(prog.dataRoot() / "2026");
    pointAtTheServer(prog);
    // Nothing listens on the port the settings name.
    const std::string right = db.server().port;
    std::string settings = settingsOf(prog);
    settings.replace(settings.find("Port=" + right), 5 + right.size(),
                     "Port=" + zv::testing::pg_detail::freePort());
    std::ofstream(prog.path() / kSqlSettingsFile, std::ios::binary) << settings;

    RunResult down = prog.run({}, "window \"Ustawienia SQL\"\n"
                                  "set \"Port:\" \"" +
                                      right +
                                      "\"\n"
                                      "press \"Zapisz\"\n"); // a failed start: no backup offered
    EXPECT_EQ(down.exitCode, 1) << down.transcriptText();
    std::string test;
    for (const std::string &line : down.transcript)
        if (line.rfind("NIEPOWODZENIE: Wystąpił problem", 0) == 0)
            test = line;
    const std::string lead =
        "NIEPOWODZENIE: Wystąpił problem w trakcie połączenia z bazą danych SQL.\\r\\n\\r\\n";
    const std::string fix =
        "\\r\\n\\r\\nW celu rozwiązania problemu należy poprawić konfigurację programu, a "
        "następnie spróbować ponownie";
    EXPECT_EQ(test.rfind(lead, 0), 0u) << down.transcriptText();
    EXPECT_EQ(test.size() > fix.size() ? test.substr(test.size() - fix.size()) : "", fix) << test;
    EXPECT_TRUE(down.shows("OKNO: Ustawienia SQL")) << down.transcriptText();
    EXPECT_TRUE(down.shows("POWIADOMIENIE: Zakończono konfigurację SQL.")) << down.transcriptText();
    // The start stopped before the main window; the settings now name the right port.
    EXPECT_FALSE(down.shows("OKNO: Zelvora \"Vintrel\"")) << down.transcriptText();
    EXPECT_NE(settingsOf(prog).find("Port=" + right + "\r\n"), std::string::npos) << settingsOf(prog);

    RunResult up = prog.run({}, throughTheMainWindow(""));
    EXPECT_EQ(up.exitCode, 0) << up.transcriptText();
    EXPECT_NE(tablesOf(prog).find("FIRMA"), std::string::npos) << settingsOf(prog);
}

// The start's transfer of the tables and its connection test tell what the
// server refused in Polish words (never the server's English, never the
// password); then the SQL settings window opens.
TEST_F(SqlE2E, ServerThatRefusesTheConnectionIsToldInPolish)
{
    const struct {
        const char *name;
        std::string from; // in the settings file
        std::string to;
        const char *reason;
    } cases[] = {
        {"wrong-password", "Haslo=" + db.server().password, "Haslo=nie-to-haslo",
         "serwer SQL odrzucił nazwę użytkownika lub hasło"},
        {"no-database", "Baza=" + db.name(), "Baza=" + db.name() + "_brak",
         "na serwerze SQL nie ma bazy danych o podanej nazwie"},
        {"nothing-on-the-port", "Port=" + db.server().port, "Port=" + zv::testing::pg_detail::freePort(),
         "nie można połączyć się z serwerem SQL (sprawdź nazwę serwera i port oraz czy serwer jest "
         "uruchomiony)"},
    };
    for (const auto &c : cases) {
        ProgramFolder prog(std::string("sql-refused-") + c.name);
        fs::create_directories(prog.dataRoot() / "2026");
        pointAtTheServer(prog);
        std::string settings = settingsOf(prog);
        settings.replace(settings.find(c.from), c.from.size(), c.to);
        std::ofstream(prog.path() / kSqlSettingsFile, std::ios::binary) << settings;

        // A failed start: no backup is offered at exit.
        RunResult r = prog.run({}, "window \"Ustawienia SQL\"\nclose\n");
        EXPECT_EQ(r.exitCode, 1) << c.name << "\n" << r.transcriptText();
        // The tables the start would move to the server, then the connection test.
        EXPECT_TRUE(r.shows("NIEPOWODZENIE: Nie udało się przesłać danych na serwer SQL.\\r\\n\\r\\n" +
                            std::string(c.reason)))
            << c.name << "\n"
            << r.transcriptText();
        // Every table the start would move fails alike: the user is told once.
        const std::string text = r.transcriptText();
        const std::string sending = "NIEPOWODZENIE: Nie udało się przesłać danych na serwer SQL.";
        const std::size_t first = text.find(sending);
        EXPECT_EQ(text.find(sending, first + 1), std::string::npos) << c.name << "\n" << text;
        EXPECT_TRUE(
            r.shows("NIEPOWODZENIE: Wystąpił problem w trakcie połączenia z bazą danych SQL.\\r\\n\\r\\n" +
                    std::string(c.reason) +
                    "\\r\\n\\r\\nW celu rozwiązania problemu należy poprawić konfigurację programu, a "
                    "następnie spróbować ponownie"))
            << c.name << "\n"
            << r.transcriptText();
        EXPECT_EQ(r.transcriptText().find(db.server().password), std::string::npos) << c.name;
    }
}

TEST_F(SqlE2E, SingleUserEditionDoesNotStartOnAnSqlProgramServer)
{
    ProgramFolder prog("sql-local");
    fs::create_directories(prog.dataRoot() / "2026");
    pointAtTheServer(prog, "", "[SerwerProgramu]\r\nSQL=tak\r\n");
    RunResult refused = prog.run({}, ""); // refused: no backup offered at exit
    EXPECT_EQ(refused.exitCode, 1) << refused.transcriptText();
    EXPECT_TRUE(refused.shows("NIEPOWODZENIE: Nie można uruchomić wersji jednostanowiskowej, ponieważ serwer "
                              "programu skonfigurowany "
                              "jest do pracy z serwerem SQL. Jeżeli chcesz uruchomić wersję "
                              "jednostanowiskową musisz wyłączyć obsługę "
                              "bazy danych SQL w opcjach SQL serwera programu, co spowoduje przeniesienie "
                              "danych do tabel DBF/FOX."))
        << refused.transcriptText();
    EXPECT_FALSE(refused.shows("OKNO: Zelvora \"Vintrel\""));

    // The company editor alone is not refused.
    RunResult editor = prog.run({"-e"}, "window \"Edycja danych firmy\"\nclose\nanswer no\n");
    EXPECT_EQ(editor.exitCode, 0) << editor.transcriptText();
    EXPECT_TRUE(editor.shows("OKNO: Edycja danych firmy")) << editor.transcriptText();
}

// A network share whose company lives in table files: the administrator
// moves its tables to the server once with zv-sql. While a workstation
// works with the company the move is refused and nothing moves; with none
// at work it moves every table, lists them in the settings of both
// workstations, and a second run finds nothing more to move. From then on
// what one workstation saves the other reads from the server.
TEST_F(SqlE2E, TheAdministratorMovesAShareToTheServerWhileNoWorkstationWorks)
{
    ProgramFolder company("sql-move-company");
    RunResult created = company.run({}, script::newCompany());
    ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
    Workstations w("sql-move", company, company.dataRoot());
    pointAtTheServer(w.anna());
    pointAtTheServer(w.jan());
    const std::string share = w.dataRoot().parent_path().string();
    const std::string janSettings = (w.jan().path() / kSqlSettingsFile).string();
    const std::string annaMain = script::mainWindow(script::company, "anna");
    const std::string janMain = script::mainWindow(script::company, "jan");
    const std::string onServer = "SELECT count(*) FROM information_schema.tables WHERE table_name = 'firma'";

    // Jan at work: held in his company editor while it looks his tax number
    // up in the public registers, which a pipe plays here.
    const fs::path registers = w.jan().path() / "rejestry";
    ASSERT_EQ(::mkfifo(registers.c_str(), 0600), 0);
    RunResult jan;
    std::atomic<bool> janEnded{false};
    std::thread janAtWork([&] {
        jan = w.jan().run({"-n"},
                          w.login("jan", "j1") + janMain +
                              "press \"Dane firmy\"\nwindow \"Edycja danych firmy\"\n"
                              "press hint \"Pobierz dane z rejestru na podstawie numeru NIP\"\n"
                              "window \"Edycja danych firmy\"\nclose\n" +
                              janMain + "close\n",
                          "2026-06-15", {{"ZV_REJESTRY", registers.string()}});
        janEnded = true;
    });
    const fs::path janTranscript = w.jan().path() / "transcript-1.txt";
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !janEnded && std::chrono::steady_clock::now() < until &&
         readFile(janTranscript).find("OKNO: Edycja danych firmy") == std::string::npos;)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto refused = runSqlTool(w.anna(), {share, "przenies", janSettings});
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !janEnded && std::chrono::steady_clock::now() < until;) {
        const int writer = ::open(registers.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            ::close(writer);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    janAtWork.join();
    EXPECT_EQ(jan.exitCode, 0) << jan.transcriptText();
    EXPECT_EQ(refused.first, 1) << refused.second;
    EXPECT_EQ(refused.second,
              "zv-sql: Na innym stanowisku trwa praca z danymi firmy (rok 2026). Tabele można "
              "przenieść na serwer SQL, gdy żadne stanowisko nie pracuje z danymi firmy.\n");
    EXPECT_EQ(tablesOf(w.anna()), "");
    EXPECT_EQ(tablesOf(w.jan()), "");
    EXPECT_EQ(one(onServer), "0");

    // A data root the tool cannot list: its years cannot be held, so nothing
    // moves, and the tool says why.
    const auto unlisted =
        runSqlTool(w.anna(), {share, "przenies", janSettings}, w.dataRoot().filename().string());
    EXPECT_EQ(unlisted.first, 1) << unlisted.second;
    EXPECT_NE(unlisted.second.find("nie można odczytać zawartości folderu"), std::string::npos)
        << unlisted.second;
    EXPECT_EQ(tablesOf(w.anna()), "");
    EXPECT_EQ(one(onServer), "0");

    // Nobody at work: every table moves, both workstations' settings list them.
    const auto moved = runSqlTool(w.anna(), {share, "przenies", janSettings});
    EXPECT_EQ(moved.first, 0) << moved.second;
    EXPECT_TRUE(moved.second.starts_with("Przeniesiono na serwer SQL tabele: FIRMA WSPOLNIK"))
        << moved.second;
    EXPECT_NE(tablesOf(w.anna()).find("FIRMA;WSPOLNIK;OSOBYF;ROK;STVAT"), std::string::npos)
        << settingsOf(w.anna());
    EXPECT_EQ(tablesOf(w.jan()), tablesOf(w.anna()));
    EXPECT_EQ(one("SELECT nazwaskr FROM firma WHERE firma_id = 0 AND rok = 2026"), "Usługi");
    // Once is enough: a second run finds nothing to move.
    const auto again = runSqlTool(w.anna(), {share, "przenies"});
    EXPECT_EQ(again.first, 0) << again.second;
    EXPECT_EQ(again.second, "Wszystkie tabele są już na serwerze SQL.\n");

    // Anna's change goes to the server; Jan's workstation reads it there.
    RunResult anna = w.anna().run({"-n"}, w.login("anna", "a1") + annaMain +
                                              "press \"Dane firmy\"\nwindow \"Edycja danych firmy\"\n"
                                              "set \"Nazwa skrócona\" \"Piekarnia\"\npress \"OK\"\n" +
                                              annaMain + "close\n");
    EXPECT_EQ(anna.exitCode, 0) << anna.transcriptText();
    EXPECT_EQ(one("SELECT nazwaskr FROM firma WHERE firma_id = 0 AND rok = 2026"), "Piekarnia");
    RunResult reads = w.jan().run({"-n"}, w.login("jan", "j1") + janMain +
                                              "press \"Dane firmy\"\nwindow \"Edycja danych firmy\"\nshow\n"
                                              "close\n" +
                                              janMain + "close\n");
    EXPECT_EQ(reads.exitCode, 0) << reads.transcriptText();
    EXPECT_NE(reads.transcriptText().find("\"Piekarnia\""), std::string::npos) << reads.transcriptText();
}

} // namespace
