#include "platform/services/ProtectedSecret.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Process.h"

#include "FilesTestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zv {
namespace {

using testing::FilesTestFolder;

class ProtectedSecretTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(os::setEnvironmentVariable("XDG_CONFIG_HOME", m_tmp.path()).isOk()); }
    FilesTestFolder m_tmp;
};

TEST_F(ProtectedSecretTest, RoundTripsWithoutTheSecretInClear)
{
    const std::string cases[] = {"a",
                                 "tajne",
                                 "Zażółć gęślą jaźń",
                                 std::string("z\0zero", 6),
                                 std::string(1000, 'x'),
                                 "hasło z = i ; oraz \"cudzysłowem\""};
    for (const auto &secret : cases) {
        auto stored = protectSecret(secret);
        ASSERT_TRUE(stored.isOk()) << stored.status().toString();
        EXPECT_TRUE(isProtectedSecret(stored.value()));
        if (secret.size() >= 5) {
            EXPECT_EQ(stored.value().find(secret.substr(0, 5)), std::string::npos) << secret;
        }
        EXPECT_EQ(stored.value().find_first_of("\r\n;"), std::string::npos) << "one line, INI-safe";
        auto back = revealSecret(stored.value());
        ASSERT_TRUE(back.isOk()) << back.status().toString();
        EXPECT_EQ(back.value(), secret);
    }
    EXPECT_NE(protectSecret("tajne").value(), protectSecret("tajne").value()) << "fresh nonce each time";
}

TEST_F(ProtectedSecretTest, EmptySecretIsStoredEmptyWithoutAKey)
{
    EXPECT_EQ(protectSecret("").value(), "");
    EXPECT_EQ(revealSecret("").value(), "");
    EXPECT_FALSE(os::fileExists(secretKeyFilePath()));
}

TEST_F(ProtectedSecretTest, KeyFileIsPrivateAndKept)
{
    ASSERT_TRUE(protectSecret("tajne").isOk());
    EXPECT_EQ(secretKeyFilePath(), m_tmp / "zv/secret.key");
    struct stat st {};
    ASSERT_EQ(::stat(secretKeyFilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    ASSERT_EQ(::stat((m_tmp / "zv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);
    const std::string key = os::readWholeFile(secretKeyFilePath()).value();
    ASSERT_TRUE(protectSecret("inne").isOk());
    EXPECT_EQ(os::readWholeFile(secretKeyFilePath()).value(), key);
}

TEST_F(ProtectedSecretTest, RefusesAlteredForeignAndPlainTexts)
{
    const std::string stored = protectSecret("tajne").value();
    std::string altered = stored;
    altered[10] = altered[10] == 'A' ? 'B' : 'A';
    const std::string cases[] = {
        altered, stored.substr(0, stored.size() - 4), "tajne", "zvs1:", "zvs1:!!!!", "zvs1:QUJD"};
    for (const auto &text : cases)
        EXPECT_FALSE(revealSecret(text).isOk()) << text;
    EXPECT_FALSE(isProtectedSecret("tajne"));

    // Another user's (or another computer's) key does not open it.
    FilesTestFolder other;
    ASSERT_TRUE(os::setEnvironmentVariable("XDG_CONFIG_HOME", other.path()).isOk());
    EXPECT_FALSE(revealSecret(stored).isOk());
}

// A key file shared by the accounts of a program folder: every account
// reads what another protected, the group may read the key (made 0640,
// whatever the file mode mask), and neither key opens the other's texts.
TEST_F(ProtectedSecretTest, AKeyFileServesEveryAccountThatReadsIt)
{
    const std::string keyFile = m_tmp / "program/SerwerProgramu.key";
    ASSERT_TRUE(os::makeFolders(m_tmp / "program").isOk());
    const mode_t mask = ::umask(077);
    const std::string stored = protectSecretWithKeyFile("tajne", keyFile).value();
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_size, 32);

    FilesTestFolder otherAccount;
    ASSERT_TRUE(os::setEnvironmentVariable("XDG_CONFIG_HOME", otherAccount.path()).isOk());
    EXPECT_EQ(revealSecretWithKeyFile(stored, keyFile).value(), "tajne");
    EXPECT_FALSE(revealSecret(stored).isOk());
    const std::string own = protectSecret("tajne").value();
    const auto foreign = revealSecretWithKeyFile(own, keyFile);
    ASSERT_FALSE(foreign.isOk());
    EXPECT_EQ(foreign.status().message(),
              "zaszyfrowanego hasła nie można odczytać kluczem z pliku " + keyFile);
}

TEST_F(ProtectedSecretTest, DamagedKeyFileFailsAndIsNotReplaced)
{
    m_tmp.write("zv/secret.key", "short");
    EXPECT_FALSE(protectSecret("tajne").isOk());
    EXPECT_EQ(os::readWholeFile(secretKeyFilePath()).value(), "short");
}

} // namespace
} // namespace zv
