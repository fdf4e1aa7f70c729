// The built zv against the outside services a run can set in files: the
// client portal of the cloud-archive mode (login, check-out statuses, the
// upload at check-in), the public registers of the company editor, and the
// system's and the program's display scaling.
#include "ZvRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zv::e2e {
namespace {

namespace fs = std::filesystem;

// The quick start skipped and the company form filled in and accepted.
std::string newCompany()
{
    return "window \"Tworzenie nowej firmy\"\npress \"Pomiń\"\nwindow \"Tworzenie nowej firmy\"\n"
           "set \"Nazwa skrócona\" \"Chmura\"\nset \"Nazwa pełna\" \"Firma w Chmurze\"\n"
           "set \"NIP\" \"1234563218\"\nset \"REGON\" \"123456785\"\npick \"Urząd skarbowy\" 1\n"
           "pick \"Forma prawna\" \"osoba nie fizyczna\"\npress \"OK\"\n";
}

std::vector<std::string> received(const fs::path &portal)
{
    std::vector<std::string> names;
    if (fs::is_directory(portal / "Odebrane")) {
        for (const auto &entry : fs::directory_iterator(portal / "Odebrane"))
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class CloudModeE2E : public ::testing::Test {
protected:
    ProgramFolder prog{"cloud"};
    fs::path portal = prog.path() / "portal";

    RunResult run(const std::string &script)
    {
        return prog.run({"-c"}, script, "2026-06-15", {{"ZV_PORTAL", portal.string()}});
    }
    void settings(const std::string &lines) { writeFile(portal / "Portal.ini", "[Portal]\n" + lines); }
};

TEST_F(CloudModeE2E, CheckOutStatusesEndTheStartAsTheyShould)
{
    struct Case {
        std::string settings;
        std::string message; // "" for none
    } cases[] = {
        {"Zalogowany=nie\n",
         "NIEPOWODZENIE: Nie jesteś zalogowany do portalu klienta. Nie można pobrać danych "
         "firmy z archiwum w chmurze; zaloguj się do portalu i uruchom program ponownie."},
        {"Zalogowany=tak\nPobranie=locked\n", "NIEPOWODZENIE: Archiwum jest zablokowane. Program może być "
                                              "uruchomiony na innym komputerze lub został "
                                              "uruchomiony i nieprawidłowo zamknięty.\\r\\n\\r\\nJeżeli nikt "
                                              "nie korzysta z programu, archiwum można "
                                              "odblokować na stronie archiwum w chmurze w zakładce "
                                              "\"Ustawienia\\\\Archiwum w chmurze\", a następnie "
                                              "spróbować ponownie."},
        {"Zalogowany=tak\nPobranie=notReady\n",
         "NIEPOWODZENIE: Archiwum nie jest jeszcze gotowe, spróbuj ponownie później."},
        {"Zalogowany=tak\nPobranie=unknown\n", "NIEPOWODZENIE: Niespodziewany rezultat"},
        {"Zalogowany=tak\nPobranie=busy\n", "NIEPOWODZENIE: Niespodziewany rezultat +busy"},
        {"Zalogowany=tak\nPobranie=\"\"\n", ""},
    };
    for (const Case &c : cases) {
        settings(c.settings);
        RunResult r = run("");
        EXPECT_EQ(r.exitCode, 1) << c.settings << r.transcriptText();
        if (c.message.empty())
            EXPECT_TRUE(r.transcript.empty()) << c.settings << r.transcriptText();
        else
            EXPECT_EQ(r.transcript, std::vector<std::string>{c.message}) << c.settings;
        EXPECT_FALSE(fs::exists(prog.path() / "DaneLokalne")) << c.settings;
        EXPECT_TRUE(received(portal).empty()) << c.settings;
    }
}

// A start that cannot reach the portal says why, whatever the reason.
TEST_F(CloudModeE2E, APortalThatCannotBeReachedIsNamed)
{
    const fs::path missing = prog.path() / "brak-portalu";
    const struct Case {
        const char *what;
        std::map<std::string, std::string> env;
        std::string message;
    } cases[] = {
        {"a portal folder that is not there",
         {{"ZV_PORTAL", missing.string()}},
         "NIEPOWODZENIE: Nie odnaleziono katalogu portalu klienta \"" + missing.string() +
             "\". Nie można pobrać danych firmy z archiwum w chmurze."},
        {"no portal at all",
         {},
         "NIEPOWODZENIE: Program nie ma połączenia z portalem klienta. Nie można pobrać danych firmy z "
         "archiwum w chmurze."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r = prog.run({"-c"}, "", "2026-06-15", c.env);
        EXPECT_EQ(r.exitCode, 1) << r.transcriptText();
        EXPECT_EQ(r.transcript, std::vector<std::string>{c.message});
        EXPECT_FALSE(fs::exists(prog.path() / "DaneLokalne"));
        EXPECT_FALSE(fs::exists(missing));
    }
}

TEST_F(CloudModeE2E, NewCompanyGoesToThePortalAndComesBackFromIt)
{
    // No archive on the portal yet: the first start makes a new company,
    // which the exit sends to the portal.
    settings("Zalogowany=tak\n");
    RunResult first =
        run("window \"Pierwszy start\"\npress \"Nowa firma\"\n" + newCompany() + script::noContactSettings +
            script::mainWindow("Firma w Chmurze") + "close\n" + script::noBackupAtExit);
    ASSERT_EQ(first.exitCode, 0) << first.transcriptText();
    EXPECT_EQ(received(portal),
              (std::vector<std::string>{"0001-postBinaryData.zip", "0002-companyArchiveCheckin.txt"}));
    EXPECT_EQ(readFile(portal / "Odebrane" / "0002-companyArchiveCheckin.txt"), "id=0001\r\nfinal=tak\r\n");
    EXPECT_EQ(readFile(portal / "Archiwum.zip"), readFile(portal / "Odebrane" / "0001-postBinaryData.zip"));
    // A final check-in leaves no working copy behind.
    EXPECT_FALSE(fs::exists(prog.path() / "DaneLokalne"));

    // The next start takes the company out of the portal's archive.
    RunResult second = run(script::noContactSettings + script::mainWindow("Firma w Chmurze") + "close\n" +
                           script::noBackupAtExit);
    ASSERT_EQ(second.exitCode, 0) << second.transcriptText();
    EXPECT_FALSE(second.shows("OKNO: Pierwszy start")) << second.transcriptText();
    EXPECT_EQ(received(portal).size(), 4u);
}

TEST_F(CloudModeE2E, RefusedCheckInKeepsTheDataOnTheComputer)
{
    settings("Zalogowany=tak\nOdmowa=companyArchiveCheckin\n");
    RunResult r =
        run("window \"Pierwszy start\"\npress \"Nowa firma\"\n" + newCompany() + script::noContactSettings +
            script::mainWindow("Firma w Chmurze") + "close\n" + script::noBackupAtExit);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.shows("NIEPOWODZENIE: Nie można przesłać danych do chmury. Dane pozostaną na komputerze."))
        << r.transcriptText();
    EXPECT_TRUE(fs::exists(prog.path() / "DaneLokalne" / "Kontrola.dbf"));
    EXPECT_FALSE(fs::exists(portal / "Archiwum.zip"));

    // The next start finds the copy that was not sent.
    RunResult next = run("window \"Odnaleziono dane firmy\"\nclose\n");
    EXPECT_TRUE(next.shows("OKNO: Odnaleziono dane firmy")) << next.transcriptText();
}

TEST_F(CloudModeE2E, AnArchiveThatUnpacksOnlyInPartLeavesNoWorkingCopy)
{
    // The portal's archive: its second file's stored bytes are damaged.
    const fs::path content = prog.path() / "archiwum";
    writeFile(content / "Kontrola.dbf", std::string(64, 'k'));
    writeFile(content / "2026" / "FIRMA.dbf", std::string(4096, 'f'));
    fs::create_directories(portal);
    ASSERT_EQ(std::system(("cd '" + content.string() + "' && zip -q -0 -r '" +
                           (portal / "Archiwum.zip").string() + "' Kontrola.dbf 2026")
                              .c_str()),
              0);
    std::string zip = readFile(portal / "Archiwum.zip");
    const std::size_t data = zip.find(std::string(4096, 'f'));
    ASSERT_NE(data, std::string::npos);
    zip[data + 2000] = 'x';
    writeFile(portal / "Archiwum.zip", zip);
    settings("Zalogowany=tak\n");
    RunResult r = run("");
    EXPECT_EQ(r.exitCode, 1) << r.transcriptText();
    ASSERT_FALSE(r.transcript.empty());
    EXPECT_EQ(r.transcript.front().rfind("BLADKRYTYCZNY: Nie można rozpakować archiwum z chmury", 0), 0u)
        << r.transcriptText();
    EXPECT_FALSE(fs::exists(prog.path() / "DaneLokalne")) << r.transcriptText();
}

TEST(RegistersE2E, QuickStartFillsTheNewCompanyFromTheRegisters)
{
    ProgramFolder prog("registers");
    const fs::path registers = prog.path() / "rejestry.ini";
    writeFile(registers, "[123-456-32-18]\n"
                         "nazwa=Usługi Budowlane Jan Kowalski\n"
                         "nazwaSkrocona=Usługi Budowlane\n"
                         "Regon=123456785\n"
                         "Adres=ul. Długa 5/7\n"
                         "KodPocztowy=00-950\n"
                         "Miejscowosc=Warszawa\n"
                         "formaPrawna=P\n"
                         "VatCzynny=TAK\n"
                         "ViesCzynny=TAK\n");
    const std::map<std::string, std::string> env{{"ZV_REJESTRY", registers.string()}};
    // A number that is no NIP (its check digit wrong) and a number the
    // register does not know leave the quick start open.
    RunResult r =
        prog.run({},
                 "window \"Pierwszy start\"\npress \"Nowa firma\"\n"
                 "window \"Tworzenie nowej firmy\"\nset \"NIP\" \"5260250275\"\npress \"OK\"\n"
                 "set \"NIP\" \"5260250274\"\npress \"OK\"\n"
                 "set \"NIP\" \"1234563218\"\npress \"OK\"\n"
                 "window \"Tworzenie nowej firmy\"\nshow\n"
                 "pick \"Urząd skarbowy\" 1\npress \"OK\"\n" +
                     script::noContactSettings + script::mainWindow("Usługi Budowlane Jan Kowalski") +
                     "close\n" + script::noBackupAtExit,
                 "2026-06-15", env);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.shows("NIEPOWODZENIE: Nie znaleziono w rejestrze firmy o numerze NIP 5260250274."))
        << r.transcriptText();
    // 5260250274 is a NIP (its digits weighed 6 5 7 2 3 4 5 6 7 give 169,
    // and 169 mod 11 = 4, its last digit); with 5 last it is none.
    EXPECT_TRUE(
        r.shows("NIEPOWODZENIE: Numer NIP jest nieprawidłowy: cyfra kontrolna nie zgadza się z numerem."))
        << r.transcriptText();
    EXPECT_FALSE(
        r.showsLineStarting("NIEPOWODZENIE: Nie znaleziono w rejestrze firmy o numerze NIP 5260250275"))
        << r.transcriptText();
    auto field = [&](int number, const std::string &value) {
        const std::string part = " " + std::to_string(number) + " \"\" = \"" + value + "\" ";
        for (const std::string &line : r.transcript) {
            if (line.rfind("ELEMENT: ", 0) == 0 && line.find(part) != std::string::npos)
                return true;
        }
        return false;
    };
    for (const auto &[number, value] : std::vector<std::pair<int, std::string>>{
             {1, "Usługi Budowlane"},
             {2, "Usługi Budowlane Jan Kowalski"},
             {3, "1234563218"},
             {4, "123456785"},
             {12, "Długa"},
             {13, "5"},
             {14, "7"},
             {15, "Warszawa"},
             {16, "00-950"},
             {17, "Warszawa"},
         })
        EXPECT_TRUE(field(number, value)) << number << " " << value << "\n" << r.transcriptText();
    // The VAT register confirms the payer: "Firma w VAT" is ticked.
    bool vatTicked = false;
    for (const std::string &line : r.transcript)
        vatTicked = vatTicked || (line.find(" 6 \"Firma w VAT\" = \"T\" ") != std::string::npos);
    EXPECT_TRUE(vatTicked) << r.transcriptText();
}

TEST(RegistersE2E, RegistersTheRunCannotReadAreNotAvailable)
{
    ProgramFolder prog("registers-missing");
    RunResult r = prog.run({},
                           "window \"Pierwszy start\"\npress \"Nowa firma\"\n"
                           "window \"Tworzenie nowej firmy\"\nset \"NIP\" \"1234563218\"\npress \"OK\"\n"
                           "press \"Pomiń\"\nwindow \"Tworzenie nowej firmy\"\nclose\nanswer yes\n",
                           "2026-06-15", {{"ZV_REJESTRY", (prog.path() / "brak.ini").string()}});
    EXPECT_TRUE(
        r.shows("NIEPOWODZENIE: Rejestr publiczny jest niedostępny: program nie ma połączenia z usługą "
                "rejestrów. Wprowadź dane ręcznie."))
        << r.transcriptText();
}

TEST(RegistersE2E, TheFetchButtonSaysOnceWhyNothingCame)
{
    struct Case {
        const char *name;
        std::string registers; // the run's register file; empty: none can be read
        std::string message;
    };
    const Case cases[] = {
        {"number unknown", "[123-456-32-18]\nnazwa=Inna Firma\n",
         "NIEPOWODZENIE: Nie znaleziono w rejestrze firmy o numerze NIP 5260250274."},
        {"register unavailable", "",
         "NIEPOWODZENIE: Rejestr publiczny jest niedostępny: program nie ma połączenia z usługą rejestrów. "
         "Wprowadź dane ręcznie."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder prog("registers-button");
        fs::create_directories(prog.dataRoot() / "2026");
        const fs::path registers = prog.path() / "rejestry.ini";
        if (!c.registers.empty())
            writeFile(registers, c.registers);
        const std::string main = script::mainWindow("");
        RunResult r = prog.run({},
                               script::noContactSettings + main +
                                   "press \"Dane firmy\"\nwindow \"Edycja danych firmy\"\n"
                                   "set \"NIP\" \"5260250274\"\n"
                                   "press hint \"Pobierz dane z rejestru na podstawie numeru NIP\"\n"
                                   "window \"Edycja danych firmy\"\nclose\nanswer yes\n" +
                                   main + "close\n" + script::noBackupAtExit,
                               "2026-06-15", {{"ZV_REJESTRY", registers.string()}});
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        EXPECT_TRUE(r.shows(c.message)) << r.transcriptText();
        int registerMessages = 0;
        for (const std::string &line : r.transcript)
            registerMessages +=
                line.find("rejestr") != std::string::npos &&
                (line.rfind("NIEPOWODZENIE: ", 0) == 0 || line.rfind("POWIADOMIENIE: ", 0) == 0);
        EXPECT_EQ(registerMessages, 1) << r.transcriptText();
    }
}

TEST(ScalingE2E, TheScalingQuestionComesWhenTheSystemScalesMore)
{
    const std::string question =
        "PYTANIEZMOZLIWOSCIAUKRYCIA: W systemie ustawione jest skalowanie 125% natomiast "
        "w programie ustawione jest skalowanie 100%.\\r\\n\\r\\nCzy chcesz zmienić "
        "ustawienia teraz? => tak";
    ProgramFolder prog("scaling");
    fs::create_directories(prog.dataRoot() / "2026");
    const fs::path scaling = prog.path() / "skalowanie.ini";
    writeFile(scaling, "[Skalowanie]\nSystem=125\nProgram=100\n");
    // Yes opens the options at their page "Wygląd".
    RunResult r =
        prog.run({},
                 "answer yes\n" + script::noContactSettings + "window \"Opcje programu\"\nshow\nclose\n" +
                     script::mainWindow("") + "close\n" + script::noBackupAtExit,
                 "2026-06-15", {{"ZV_SKALOWANIE", scaling.string()}});
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.shows(question)) << r.transcriptText();
    bool appearance = false;
    for (const std::string &line : r.transcript)
        appearance = appearance || line.rfind("ELEMENT: GRUPAZAKLADEK - \"\" = \"Wygląd\" ", 0) == 0;
    EXPECT_TRUE(appearance) << r.transcriptText();

    // The program scaling more than the system asks nothing.
    writeFile(scaling, "[Skalowanie]\nSystem=100\nProgram=125\n");
    RunResult larger =
        prog.run({}, script::noContactSettings + script::mainWindow("") + "close\n" + script::noBackupAtExit,
                 "2026-06-15", {{"ZV_SKALOWANIE", scaling.string()}});
    EXPECT_EQ(larger.exitCode, 0) << larger.transcriptText();
    for (const std::string &line : larger.transcript)
        EXPECT_EQ(line.find("skalowanie"), std::string::npos) << line;
}

} // namespace
} // namespace zv::e2e
