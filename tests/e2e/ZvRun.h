// Runs the built zv on a private copy of its program folder with the
// headless front-end: a script answers for the user, the transcript and the
// exit code come back.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zv::e2e {

struct RunResult {
    int exitCode = -1;
    std::vector<std::string> transcript;
    std::string transcriptText() const;
    bool shows(const std::string &line) const;
    // A line of the transcript begins so (a message whose cause varies).
    bool showsLineStarting(const std::string &prefix) const;
};

// The date a run takes unless it is given one.
inline const std::string kRunDay = "2026-06-15";

class ProgramFolder {
public:
    // A fresh copy of the build's program folder, removed at the end.
    explicit ProgramFolder(const std::string &name);
    // A copy of another program folder (its data included), removed at the end.
    ProgramFolder(const std::string &name, const std::filesystem::path &from);
    ~ProgramFolder();

    const std::filesystem::path &path() const { return m_path; }
    std::filesystem::path dataRoot() const { return m_path / "Dane"; }

    // Runs zv with these tokens and this script; `today` fixes the date
    // ("2026-01-31"), empty for the system date. Several threads may run zv
    // in one program folder at once, as workstations sharing it would.
    // `wrapper` (a program and its arguments, "strace -c ..." say) runs it.
    RunResult run(const std::vector<std::string> &tokens, const std::string &script,
                  const std::string &today = kRunDay, const std::map<std::string, std::string> &env = {},
                  const std::vector<std::string> &wrapper = {});

private:
    std::filesystem::path m_path;
    std::atomic<int> m_runs{0}; // runs may go on at the same time
};

std::string readFile(const std::filesystem::path &path);
// Writes `bytes` as the whole file, its folders made first; false when it
// could not be written.
bool writeFile(const std::filesystem::path &path, const std::string &bytes);
// The first process whose /proc folder `matches`; 0 when none.
pid_t processWhere(const std::function<bool(const std::filesystem::path &)> &matches);
// The process that runs the folder's zv, started in the folder as a run
// does (after env(1) has made way for it); 0 when none.
pid_t zvRunningIn(const std::filesystem::path &folder);
// Every file under `folder` (its path relative to the folder) with its bytes.
std::map<std::string, std::string> filesOf(const std::filesystem::path &folder);

// The main window's title once the company with this full name is open (in
// the network edition with the user logged in), and a script step's text for
// it (quotes escaped).
std::string mainWindowTitle(const std::string &company, const std::string &user = "");
std::string quoted(const std::string &text);

// Script lines most runs need.
namespace script {
// The main window of the company with this full name.
inline std::string mainWindow(const std::string &company, const std::string &user = "")
{
    return "window " + quoted(mainWindowTitle(company, user)) + "\n";
}
// No to the data-recovery contact question after a start, and to the exit
// run's backup offer (no archive has been made yet).
inline const std::string noContactSettings = "answer no\n";
inline const std::string noBackupAtExit = "answer no\n";
// The full name of the company newCompany creates.
inline const std::string company = "Usługi Testowe";
// The main window of that company, and of none (no company open).
inline const std::string companyWindow = mainWindow(company);
inline const std::string mainWindowWithoutCompany = mainWindow("");
// A later start of that company up to its main window: the contact question
// answered, the news shown.
inline const std::string started = noContactSettings + "window \"O nowościach\"\n" + companyWindow;
// Its main window closed at a run's end, the backup offer declined; or where
// none is made (the option to offer it turned off).
inline const std::string closed = companyWindow + "close\n" + noBackupAtExit;
inline const std::string closedWithoutOffer = companyWindow + "close\n";
// The company editor opened from the main window, and the window of the
// persons who may issue invoices.
inline const std::string openCompanyEditor = "press \"Dane firmy\"\nwindow \"Edycja danych firmy\"\n";
inline const std::string invoiceIssuersWindow = "window \"Osoby uprawnione do wystawiania faktur\"\n";
// The owner's record added from the main window: the required fields filled
// in, the birth date taken from the PESEL number.
inline const std::string newOwner = "press \"Dane właściciela\"\nwindow \"Nowe dane właściciela\"\n"
                                    "set \"Nazwisko\" \"Kowalska\"\nset \"Pierwsze imię\" \"Anna\"\n"
                                    "set \"PESEL\" \"44051401359\"\nanswer yes\npress \"OK\"\n" +
                                    companyWindow;
// The new-company form after its quick start was skipped, filled in (legal
// form 2 of the list) and accepted; `more` are steps before the acceptance.
inline std::string companyForm(const std::string &more = "")
{
    return "window \"Tworzenie nowej firmy\"\npress \"Pomiń\"\nwindow \"Tworzenie nowej firmy\"\n"
           "set \"Nazwa skrócona\" \"Usługi\"\nset \"Nazwa pełna\" \"Usługi Testowe\"\n"
           "set \"NIP\" \"1234563218\"\nset \"REGON\" \"123456785\"\n"
           "pick \"Urząd skarbowy\" 1\npick \"Forma prawna\" 2\n" +
           more + "press \"OK\"\n";
}
// A new data root's first start creates the company through the form; its
// main window is closed again.
inline std::string newCompany(const std::string &more = "")
{
    return "window \"Pierwszy start\"\npress \"Nowa firma\"\n" + companyForm(more) + noContactSettings +
           mainWindow(company) + "close\n" + noBackupAtExit;
}
// The next year made through the wizard from newCompany's main window (its
// news shown first), the company's data accepted as they are.
inline std::string nextYear()
{
    return noContactSettings + "window \"O nowościach\"\n" + mainWindow(company) +
           "press \"Nowy rok księgowy\"\nwindow \"Kreator tworzenia nowego roku\"\n"
           "press \"Dalej\"\npress \"Dalej\"\n"
           "window \"Poprawianie danych firmy\"\npress \"OK\"\n" +
           mainWindow(company) + "close\n" + noBackupAtExit;
}
} // namespace script

} // namespace zv::e2e
