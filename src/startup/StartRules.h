// The decisions of the start sequence as plain functions: which start mode
// runs, what happens on the data root, which year the first start creates,
// and which closing notices and questions are due.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zv {

class Aplikacja;

// The command-line switches and the positional tokens of one start.
struct StartSwitches {
    bool network = false;       // "-n"
    bool createYear = false;    // "-u"
    bool companyEditor = false; // "-e"
    bool quitAfterRun = false;  // "-x"
    bool useLocalCopy = false;  // "-i"
    bool diagnostics = false;   // "-d"
    bool testMode = false;      // "-t"
    bool office = false;        // "-f"
    bool cloud = false;         // "-c"
    // The first token; the company source of "-f" and the colour: the
    // tokens that are no switch ("-" and letters), in order, wherever the
    // switches stand (with "-f" the first is the source, the next the
    // colour; without it the first is the colour). Empty when missing.
    std::string p1, p2, p3;

    static StartSwitches from(const Aplikacja &app);

    // The loading screen is shown unless "-u", "-e" or "-x" is given.
    bool showsLoadingScreen() const { return !createYear && !companyEditor && !quitAfterRun; }
    // "-i" and "-d" ask for the quick database run.
    bool quickDatabaseRun() const { return useLocalCopy || diagnostics; }
};

// Which start mode MAIN takes after the common steps.
enum class StartMode { CreateYear, CompanyEditor, Normal };
StartMode startMode(const StartSwitches &s);

// What the data root holds, and the branch of the start that follows.
enum class DataRootBranch {
    CurrentYear, // the working year's folder exists: database run, "-x" may end here
    OtherYears,  // another year has data: switch to it
    NoData,      // no year at all: first start
};
// Only years up to the newest one the start opens count as data: a data root
// holding nothing but later years gets the first start.
DataRootBranch dataRootBranch(bool yearFolderExists, bool anyYearWithData);

// The working year when it lies after the newest year the start opens.
int clampToNewestYear(int year, int newestYear);

// In the branch with other years: the working year stays when it has data
// and is not after the newest year; otherwise it becomes the latest year with
// data not after the newest (latestUpToNewest).
int yearAmongOtherYears(int year, int newestYear, const std::vector<int> &yearsWithData,
                        int latestUpToNewest);

// The start-year question is asked in January when the year about to be
// created is the current one.
bool asksStartYear(int yearToCreate, int currentYear, int todayMonth);
std::string startYearQuestion();
inline constexpr const char *kStartYearTitle = "Tworzenie nowej firmy";
// The year chosen with the question's button (1 the previous year, 2 the
// current one). A question closed without a button creates the current year.
int startYearFromButton(int button, int currentYear);

// The closing notices and questions of a normal start; empty when not due.
// The executable's file name is compared exactly, in upper case, with the
// program's name.
std::optional<std::string> executableNameNotice(const std::string &fileName);
// systemScale is a factor (1.25 for 125 %), programPercent the program's own
// scaling of 100.
std::optional<std::string> scalingQuestion(double systemScale, double programPercent);
std::optional<std::string> backupContactQuestion(const std::string &archEmail, const std::string &archTel);

// The program's own file name and the name the notice expects.
inline constexpr const char *kExecutableName = "zv";

} // namespace zv
