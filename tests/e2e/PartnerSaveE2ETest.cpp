// Saving a partner of the owners' register as the built zv does it when
// things go wrong: another workstation changed or deleted the partner while
// the editor was open, a write of the save failed, the process was killed
// in the middle of a new partner's save. The partner on disk is then whole
// (or absent) and never silently overwritten.
#include "FaultHarness.h"
#include "Workstations.h"

#include "platform/db/Table.h"
#include "platform/runtime/Text.h"
#include "support/OtherWorkstation.h"

#include <gtest/gtest.h>

#include <fstream>

#include <algorithm>

using namespace zv;
using namespace zv::e2e;
using namespace zv::e2e::faults;
namespace fs = std::filesystem;

namespace {

const std::string kPartnerEditorTitle = "Edycja danych o wspólnikach";
const std::string kSaveFailed = "NIEPOWODZENIE: Nie udało się zapisać zmian.";

// A single-user run up to the main window, and its end.

std::string partnersList(const std::string &main = kMainWindow)
{
    return main + "press \"Właściciele i wspólnicy\"\nwindow \"Wspólnicy\"\n";
}

// The new partner's form filled in (the PESEL's question answered), before OK.
std::string newPartner(const std::string &surname, const std::string &name, const std::string &pesel)
{
    return "press \"Nowy\"\nwindow \"Nowy wspólnik\"\nset \"Nazwisko\" \"" + surname +
           "\"\nset \"Pierwsze imię\" \"" + name + "\"\nset \"PESEL\" \"" + pesel + "\"\nanswer yes\n";
}

// "Naprawa bazy danych" from the main window.
const std::string kRepair = "press \"Naprawa bazy danych\"\n" + kMainWindow;

// The first partner's editor open from the list.
const std::string kEditFirst = "pick list 1\npress \"Edytuj\"\nwindow \"" + kPartnerEditorTitle + "\"\n";

fs::path partnersTable(const fs::path &dataRoot)
{
    return dataRoot / "2026" / "WSPOLNIK.dbf";
}

std::vector<std::string> partners(const fs::path &dataRoot, const std::vector<std::string> &fields = {})
{
    std::string why;
    std::vector<std::string> records = recordsOf(partnersTable(dataRoot), why, fields);
    EXPECT_TRUE(why.empty()) << why;
    return records;
}

// Each partner as "Surname|Name", a deleted one marked "*".
std::vector<std::string> names(const fs::path &dataRoot)
{
    return recordTexts(partnersTable(dataRoot), {"NAZWISKO", "IMIE"});
}

// The live records only.
std::vector<std::string> live(std::vector<std::string> records)
{
    std::erase_if(records, [](const std::string &r) { return r.starts_with("*"); });
    return records;
}

const std::vector<std::string> kNames = {"NAZWISKO", "IMIE", "PESEL"};

// A company with one partner, Anna Kowalska, and no backup offer at exit.
class PartnerSaveE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        base = new ProgramFolder("partner-save");
        RunResult created = base->run({}, script::newCompany());
        ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
        setOption(base->dataRoot(), "ArchiwumNaKoncu", ".F.");
        RunResult added =
            base->run({}, script::started + partnersList() + newPartner("Kowalska", "Anna", "44051401359") +
                              "press \"OK\"\nwindow \"Wspólnicy\"\nclose\n" + script::closedWithoutOffer);
        ASSERT_EQ(added.exitCode, 0) << added.transcriptText();
        ASSERT_EQ(live(partners(base->dataRoot(), kNames)).size(), 1u);
    }
    static void TearDownTestSuite()
    {
        delete base;
        base = nullptr;
    }
    static ProgramFolder *base;
};

ProgramFolder *PartnerSaveE2E::base = nullptr;

// The writes to the partners' table or its memo file, counted by
// themselves (kPartnerWrites in the environment of a run).
const std::string kPartnerFile = "/WSPOLNIK.";
const std::map<std::string, std::string> kPartnerWrites = countingWritesTo(kPartnerFile);

