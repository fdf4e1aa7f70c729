// The list of users of the network edition on the server share.
#include "platform/libs/core/Uzytkownicy.h"

#include "platform/os/Process.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace zv;

namespace {

std::string fileText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class UzytkownicyTest : public ::testing::Test {
protected:
    zv::testing::TempFolder dir{"zv-users"};
    const std::string path = dir / "Uzytkownicy.ini";
};

TEST_F(UzytkownicyTest, UsersLogInWithTheirOwnPasswordOnly)
{
    Uzytkownicy users = Uzytkownicy::nowy(path);
    ASSERT_TRUE(users.ustawHaslo("anna", "Zaq1@wsx"));
    users.ustawAdministratora("anna", true);
    ASSERT_TRUE(users.ustawHaslo("jan", "kotek zielony"));
    users.odmow("jan", "Otworzenie okna \"Firma\"");
    users.odmow("jan", "Wywołanie w oknie \"Stawki VAT\" funkcji \"Usuń\"");
    ASSERT_TRUE(users.zapisz());

    // Only hashes are stored: no password in the file.
    const std::string stored = fileText(path);
    EXPECT_EQ(stored.find("Zaq1@wsx"), std::string::npos);
    EXPECT_EQ(stored.find("kotek"), std::string::npos);
    EXPECT_NE(stored.find("Haslo=scrypt:"), std::string::npos);

    auto read = Uzytkownicy::wczytaj(path);
    ASSERT_TRUE(read) << read.status().message();
    struct Case {
        const char *name, *password;
        bool logsIn;
    };
    const Case cases[] = {
        {"anna", "Zaq1@wsx", true},  {"ANNA", "Zaq1@wsx", true}, {" jan ", "kotek zielony", true},
        {"anna", "zaq1@wsx", false}, {"jan", "Zaq1@wsx", false}, {"ola", "Zaq1@wsx", false},
        {"jan", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.password);
        EXPECT_EQ(read.value().zaloguj(c.name, c.password).has_value(), c.logsIn);
    }
    const auto jan = read.value().zaloguj("jan", "kotek zielony");
    ASSERT_TRUE(jan);
    EXPECT_EQ(jan->nazwa, "jan");
    EXPECT_FALSE(jan->administrator);
    EXPECT_EQ(jan->odmowy, (std::set<std::string>{"Otworzenie okna \"Firma\"",
                                                  "Wywołanie w oknie \"Stawki VAT\" funkcji \"Usuń\""}));
    EXPECT_TRUE(read.value().zaloguj("anna", "Zaq1@wsx")->administrator);
}

TEST_F(UzytkownicyTest, AdministratorsHandWrittenFileIsRead)
{
    // As an administrator may edit it: the refusals numbered as they come,
    // an emptied one, a user whose hash was removed.
    Uzytkownicy made = Uzytkownicy::nowy(path);
    ASSERT_TRUE(made.ustawHaslo("jan", "haslo-jana"));
    ASSERT_TRUE(made.zapisz());
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << "Odmowa7=Otworzenie okna \"Firma\"\r\nOdmowa2=\r\n[ola]\r\nHaslo=\r\n";
    }
    auto read = Uzytkownicy::wczytaj(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value().zaloguj("jan", "haslo-jana")->odmowy,
              std::set<std::string>{"Otworzenie okna \"Firma\""});
    EXPECT_FALSE(read.value().zaloguj("ola", ""));
    EXPECT_EQ(read.value().lista().size(), 2u);
}

TEST_F(UzytkownicyTest, RightsAreGivenBackAndPasswordsChanged)
{
    Uzytkownicy users = Uzytkownicy::nowy(path);
    ASSERT_TRUE(users.ustawHaslo("jan", "pierwsze"));
    for (const char *right : {"Otworzenie okna \"A\"", "Otworzenie okna \"B\"", "Otworzenie okna \"C\""})
        users.odmow("jan", right);
    users.odmow("jan", "Otworzenie okna \"B\""); // already refused
    users.zezwol("jan", "Otworzenie okna \"A\"");
    ASSERT_TRUE(users.ustawHaslo("jan", "drugie"));
    ASSERT_TRUE(users.zapisz());
    auto read = Uzytkownicy::wczytaj(path);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read.value().zaloguj("jan", "pierwsze"));
    const auto jan = read.value().zaloguj("jan", "drugie");
    ASSERT_TRUE(jan);
    EXPECT_EQ(jan->odmowy, (std::set<std::string>{"Otworzenie okna \"B\"", "Otworzenie okna \"C\""}));
}

TEST_F(UzytkownicyTest, BadNamesAndMissingStoresAreRefused)
{
    Uzytkownicy users = Uzytkownicy::nowy(path);
    for (const char *name : {"", "   ", "[jan]", "ja\nn"})
        EXPECT_FALSE(users.ustawHaslo(name, "x")) << name;
    EXPECT_FALSE(users.ustawHaslo("jan", ""));
    auto missing = Uzytkownicy::wczytaj(dir / "brak.ini");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.status().kind(), Status::Kind::NotFound);
}

TEST_F(UzytkownicyTest, StoreIsTheSharesUnlessARunChoosesOne)
{
    ASSERT_TRUE(os::unsetEnvironmentVariable(Uzytkownicy::kZmiennaSrodowiska));
    EXPECT_EQ(Uzytkownicy::sciezka("/mnt/biuro", "/opt/zv"), "/mnt/biuro/Uzytkownicy.ini");
    EXPECT_EQ(Uzytkownicy::sciezka("/mnt/biuro/", "/opt/zv"), "/mnt/biuro/Uzytkownicy.ini");
    EXPECT_EQ(Uzytkownicy::sciezka("", "/opt/zv"), "/opt/zv/Uzytkownicy.ini");
    ASSERT_TRUE(os::setEnvironmentVariable(Uzytkownicy::kZmiennaSrodowiska, path));
    EXPECT_EQ(Uzytkownicy::sciezka("/mnt/biuro", "/opt/zv"), path);
    ASSERT_TRUE(os::unsetEnvironmentVariable(Uzytkownicy::kZmiennaSrodowiska));
}

} // namespace
