// The network edition's login: the window, the checks against the share's
// list of users, and the state it leaves.
#include "platform/libs/core/login/Logowanie.h"

#include "platform/libs/core/Network.h"
#include "platform/libs/core/Uzytkownicy.h"
#include "platform/os/Process.h"
#include "platform/runtime/Session.h"
#include "platform/services/Ustawienia.h"
#include "platform/ui/Gui.h"

#include "support/ScriptedFrontEnd.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zv;
namespace fs = std::filesystem;

namespace {

// Every test starts from an empty session, GUI and network state, with a list of users on the
// share holding one user, that user's password and one refused right, and the network edition
// switched on.
class LogowanieTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        resetNetworkServices();
        // When this variable is set it chooses another list of users (see
        // RunChoosesItsListOfUsers), so it is cleared for the share's list to be the one read.
        ASSERT_TRUE(os::unsetEnvironmentVariable(Uzytkownicy::kZmiennaSrodowiska));
        fs::create_directories(dir.fsPath() / "program" / "Core" / "ZV" / "Ustawienia");
        fs::create_directories(dir.fsPath() / "serwer" / "Dane");
        globals().declare("KatalogProgramu", dir / "program");
        globals().declare("KatalogCore", dir / "program/Core/ZV/");
        Uzytkownicy users = Uzytkownicy::nowy(dir / "serwer/Uzytkownicy.ini");
        ASSERT_TRUE(users.ustawHaslo("jan", "haslo jana"));
        // This refused right is what the login must hand on to KONTROLAUZYTKOWNIKOW, checked after
        // a successful login below.
        users.odmow("jan", "Otworzenie okna \"Firma\"");
        ASSERT_TRUE(users.zapisz());
        // Switched on here so the tests can see giving up in the window switch it off.
        SIEC().wersjaSieciowa = true;
    }
    void TearDown() override { Gui::reset(); }

    zv::testing::TempFolder dir{"zv-login"};
    // The share whose top level holds Uzytkownicy.ini; the program folder has none, which one
    // refusal below relies on.
    const std::string server = dir / "serwer";
};