// The numbers, among the writes to the partners' files, of a run's writes
// to them (1 to their count).
std::vector<long> partnerWrites(const Trial &clean)
{
    std::vector<long> out;
    for (long n = 1; n <= writesTo(clean, kPartnerFile); ++n)
        out.push_back(n);
    return out;
}

struct SaveCase {
    std::string name;
    std::string open;  // from the list to the editor, its input typed
    std::string close; // the editor given up after its failed OK
};

const SaveCase kSaves[] = {
    {"new", newPartner("Nowak", "Piotr", "70031204560"), "close\nanswer yes\n"},
    {"edit", kEditFirst + "set \"Nazwisko\" \"Zmieniona\"\n", "close\nanswer yes\n"},
};

// A write of the save that fails (an I/O error, a full disk) is told in
// one message with its reason, the partner on disk stays as it was (a new
// one absent), and once the cause is gone the same input is saved by the
// next OK.
TEST_F(PartnerSaveE2E, AFailedWriteLeavesThePartnerAsItWasAndTheNextOkSaves)
{
    const std::vector<std::string> before = partners(base->dataRoot());
    for (const SaveCase &c : kSaves) {
        ProgramFolder counted("partner-save-count-" + c.name, base->path());
        const Trial clean = runWithFault(counted, {},
                                         script::started + partnersList() + c.open + "press \"OK\"\n" +
                                             "window \"Wspólnicy\"\nclose\n" + script::closedWithoutOffer,
                                         kRunDay, 0, Fault::IoError);
        ASSERT_EQ(clean.run.exitCode, 0) << clean.run.transcriptText();
        const std::vector<std::string> saved = partners(counted.dataRoot());
        ASSERT_NE(saved, before);
        const std::vector<long> writes = partnerWrites(clean);
        ASSERT_FALSE(writes.empty());
        for (Fault fault : {Fault::IoError, Fault::DiskFull}) {
            for (long n : writes) {
                SCOPED_TRACE(c.name + " " + nameOf(fault) + " at partner write " + std::to_string(n));
                // Told, and given up: the disk holds what it held.
                ProgramFolder failed("partner-save-" + c.name + "-" + nameOf(fault), base->path());
                Trial t =
                    runWithFault(failed, {},
                                 script::started + partnersList() + c.open + "press \"OK\"\n" + c.close +
                                     "window \"Wspólnicy\"\nclose\n" + script::closedWithoutOffer,
                                 kRunDay, n, fault, kPartnerWrites);
                ASSERT_TRUE(t.hit);
                ASSERT_NE(t.faulty.find(kPartnerFile), std::string::npos) << t.faulty;
                EXPECT_EQ(t.run.exitCode, 0) << t.run.transcriptText();
                // One message, with the reason after the base's text (a
                // full disk fails the exit's own writes too).
                EXPECT_EQ(std::count_if(t.run.transcript.begin(), t.run.transcript.end(),
                                        [](const std::string &l) {
                                            return l.starts_with("NIEPOWODZENIE: Nie udało się");
                                        }),
                          1)
                    << t.run.transcriptText();
                EXPECT_TRUE(std::any_of(t.run.transcript.begin(), t.run.transcript.end(),
                                        [](const std::string &l) {
                                            return l.starts_with(kSaveFailed) &&
                                                   !l.ends_with("Wprowadzone dane pozostały w oknie.");
                                        }))
                    << t.run.transcriptText();
                EXPECT_EQ(partners(failed.dataRoot()), before);
                // Nothing of the refused save is left for the repair to
                // count back: the partner list stays as it was.
                RunResult repaired = failed.run({}, script::started + kRepair + partnersList() +
                                                        "show list\nclose\n" + script::closedWithoutOffer);
                EXPECT_EQ(repaired.exitCode, 0) << repaired.transcriptText();
                EXPECT_TRUE(repaired.shows("POWIADOMIENIE: Baza danych nie zawiera żadnych błędów."))
                    << repaired.transcriptText();
                EXPECT_EQ(partners(failed.dataRoot()), before) << repaired.transcriptText();
                if (fault == Fault::DiskFull)
                    continue;
                // The I/O error was one write's: the second OK saves.
                ProgramFolder again("partner-save-again-" + c.name, base->path());
                Trial a =
                    runWithFault(again, {},
                                 script::started + partnersList() + c.open + "press \"OK\"\npress \"OK\"\n" +
                                     "window \"Wspólnicy\"\nclose\n" + script::closedWithoutOffer,
                                 kRunDay, n, fault, kPartnerWrites);
                EXPECT_EQ(a.run.exitCode, 0) << a.run.transcriptText();
                EXPECT_EQ(live(partners(again.dataRoot(), kNames)),
                          live(partners(counted.dataRoot(), kNames)));
            }
        }
    }
}

