// The program server's settings file: read, written, the password kept
// protected only.
#include "platform/db/sql/SqlSettings.h"

#include "support/TempFolder.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Process.h"
#include "platform/services/ProtectedSecret.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

class SqlSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(os::setEnvironmentVariable("XDG_CONFIG_HOME", folder / "config")); }
    testing::TempFolder folder{"zv-sqlset"};
    std::string path = folder / kSqlSettingsFile;
};

TEST_F(SqlSettingsTest, MissingFileSwitchesNothingOn)
{
    auto s = loadSqlSettings(path);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->enabled);
    EXPECT_FALSE(s->programServer);
    EXPECT_TRUE(s->tables.empty());
}

TEST_F(SqlSettingsTest, PasswordWrittenInClearIsKeptProtected)
{
    // The file is Windows-1250, or UTF-8 with its byte-order mark as here.
    ASSERT_TRUE(os::replaceFileAtomically(
        path, "\xEF\xBB\xBF[SQL]\r\nWlaczony=tak\r\nSerwer=db.biuro\r\nPort=5433\r\n"
              "Baza=zv\r\nUzytkownik=biuro\r\nHaslo=tajne hasło\r\nFirma=7\r\n"
              "Tabele=firma;ROK\r\n[SerwerProgramu]\r\nSQL=TAK\r\n"));
    auto s = loadSqlSettings(path);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->enabled);
    EXPECT_TRUE(s->programServer);
    EXPECT_EQ(s->host, "db.biuro");
    EXPECT_EQ(s->port, "5433");
    EXPECT_EQ(s->database, "zv");
    EXPECT_EQ(s->user, "biuro");
    EXPECT_EQ(s->password, "tajne hasło");
    EXPECT_EQ(s->company, 7);
    EXPECT_EQ(s->tables, (std::vector<std::string>{"FIRMA", "ROK"}));
    // The file no longer holds the password in clear, and reads back the same.
    const std::string file = *os::readWholeFile(path);
    EXPECT_EQ(file.find("tajne"), std::string::npos) << file;
    EXPECT_NE(file.find("Haslo=zvs1:"), std::string::npos) << file;
    EXPECT_EQ(loadSqlSettings(path)->password, "tajne hasło");
}

TEST_F(SqlSettingsTest, SavedSettingsReadBack)
{
    SqlSettings s;
    s.enabled = true;
    s.host = "/var/run/postgresql";
    s.port = "5432";
    s.database = "biuro";
    s.user = "zv";
    s.password = "p;=ss";
    s.company = 3;
    s.tables = {"FIRMA", "STVAT"};
    ASSERT_TRUE(saveSqlSettings(path, s));
    EXPECT_EQ(os::readWholeFile(path)->find("p;=ss"), std::string::npos);
    auto back = loadSqlSettings(path);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->enabled);
    EXPECT_FALSE(back->programServer);
    EXPECT_EQ(back->host, s.host);
    EXPECT_EQ(back->password, s.password);
    EXPECT_EQ(back->company, 3);
    EXPECT_EQ(back->tables, s.tables);

    ASSERT_TRUE(saveSqlTables(path, {"ROK"}));
    EXPECT_EQ(loadSqlSettings(path)->tables, std::vector<std::string>{"ROK"});
    EXPECT_EQ(loadSqlSettings(path)->password, s.password);
}

TEST_F(SqlSettingsTest, PasswordOfAnotherKeyIsReportedNotUsed)
{
    auto other = protectSecret("hasło");
    ASSERT_TRUE(other);
    // Another user's key: the stored text cannot be read back here.
    ASSERT_TRUE(os::setEnvironmentVariable("XDG_CONFIG_HOME", folder / "other"));
    // The file is Windows-1250, or UTF-8 with its byte-order mark as here.
    ASSERT_TRUE(
        os::replaceFileAtomically(path, "\xEF\xBB\xBF[SQL]\r\nWlaczony=tak\r\nHaslo=" + *other + "\r\n"));
    auto s = loadSqlSettings(path);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->password.empty());
    EXPECT_FALSE(s->passwordProblem.empty());
}

} // namespace
} // namespace zv