// Each refusal returns its message and leaves both the user and the share empty; a wrong password
// and an unknown user get the very same message.
TEST_F(LogowanieTest, RefusalsNameWhatIsWrong)
{
    struct Case {
        const char *user, *password;
        std::string share;
        std::string message;
    };
    const Case cases[] = {
        {"  ", "haslo jana", server, "Podaj nazwę użytkownika."},
        {"jan", "haslo jana", dir / "brak", "Nie odnaleziono katalogu serwera \"" + (dir / "brak") + "\"."},
        {"jan", "haslo jana", dir / "program",
         "Nie odnaleziono listy użytkowników \"" + (dir / "program/Uzytkownicy.ini") +
             "\". Listę zakłada administrator programem zv-uzytkownicy."},
        {"jan", "złe", server, "Nieprawidłowa nazwa użytkownika lub hasło."},
        {"ola", "haslo jana", server, "Nieprawidłowa nazwa użytkownika lub hasło."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(LOGOWANIE().zaloguj(c.user, c.password, c.share), c.message);
        EXPECT_EQ(LOGOWANIE().uzytkownik, "");
        EXPECT_EQ(LOGOWANIE().cSerwer, "");
    }
    // Logged in: the user, the share and the user's rights.
    EXPECT_EQ(LOGOWANIE().zaloguj(" jan ", "haslo jana", server), "");
    EXPECT_EQ(LOGOWANIE().uzytkownik, "jan");
    EXPECT_EQ(LOGOWANIE().cSerwer, server);
    // A right the list refuses is denied, while a right it never names is granted.
    EXPECT_FALSE(KONTROLAUZYTKOWNIKOW().dostep("Otworzenie okna \"Firma\""));
    EXPECT_TRUE(KONTROLAUZYTKOWNIKOW().dostep("Otworzenie okna \"Stawki VAT\""));
    LOGOWANIE().wyloguj();
    EXPECT_EQ(LOGOWANIE().uzytkownik, "");
}

TEST_F(LogowanieTest, WindowLogsInAfterAWrongPasswordAndRemembersUserAndShare)
{
    // The first press fails on the wrong password and the window stays open, so the second press
    // logs in from the same window.
    HeadlessFrontEnd &fe = zv::testing::useScript("window \"Logowanie\"\n"
                                                  "set \"Użytkownik\" \"jan\"\n"
                                                  "set \"Hasło\" \"zgadywane\"\n"
                                                  "set \"Serwer\" \"" +
                                                  server +
                                                  "\"\n"
                                                  "press \"Zaloguj\"\n"
                                                  "set \"Hasło\" \"haslo jana\"\n"
                                                  "press \"Zaloguj\"\n");
    LOGOWANIE().oknoLogowania();
    EXPECT_TRUE(fe.finish()) << fe.finish().message();
    // The transcript holds the window once and exactly one failure, proving the second press
    // succeeded without a further message.
    EXPECT_EQ(fe.transcript(),
              (std::vector<std::string>{"OKNO: Logowanie",
                                        "NIEPOWODZENIE: Nieprawidłowa nazwa użytkownika lub hasło."}));
    EXPECT_EQ(LOGOWANIE().uzytkownik, "jan");
    EXPECT_EQ(LOGOWANIE().cSerwer, server);
    EXPECT_TRUE(SIEC().wersjaSieciowa);
    // This computer remembers the user and the share, never the password.
    SettingsStore remembered = USTAWIENIA::ini("Ustawienia");
    EXPECT_EQ(remembered.get("Logowanie", "Uzytkownik"), "jan");
    EXPECT_EQ(remembered.get("Logowanie", "Serwer"), server);
    // The raw bytes are searched, so the password may appear in no key and no value.
    EXPECT_EQ(remembered.toBytes().find("haslo jana"), std::string::npos);

    // The next login offers them: the password is all there is to type.
    LOGOWANIE().wyloguj();
    Gui::reset();
    // This script sets neither the user nor the share, so logging in with F2 can only succeed on
    // the remembered values.
    HeadlessFrontEnd &again = zv::testing::useScript("window \"Logowanie\"\n"
                                                     "set \"Hasło\" \"haslo jana\"\n"
                                                     "press F2\n");
    LOGOWANIE().oknoLogowania();
    EXPECT_TRUE(again.finish()) << again.finish().message();
    EXPECT_EQ(LOGOWANIE().uzytkownik, "jan");
}

TEST_F(LogowanieTest, GivingUpLeavesTheNetworkEdition)
{
    // Pressing Anuluj and closing the window must both end the same way: no user and the network
    // edition off.
    for (const char *how : {"press \"Anuluj\"\n", "close\n"}) {
        SCOPED_TRACE(how);
        Gui::reset();
        // Set again on each pass, since the pass before switched it off.
        SIEC().wersjaSieciowa = true;
        HeadlessFrontEnd &fe = zv::testing::useScript(std::string("window \"Logowanie\"\n") + how);
        LOGOWANIE().oknoLogowania();
        EXPECT_TRUE(fe.finish()) << fe.finish().message();
        EXPECT_FALSE(SIEC().wersjaSieciowa);
        EXPECT_EQ(LOGOWANIE().uzytkownik, "");
    }
}

// With the variable naming another list, the share's list is ignored: its user is refused, while
// the chosen list's administrator logs in and is granted the right the share's list denies.
TEST_F(LogowanieTest, RunChoosesItsListOfUsers)
{
    Uzytkownicy chosen = Uzytkownicy::nowy(dir / "skrypt.ini");
    ASSERT_TRUE(chosen.ustawHaslo("tester", "t"));
    chosen.ustawAdministratora("tester", true);
    ASSERT_TRUE(chosen.zapisz());
    ASSERT_TRUE(os::setEnvironmentVariable(Uzytkownicy::kZmiennaSrodowiska, dir / "skrypt.ini"));
    EXPECT_EQ(LOGOWANIE().zaloguj("jan", "haslo jana", server), "Nieprawidłowa nazwa użytkownika lub hasło.");
    EXPECT_EQ(LOGOWANIE().zaloguj("tester", "t", server), "");
    EXPECT_TRUE(KONTROLAUZYTKOWNIKOW().dostep("Otworzenie okna \"Firma\""));
    // Cleared so the variable does not outlive this test in the process.
    ASSERT_TRUE(os::unsetEnvironmentVariable(Uzytkownicy::kZmiennaSrodowiska));
}

} // namespace