// Killed at any write of a new partner's save, the process leaves either
// no new partner or the whole one: never a blank partner.
TEST_F(PartnerSaveE2E, AKillDuringANewPartnersSaveLeavesNoneOrTheWholeOne)
{
    const std::string run = script::started + partnersList() + newPartner("Nowak", "Piotr", "70031204560") +
                            "press \"OK\"\nwindow \"Wspólnicy\"\nclose\n" + script::closedWithoutOffer;
    ProgramFolder counted("partner-kill-count", base->path());
    const Trial clean = runWithFault(counted, {}, run, kRunDay, 0, Fault::Kill);
    ASSERT_EQ(clean.run.exitCode, 0) << clean.run.transcriptText();
    const std::vector<std::string> before = live(partners(base->dataRoot(), kNames));
    const std::vector<std::string> whole = live(partners(counted.dataRoot(), kNames));
    ASSERT_EQ(whole.size(), before.size() + 1);
    for (long n : partnerWrites(clean)) {
        SCOPED_TRACE("kill at partner write " + std::to_string(n));
        ProgramFolder killed("partner-kill", base->path());
        Trial t = runWithFault(killed, {}, run, kRunDay, n, Fault::Kill, kPartnerWrites);
        ASSERT_TRUE(t.hit);
        ASSERT_NE(t.faulty.find(kPartnerFile), std::string::npos) << t.faulty;
        // The next start takes up what the kill left.
        RunResult next = killed.run({}, script::started + script::closedWithoutOffer);
        EXPECT_EQ(next.exitCode, 0) << next.transcriptText();
        const std::vector<std::string> after = live(partners(killed.dataRoot(), kNames));
        EXPECT_TRUE(after == before || after == whole) << ::testing::PrintToString(after);
    }
}

// Bytes after the partners' records that are neither records nor the end
// mark (another program's data, or a write cut short: the engine cannot
// tell which) are never written over: a new partner's OK is refused with
// the reason, the input stays in the window, and the file keeps its bytes.
TEST_F(PartnerSaveE2E, ANewPartnerIsNotWrittenOverBytesAfterTheRecords)
{
    ProgramFolder prog("partner-save-stray", base->path());
    const fs::path table = partnersTable(prog.dataRoot());
    {
        std::ofstream out(table, std::ios::binary | std::ios::app);
        out << "dane innego programu";
    }
    const std::string damaged = readFile(table);
    const std::vector<std::string> before = partners(prog.dataRoot());
    const RunResult r =
        prog.run({}, script::started + partnersList() + newPartner("Nowak", "Piotr", "70031204560") +
                         "press \"OK\"\nclose\nanswer yes\nwindow \"Wspólnicy\"\nclose\n" +
                         script::closedWithoutOffer);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    bool told = false;
    for (const std::string &line : r.transcript)
        told = told || (line.starts_with("NIEPOWODZENIE: Nie udało się dodać nowego rekordu.") &&
                        line.find("WSPOLNIK.dbf: za ostatnim policzonym rekordem leżą bajty, które nie są "
                                  "rekordami ani znacznikiem końca pliku") != std::string::npos &&
                        line.find("Należy wykonać naprawę bazy danych") != std::string::npos);
    EXPECT_TRUE(told) << r.transcriptText();
    EXPECT_EQ(partners(prog.dataRoot()), before);
    const std::string now = readFile(table);
    EXPECT_EQ(now.substr(now.size() - 20), "dane innego programu") << "the bytes stay where they were";
    EXPECT_EQ(now.size(), damaged.size());
}

