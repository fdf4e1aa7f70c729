// A year being made on one workstation while others work on the same share:
// until it is whole it is neither offered nor opened elsewhere, a start
// that finds its maker dead removes it, and a sections file that cannot be
// used at all is told for what it is. A year worked in elsewhere is not
// removed, and a start in a year being removed elsewhere stops.
#include "Workstations.h"
#include "ZvRun.h"

#include "platform/db/SekcjaSieciowa.h"
#include "platform/libs/basics/YearInCreation.h"
#include "platform/runtime/Session.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zv::e2e {
namespace {

namespace fs = std::filesystem;

// What Anna's lookup tells once the test lets her go on.
const std::string kNoRegisters =
    "NIEPOWODZENIE: Rejestr publiczny jest niedostępny: program nie ma połączenia z "
    "usługą rejestrów. Wprowadź dane ręcznie.";

// The login window answered on the workstations' share.
std::string login(const Workstations &w, const std::string &user, const std::string &password)
{
    return "window \"Logowanie\"\nset \"Użytkownik\" \"" + user + "\"\nset \"Hasło\" \"" + password +
           "\"\nset \"Serwer\" \"" + w.dataRoot().parent_path().string() + "\"\npress \"Zaloguj\"\n";
}

// Anna making a year whose company form is still to be filled in: at the
// form she looks her tax number up in the public registers, which a pipe
// plays here, and the lookup waits until the test lets her go on (or kills
// her). From its mark on the share until then the year is being made.
class AnnaMakesAYear {
public:
    // `toForm`: her steps from the login to the form; `afterForm`: hers
    // once the form is saved.
    AnnaMakesAYear(Workstations &w, const std::vector<std::string> &tokens, const std::string &toForm,
                   const std::string &afterForm, const std::string &today, fs::path year)
        : m_registers(w.anna().path() / "rejestry"), m_year(std::move(year))
    {
        fs::remove(m_registers);
        if (::mkfifo(m_registers.c_str(), 0600) != 0)
            return;
        const std::string form = script::companyForm();
        const std::string skipped = "press \"Pomiń\"\n";
        const std::string script = login(w, "anna", "a1") + toForm + "window \"Tworzenie nowej firmy\"\n" +
                                   skipped +
                                   "window \"Tworzenie nowej firmy\"\nset \"NIP\" \"1234563218\"\n"
                                   "press hint \"Pobierz dane z rejestru na podstawie numeru NIP\"\n" +
                                   form.substr(form.find(skipped) + skipped.size()) + afterForm;
        int runs = 0;
        for (const fs::directory_entry &e : fs::directory_iterator(w.anna().path()))
            runs += e.path().filename().string().starts_with("transcript-") ? 1 : 0;
        const fs::path transcript = w.anna().path() / ("transcript-" + std::to_string(runs + 1) + ".txt");
        m_thread = std::thread([&, tokens, script, today] {
            m_run = w.anna().run(tokens, script, today, {{"ZV_REJESTRY", m_registers.string()}});
            m_ended = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!m_ended && std::chrono::steady_clock::now() < deadline &&
               (m_pid == 0 || !fs::exists(m_year / kYearInCreationMark))) {
            if (m_pid == 0)
                m_pid = processWith("ZV_TRANSCRIPT=" + transcript.string());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~AnnaMakesAYear()
    {
        if (m_thread.joinable())
            kill();
    }

    // She is making the year (else the test cannot go on).
    bool caught() const { return m_pid != 0 && !m_ended && fs::exists(m_year / kYearInCreationMark); }
    const RunResult &run() const { return m_run; }

    // The registers answer (nothing: they are not available) and she
    // finishes her form.
    const RunResult &goOn()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            const int writer = ::open(m_registers.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
                break;
            }
            if (m_ended || std::chrono::steady_clock::now() >= deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_thread.join();
        return m_run;
    }
    void kill()
    {
        if (m_pid != 0)
            ::kill(m_pid, SIGKILL);
        m_thread.join();
    }

private:
    fs::path m_registers;
    fs::path m_year;
    std::thread m_thread;
    RunResult m_run;
    std::atomic<bool> m_ended{false};
    int m_pid = 0;
};

// A company's first start on an empty share: while Anna fills in the new
// company's form, Jan's start neither opens the half-made company nor
// offers to make or restore one there; once she has died at the form,
// Jan's start removes her half-made year and makes the company itself.
TEST(NetworkYearsE2E, ACompanysFirstYearBeingMadeElsewhereIsNotOpened)
{
    ProgramFolder prog("first-year-elsewhere");
    zv::testing::TempFolder empty{"first-year-empty"};
    const std::string janMain = script::mainWindow(script::company, "jan");
    const std::string janCreates = "window \"Pierwszy start\"\npress \"Nowa firma\"\n" +
                                   script::companyForm() + script::noContactSettings + janMain + "close\n";
    const std::string interrupted =
        "POWIADOMIENIE: Tworzenie roku 2026 zostało przerwane. Niepełne dane tego "
        "roku zostały usunięte; rok można utworzyć ponownie.";
    const std::string refused =
        "NIEPOWODZENIE: Inny użytkownik tworzy teraz dane firmy (rok 2026). Spróbuj ponownie później.";
    struct Case {
        const char *name;
        bool annaDies;
        std::string jan; // Jan's steps after his login
        int janExit;
        std::string janShows, janDoesNotShow;
    } cases[] = {
        {"Anna at her form", false, "", 1, refused, "OKNO: Pierwszy start"},
        {"Anna died at her form", true, janCreates, 0, interrupted, refused},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Workstations w(std::string("first-year-") + (c.annaDies ? "died" : "held"), prog, empty.fsPath());
        const fs::path year = w.dataRoot() / "2026";
        AnnaMakesAYear anna(w, {"-n"}, "window \"Pierwszy start\"\npress \"Nowa firma\"\n",
                            script::noContactSettings + script::mainWindow(script::company, "anna") +
                                "close\n",
                            "2026-06-15", year);
        ASSERT_TRUE(anna.caught()) << anna.run().transcriptText();
        if (c.annaDies)
            anna.kill();

        RunResult jan = w.jan().run({"-n"}, login(w, "jan", "j1") + c.jan);
        EXPECT_EQ(jan.exitCode, c.janExit) << jan.transcriptText();
        EXPECT_TRUE(jan.shows(c.janShows)) << jan.transcriptText();
        EXPECT_FALSE(jan.shows(c.janDoesNotShow)) << jan.transcriptText();
        if (c.annaDies) {
            EXPECT_FALSE(fs::exists(year / kYearInCreationMark));
            EXPECT_EQ(recordTexts(year / "FIRMA.dbf", {"NAZWAPELNA"}),
                      std::vector<std::string>{script::company});
            continue;
        }
        // Jan left her year as it was; she finishes it, and then Jan works
        // in it.
        EXPECT_TRUE(fs::exists(year / kYearInCreationMark));
        const RunResult &made = anna.goOn();
        EXPECT_EQ(made.exitCode, 0) << made.transcriptText();
        EXPECT_TRUE(made.shows(kNoRegisters)) << made.transcriptText();
        EXPECT_FALSE(fs::exists(year / kYearInCreationMark));
        RunResult next =
            w.jan().run({"-n"}, login(w, "jan", "j1") + script::noContactSettings + janMain + "close\n");
        EXPECT_EQ(next.exitCode, 0) << next.transcriptText();
        EXPECT_FALSE(next.shows(interrupted)) << next.transcriptText();
    }
}

// While Anna makes 2026 (the new year switch, its company form still to
// fill in, the options on the share already at 2026), Jan's start works in
// 2025 and his period button offers no other year; once she is done it
// offers 2026.
TEST(NetworkYearsE2E, AYearBeingMadeElsewhereIsNeitherOpenedNorOffered)
{
    ProgramFolder prog("year-elsewhere");
    ProgramFolder company("year-elsewhere-company");
    ASSERT_EQ(company.run({}, script::newCompany(), "2025-06-15").exitCode, 0);
    Workstations w("year-elsewhere", prog, company.dataRoot());
    std::ofstream(w.dataRoot() / "Opcje.ini", std::ios::binary)
        << "[Opcje]\nArchiwumNaKoncu=.F.\n[Praca]\nRok=2025\n[Rok 2025]\nMiesiac=1\n";
    const fs::path year = w.dataRoot() / "2026";

    const std::string janMain = script::mainWindow(script::company, "jan");
    const std::string period = "press hint \"Naciśnij jeśli chcesz zmienić okres księgowy\"\n";
    const std::string yearQuestion = "PYTANIECUSTOMOWE: Wybierz rok księgowy => ";
    const auto janWorks = [&](const std::string &answers) {
        return w.jan().run({"-n"},
                           login(w, "jan", "j1") + script::noContactSettings + janMain + "show\n" + period +
                               answers + janMain + "show\nclose\n",
                           "2026-02-10");
    };
    const auto periodShown = [](const RunResult &r, const std::string &label) {
        return r.transcriptText().find("WDGTOOLBARSTATIC - \"" + label + "\"") != std::string::npos;
    };

    AnnaMakesAYear anna(w, {"-n", "-u"}, "", "", "2026-02-10", year);
    ASSERT_TRUE(anna.caught()) << anna.run().transcriptText();
    RunResult jan = janWorks("answer \"Marzec\"\n");
    EXPECT_EQ(jan.exitCode, 0) << jan.transcriptText();
    EXPECT_TRUE(periodShown(jan, "Sty '25")) << jan.transcriptText();
    EXPECT_TRUE(periodShown(jan, "Mar '25")) << jan.transcriptText();
    for (const std::string &line : jan.transcript)
        EXPECT_FALSE(line.starts_with(yearQuestion)) << jan.transcriptText();
    EXPECT_TRUE(fs::exists(year / kYearInCreationMark));

    const RunResult &made = anna.goOn();
    EXPECT_EQ(made.exitCode, 0) << made.transcriptText();
    EXPECT_TRUE(made.shows(kNoRegisters)) << made.transcriptText();
    ASSERT_FALSE(fs::exists(year / kYearInCreationMark));
    // Jan's exit kept the period he chose; his next start offers her year.
    RunResult next = janWorks("answer \"2026\"\nanswer \"Marzec\"\n");
    EXPECT_EQ(next.exitCode, 0) << next.transcriptText();
    EXPECT_TRUE(next.shows(yearQuestion + "2026")) << next.transcriptText();
    EXPECT_TRUE(periodShown(next, "Mar '26")) << next.transcriptText();
}

// A sections file that cannot be opened (here a folder stands in its
// place) is no other user at work: the year's creation and deletion say
// what stopped them, with the system's reason.
TEST(NetworkYearsE2E, ASectionsFileThatCannotBeOpenedIsToldAsSuch)
{
    ProgramFolder company("sections-company");
    ASSERT_EQ(company.run({}, script::newCompany(), "2025-06-15").exitCode, 0);
    const std::string main = script::mainWindow(script::company);
    const std::string busy =
        "NIEPOWODZENIE: Inny użytkownik zmienia teraz rok księgowy. Spróbuj ponownie później.";
    struct Case {
        const char *name;
        std::string steps;
        std::string told; // after the sections file's path
        const char *year; // the year folder there afterwards
        bool there;
    } cases[] = {
        {"creation",
         "press \"Nowy rok księgowy\"\nwindow \"Kreator tworzenia nowego roku\"\npress \"Dalej\"\npress "
         "\"Dalej\"\n",
         "NIEPOWODZENIE: Nie można utworzyć danych dla roku 2026: ", "2026", false},
        {"deletion",
         "press \"Usunięcie roku księgowego\"\nwindow \"Kreator usuwania roku\"\npress \"Dalej\"\ntick "
         "\"Chcę "
         "usunąć rok 2025\"\npress \"Dalej\"\npress \"Dalej\"\n",
         "NIEPOWODZENIE: Nie można usunąć danych roku 2025: ", "2025", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder prog("sections", company.path());
        const fs::path sections = prog.dataRoot() / "Sekcje.lck";
        fs::remove(sections);
        fs::create_directory(sections);
        RunResult r = prog.run(
            {}, script::noContactSettings + main + c.steps + main + "close\n" + script::noBackupAtExit,
            "2025-12-20");
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        EXPECT_TRUE(r.shows(c.told + sections.string() +
                            ": nie można otworzyć pliku: wskazana ścieżka jest folderem"))
            << r.transcriptText();
        EXPECT_FALSE(r.shows(busy)) << r.transcriptText();
        EXPECT_EQ(fs::exists(prog.dataRoot() / c.year), c.there);
    }
}

// A year may be removed only while no other workstation works in it: Jan
// works in a year (his company form open, its register lookup waiting)
// while Anna removes 2026. The year he works in is refused to her with the
// reason and stays whole; when he works in another year, 2026 goes and her
// program starts again as a workstation.
TEST(NetworkYearsE2E, AYearAnotherWorkstationWorksInIsNotRemoved)
{
    ProgramFolder oneYear("removal-elsewhere-one-year");
    ASSERT_EQ(oneYear.run({}, script::newCompany(), "2025-06-15").exitCode, 0);
    ProgramFolder company("removal-elsewhere-company", oneYear.path());
    RunResult created = company.run({}, script::nextYear(), "2025-12-20");
    ASSERT_EQ(created.exitCode, 0) << created.transcriptText();

    const std::string janMain = script::mainWindow(script::company, "jan");
    const std::string annaMain = script::mainWindow(script::company, "anna");
    // Anna's removal of a year, from her main window on.
    const auto removal = [&](const std::string &year) {
        return annaMain +
               "press \"Usunięcie roku księgowego\"\nwindow \"Kreator usuwania roku\"\n"
               "press \"Dalej\"\ntick \"Chcę usunąć rok " +
               year + "\"\npress \"Dalej\"\npress \"Dalej\"\n";
    };
    // Jan works in 2026, the year the share's options hold.
    struct Case {
        const char *name;
        std::string anna; // her steps from her main window on
        std::string year; // the one she removes
        bool removed;
    } cases[] = {
        {"the year Jan works in", removal("2026") + annaMain + "close\n", "2026", false},
        {"another year",
         "press hint \"Naciśnij jeśli chcesz zmienić okres księgowy\"\nanswer \"2025\"\nanswer "
         "\"Styczeń\"\n" +
             removal("2025"),
         "2025", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Workstations w(std::string("removal-elsewhere-") + (c.removed ? "other" : "same"), company,
                       company.dataRoot());
        const fs::path year = w.dataRoot() / c.year;
        const fs::path registers = w.jan().path() / "rejestry";
        ASSERT_EQ(::mkfifo(registers.c_str(), 0600), 0);
        RunResult jan;
        std::atomic<bool> janEnded{false};
        std::thread janAtWork([&] {
            jan = w.jan().run({"-n"},
                              w.login("jan", "j1") + janMain +
                                  "press \"Dane firmy\"\nwindow \"Edycja danych firmy\"\n"
                                  "set \"NIP\" \"5260250274\"\n"
                                  "press hint \"Pobierz dane z rejestru na podstawie numeru NIP\"\n"
                                  "window \"Edycja danych firmy\"\nclose\nanswer yes\n" +
                                  janMain + "close\n",
                              "2026-02-10", {{"ZV_REJESTRY", registers.string()}});
            janEnded = true;
        });
        const fs::path janTranscript = w.jan().path() / "transcript-1.txt";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!janEnded && std::chrono::steady_clock::now() < deadline &&
               readFile(janTranscript).find("OKNO: Edycja danych firmy") == std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));

        RestartCaught anna =
            runCatchingTheRestart(w.anna(), {"-n"}, w.login("anna", "a1") + annaMain + c.anna, "2026-02-10");
        // The registers answer (they are not available); Jan finishes.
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

        EXPECT_EQ(anna.run.exitCode, 0) << anna.run.transcriptText();
        EXPECT_EQ(
            anna.run.shows("NIEPOWODZENIE: Inny użytkownik pracuje teraz w roku 2026. Rok można usunąć, gdy "
                           "wszyscy inni użytkownicy zmienią rok księgowy lub zakończą pracę z programem."),
            !c.removed)
            << anna.run.transcriptText();
        EXPECT_EQ(fs::exists(year), !c.removed);
        EXPECT_EQ(anna.restarted, c.removed);
        if (c.removed) {
            EXPECT_EQ(anna.tokens, std::vector<std::string>{"-n"});
        }
        EXPECT_EQ(jan.exitCode, 0) << jan.transcriptText();
        EXPECT_TRUE(jan.shows(kNoRegisters)) << jan.transcriptText();
        // Nothing of the year Jan worked in was removed or made again.
        if (!c.removed) {
            EXPECT_EQ(recordTexts(year / "FIRMA.dbf", {"NAZWAPELNA"}),
                      std::vector<std::string>{script::company});
        }
    }
}

} // namespace
} // namespace zv::e2e

namespace zv::e2e {
namespace {

// Jan starts in 2026 while another workstation removes that year (the test
// holds the year as a removal does): his start cannot take the year's lock,
// and stops saying why, before it opens anything of the year.
TEST(NetworkYearsE2E, AStartInAYearBeingRemovedElsewhereStops)
{
    ProgramFolder company("removed-elsewhere-company");
    ASSERT_EQ(company.run({}, script::newCompany()).exitCode, 0);
    Workstations w("removed-elsewhere", company, company.dataRoot());
    resetSession();
    globals().declare("KatalogKorzenia", w.dataRoot().string() + "/");
    ASSERT_TRUE(RokWPracy::zajmijDoUsuniecia(2026));
    const fs::path companyTable = w.dataRoot() / "2026" / "FIRMA.dbf";
    const std::string before = readFile(companyTable);

    RunResult jan = w.jan().run({"-n"}, w.loginOnly("jan", "j1"));
    EXPECT_EQ(jan.exitCode, 1) << jan.transcriptText();
    EXPECT_TRUE(
        jan.shows("NIEPOWODZENIE: Na innym stanowisku trwa teraz usuwanie roku 2026. Spróbuj ponownie "
                  "później."))
        << jan.transcriptText();
    EXPECT_FALSE(jan.shows("OKNO: " + mainWindowTitle(script::company, "jan"))) << jan.transcriptText();
    EXPECT_EQ(readFile(companyTable), before);
    resetSession();
}

} // namespace
} // namespace zv::e2e
