#include "startup/StartRules.h"

#include "platform/libs/appframe/Aplikacja.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace zv {

namespace {

// "-d", "-xd": a switch, whether the program knows it or not; never a
// source or a colour.
bool isSwitch(const std::string &token)
{
    return token.size() >= 2 && token[0] == '-' && std::all_of(token.begin() + 1, token.end(), [](char c) {
               return std::isalpha(static_cast<unsigned char>(c));
           });
}

} // namespace

StartSwitches StartSwitches::from(const Aplikacja &app)
{
    StartSwitches s;
    s.network = app.Parametr("-n");
    s.createYear = app.Parametr("-u");
    s.companyEditor = app.Parametr("-e");
    s.quitAfterRun = app.Parametr("-x");
    s.useLocalCopy = app.Parametr("-i");
    s.diagnostics = app.Parametr("-d");
    s.testMode = app.Parametr("-t");
    s.office = app.Parametr("-f");
    s.cloud = app.Parametr("-c");
    s.p1 = app.token(1);
    std::vector<std::string> values;
    for (const std::string &token : app.aParametry)
        if (!isSwitch(token))
            values.push_back(token);
    values.resize(2);
    if (s.office) {
        s.p2 = values[0];
        s.p3 = values[1];
    } else {
        s.p3 = values[0];
    }
    return s;
}

StartMode startMode(const StartSwitches &s)
{
    if (s.createYear)
        return StartMode::CreateYear;
    if (s.companyEditor)
        return StartMode::CompanyEditor;
    return StartMode::Normal;
}

DataRootBranch dataRootBranch(bool yearFolderExists, bool anyYearWithData)
{
    if (yearFolderExists)
        return DataRootBranch::CurrentYear;
    if (anyYearWithData)
        return DataRootBranch::OtherYears;
    return DataRootBranch::NoData;
}

int clampToNewestYear(int year, int newestYear)
{
    return year > newestYear ? newestYear : year;
}

int yearAmongOtherYears(int year, int newestYear, const std::vector<int> &yearsWithData, int latestUpToNewest)
{
    const bool listed = std::find(yearsWithData.begin(), yearsWithData.end(), year) != yearsWithData.end();
    if (year > newestYear || !listed)
        return latestUpToNewest;
    return year;
}

bool asksStartYear(int yearToCreate, int currentYear, int todayMonth)
{
    return yearToCreate == currentYear && todayMonth == 1;
}

std::string startYearQuestion()
{
    return "Wybierz rok od którego chcesz rozpocząć wprowadzanie danych.\r\n\r\n"
           "Nowy rok można założyć w Administracja/Załóż nowy rok.";
}

int startYearFromButton(int button, int currentYear)
{
    // Only the two buttons choose a year; a closed window (no button) keeps
    // the current year instead of counting back from it.
    if (button == 1 || button == 2)
        return currentYear - 2 + button;
    return currentYear;
}

namespace {

std::string upperAscii(std::string text)
{
    for (char &c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string wholePercent(double percent)
{
    return std::to_string(static_cast<long long>(std::llround(percent)));
}

} // namespace

std::optional<std::string> executableNameNotice(const std::string &fileName)
{
    // Exact comparison: "ZV.OLD" is another name, not the program's.
    if (upperAscii(fileName) == upperAscii(kExecutableName))
        return std::nullopt;
    return "Zmieniono nazwę pliku wykonywalnego na \"" + fileName + "\".\r\n\r\n" +
           "Zmiana może zaburzyć działanie programu oraz możliwość zainstalowania uaktualnień.\r\n\r\n" +
           "Proszę zmienić nazwę pliku wykonywalnego na \"" + kExecutableName + "\".";
}

std::optional<std::string> scalingQuestion(double systemScale, double programPercent)
{
    const long long system = std::llround(systemScale * 100.0);
    const long long program = std::llround(programPercent);
    if (system <= program)
        return std::nullopt;
    return "W systemie ustawione jest skalowanie " + wholePercent(static_cast<double>(system)) +
           "% natomiast w programie ustawione jest skalowanie " + wholePercent(static_cast<double>(program)) +
           "%.\r\n\r\nCzy chcesz zmienić ustawienia teraz?";
}

std::optional<std::string> backupContactQuestion(const std::string &archEmail, const std::string &archTel)
{
    auto blank = [](const std::string &s) { return s.find_first_not_of(' ') == std::string::npos; };
    if (!blank(archEmail) || !blank(archTel))
        return std::nullopt;
    return "Aby móc odzyskać dane w razie utraty lub uszkodzenia komputera należy podać adres email i/lub "
           "numer telefonu, który będzie niezbędny do odzyskania danych.\r\n\r\n"
           "Czy chcesz zmienić ustawienia teraz?";
}

} // namespace zv