// Anna opens the first partner and types a new first name; meanwhile Jan
// saves the partner with another surname, or deletes it. Anna's OK then
// writes nothing: she is told why and her input stays until she gives up.
TEST_F(PartnerSaveE2E, ASaveDoesNotOverwriteWhatAnotherWorkstationChangedOrDeleted)
{
    struct Case {
        std::string name;
        std::string jan;                 // Jan's steps in the list of partners
        std::vector<std::string> stored; // the partners on the share afterwards
        std::string told;                // what Anna's save says
    };
    const Case cases[] = {
        {"changed",
         kEditFirst + "set \"Nazwisko\" \"KowalskaB\"\npress \"OK\"\n",
         {"KowalskaB|Anna"},
         "Inny użytkownik zmienił dane tego wspólnika po otwarciu okna."},
        {"deleted",
         "pick list 1\npress \"Usuń\"\nanswer yes\n",
         {"*Kowalska|Anna"},
         "Inny użytkownik usunął tego wspólnika po otwarciu okna."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Workstations office("partner", *base, base->dataRoot());
        const std::string annaMain = script::mainWindow(script::company, "anna");
        const std::string janMain = script::mainWindow(script::company, "jan");
        const Workstations::Race race = office.race(
            office.login("anna", "a1") + partnersList(annaMain) + kEditFirst +
                "set \"Pierwsze imię\" \"AnnaA\"\n",
            "press \"OK\"\nclose\nanswer yes\nwindow \"Wspólnicy\"\nclose\n" + annaMain + "close\n",
            office.login("jan", "j1") + partnersList(janMain) + c.jan + "window \"Wspólnicy\"\nclose\n" +
                janMain + "close\n");
        const RunResult &anna = race.anna;
        EXPECT_EQ(race.jan.exitCode, 0) << race.jan.transcriptText();
        ASSERT_TRUE(race.janFirst) << "Jan's save came after Anna's OK\n" << anna.transcriptText();
        EXPECT_EQ(anna.exitCode, 0) << anna.transcriptText();
        bool told = false;
        for (const std::string &line : anna.transcript)
            told = told || (line.starts_with(kSaveFailed) && line.find(c.told) != std::string::npos);
        EXPECT_TRUE(told) << anna.transcriptText();
        EXPECT_EQ(names(office.dataRoot()), c.stored);
    }
}

// A sole trader's partner saved with another tax office, the user agreeing
// to copy it into the company data: a company record another workstation
// holds, or a write of it that fails, is told and stops the save; "Drukuj"
// after a save that failed prints nothing.
TEST(PartnerCompanySaveE2E, ACompanyWriteThatFailsStopsTheSaveAndWhatDependsOnIt)
{
    // The first start of a sole trader asks for the owner at once.
    ProgramFolder base("partner-company");
    const std::string mainTitle = mainWindowTitle(script::company);
    RunResult created = base.run(
        {},
        "window \"Pierwszy start\"\npress \"Nowa firma\"\n" +
            script::companyForm("pick \"Forma prawna\" \"osoba fizyczna\"\n") + "window " +
            quoted(mainTitle + " [Nowe dane właściciela]") +
            "\nset \"Nazwisko\" \"Kowalska\"\nset \"Pierwsze imię\" \"Anna\"\nset \"PESEL\" \"44051401359\"\n"
            "answer yes\npress \"OK\"\n" +
            script::noContactSettings + kMainWindow + "close\n" + script::noBackupAtExit);
    ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
    setOption(base.dataRoot(), "ArchiwumNaKoncu", ".F.");
    const fs::path company = base.dataRoot() / "2026" / "FIRMA.dbf";
    const std::string owner = "press \"Dane właściciela\"\nwindow \"Edycja danych właściciela\"\n";
    const std::string otherOffice = owner + "pick \"Urząd skarbowy\" 2\n";
    const std::string save = otherOffice + "press \"OK\"\nanswer yes\n";
    // The refused save's message closes the owner's editor.
    const std::string givenUp = script::closedWithoutOffer;

    // The company record's writes in a save that works.
    ProgramFolder counted("partner-company-count", base.path());
    const Trial clean = runWithFault(counted, {}, script::started + save + script::closedWithoutOffer,
                                     kRunDay, 0, Fault::IoError);
    ASSERT_EQ(clean.run.exitCode, 0) << clean.run.transcriptText();
    ASSERT_FALSE(clean.run.showsLineStarting("NIEPOWODZENIE")) << clean.run.transcriptText();
    long companyWrite = 0;
    for (size_t i = 0; i < clean.writes.size() && !companyWrite; ++i) {
        if (fs::path(clean.writes[i]).filename() == "FIRMA.dbf")
            companyWrite = long(i) + 1;
    }
    ASSERT_GT(companyWrite, 0) << "the save did not write the company record";

    const std::vector<std::string> companyBefore = recordTexts(company, {"URZADSKARB"});
    enum class Cause { HeldElsewhere, WriteFails };
    const struct {
        Cause cause;
        std::string told; // after the save's failure text
    } cases[] = {
        {Cause::HeldElsewhere, "Nie zmieniono urzędu skarbowego w danych firmy: dane firmy są zablokowane"},
        {Cause::WriteFails, "FIRMA.dbf: błąd zapisu: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cause == Cause::HeldElsewhere ? "held elsewhere" : "write fails");
        ProgramFolder prog("partner-company-save", base.path());
        const fs::path held = prog.dataRoot() / "2026" / "FIRMA.dbf";
        std::unique_ptr<zv::testing::OtherWorkstation> other;
        if (c.cause == Cause::HeldElsewhere) {
            fs::create_directories(prog.path() / "inny");
            other = std::make_unique<zv::testing::OtherWorkstation>((prog.path() / "inny").string(), [&] {
                static std::unique_ptr<Table> table;
                auto opened = Table::open(held.string());
                if (!opened)
                    return false;
                table = std::move(*opened);
                return table->lockRecord(1).isOk();
            });
            ASSERT_TRUE(other->entered());
        }
        const long fault = c.cause == Cause::WriteFails ? companyWrite : 0;
        const Trial t =
            runWithFault(prog, {}, script::started + save + givenUp, kRunDay, fault, Fault::IoError);
        EXPECT_EQ(t.run.exitCode, 0) << t.run.transcriptText();
        EXPECT_TRUE(std::any_of(t.run.transcript.begin(), t.run.transcript.end(), [&](const std::string &l) {
            return l.starts_with(kSaveFailed) && l.find(c.told) != std::string::npos;
        })) << t.run.transcriptText();
        EXPECT_EQ(recordTexts(held, {"URZADSKARB"}), companyBefore);

        // What depends on the save does not go on.
        ProgramFolder printed("partner-company-print", base.path());
        std::unique_ptr<zv::testing::OtherWorkstation> again;
        const fs::path heldAgain = printed.dataRoot() / "2026" / "FIRMA.dbf";
        if (c.cause == Cause::HeldElsewhere) {
            fs::create_directories(printed.path() / "inny");
            again = std::make_unique<zv::testing::OtherWorkstation>((printed.path() / "inny").string(), [&] {
                static std::unique_ptr<Table> table;
                auto opened = Table::open(heldAgain.string());
                if (!opened)
                    return false;
                table = std::move(*opened);
                return table->lockRecord(1).isOk();
            });
            ASSERT_TRUE(again->entered());
        }
        const Trial p = runWithFault(
            printed, {}, script::started + otherOffice + "press \"Drukuj\"\nanswer yes\n" + givenUp, kRunDay,
            fault, Fault::IoError);
        EXPECT_EQ(p.run.exitCode, 0) << p.run.transcriptText();
        EXPECT_TRUE(p.run.showsLineStarting(kSaveFailed)) << p.run.transcriptText();
        EXPECT_FALSE(p.run.showsLineStarting("DRUK:")) << p.run.transcriptText();
    }
}

} // namespace
