// The office store's FTPS client and lock file against a real local server.
#include "platform/libs/officelink/FtpsClient.h"
#include "platform/libs/officelink/LockFile.h"

#include "platform/runtime/Session.h"
#include "platform/services/SettingsStore.h"

#include "support/Files.h"
#include "support/FtpsServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace zv;
using zv::testing::FtpsServer;
namespace fs = std::filesystem;

namespace {

std::string fileText(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using zv::testing::writeFile;

// A fresh session whose program settings, in `local`, name the server's
// certificate as the office's certificate authority.
void trustOffice(const FtpsServer &server, const zv::testing::TempFolder &local)
{
    resetSession();
    const fs::path settings = local.fsPath() / "Core" / "Ustawienia" / "Ustawienia.ini";
    fs::create_directories(settings.parent_path());
    SettingsStore store(settings.string());
    store.update(FtpsClient::kSekcjaUstawien, FtpsClient::kKluczCA, server.caFile());
    ASSERT_TRUE(store.save().isOk());
    globals().declare("KatalogCore", local.path() + "/Core/");
}

class FtpsClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        trustOffice(server, local);
    }

    FtpsServer server;
    zv::testing::TempFolder local{"zv-ftps-local"};
};

TEST(Ftps, AddressesAreRecognisedAndShownWithoutCredentials)
{
    struct Case {
        const char *source;
        bool ftp;
        const char *shown;
    };
    const Case cases[] = {
        {"ftps://jan:tajne@host/a.zip", true, "ftps://***@host/a.zip"},
        {"FTP://jan:ta%40jne@host:2121/Klienci 2026/a.zip", true, "FTP://***@host:2121/Klienci 2026/a.zip"},
        {"ftps://host/biuro/jan@firma.zip", true, "ftps://host/biuro/jan@firma.zip"},
        {"jan@/biuro/Firma.zip", false, "jan@/biuro/Firma.zip"},
        {"Firma.zip", false, "Firma.zip"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ISFTP(c.source), c.ftp) << c.source;
        EXPECT_EQ(withoutCredentials(c.source), c.shown) << c.source;
    }
}

TEST_F(FtpsClientTest, NamesWithBlanksAndPolishLettersTravelBothWays)
{
    writeFile(server.root() / "Klienci 2026" / "Usługi Żółć.zip", "archiwum");
    FtpsClient client(server.address("Klienci 2026"));
    const std::string down = local / "pobrane.zip";
    ASSERT_TRUE(client.download("Usługi Żółć.zip", down)) << client.lastError();
    EXPECT_EQ(fileText(down), "archiwum");

    writeFile(local.fsPath() / "nowe.zip", "nowe archiwum");
    ASSERT_TRUE(client.upload("Usługi Żółć.zip", local / "nowe.zip")) << client.lastError();
    EXPECT_EQ(fileText(server.root() / "Klienci 2026" / "Usługi Żółć.zip"), "nowe archiwum");
    EXPECT_FALSE(fs::exists(server.root() / "Klienci 2026" / "Usługi Żółć.zip.part"));

    ASSERT_TRUE(client.remove("Usługi Żółć.zip")) << client.lastError();
    EXPECT_FALSE(fs::exists(server.root() / "Klienci 2026" / "Usługi Żółć.zip"));
    // A missing file is told apart from a failed transfer, and leaves nothing.
    EXPECT_FALSE(client.download("Usługi Żółć.zip", down));
    EXPECT_EQ(client.lastStatus().kind(), Status::Kind::NotFound);
    EXPECT_FALSE(fs::exists(down));
}

TEST_F(FtpsClientTest, FailuresSayWhyWithoutThePassword)
{
    writeFile(server.root() / "a.zip", "x");
    struct Case {
        const char *name;
        std::string address;
        const char *reason;
    };
    const Case cases[] = {
        {"wrong password", server.address("", "Tajne%20has%C5%82o2"),
         "serwer odrzucił nazwę użytkownika lub hasło"},
        {"nothing listens", "ftps://biuro:x@127.0.0.1:1/", "nie można połączyć się z serwerem"},
        {"no such server", "ftps://biuro:x@nie-ma-takiego.invalid/",
         "nie znaleziono serwera o podanej nazwie"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FtpsClient client(c.address);
        EXPECT_FALSE(client.download("a.zip", local / "a.zip"));
        EXPECT_EQ(client.lastError(), std::string("a.zip: ") + c.reason);
        EXPECT_EQ(client.lastError().find("Tajne"), std::string::npos);
    }
    // Without the office's authority the server's certificate is not taken.
    fs::remove(local.fsPath() / "Core" / "Ustawienia" / "Ustawienia.ini");
    FtpsClient untrusted(server.address(""));
    EXPECT_FALSE(untrusted.download("a.zip", local / "a.zip"));
    EXPECT_EQ(untrusted.lastError(), "a.zip: nie można potwierdzić certyfikatu serwera");
}

// An address that names its user without the password (as the process list
// shows one) asks for it; the password typed then is the one the server
// gets for that user and host, blanks and Polish letters included.
TEST_F(FtpsClientTest, APasswordTypedForAnAddressWithoutOneReachesTheServer)
{
    writeFile(server.root() / "a.zip", "x");
    const std::string full = server.address("");
    const std::string address = "ftps://biuro@" + full.substr(full.find('@') + 1);
    EXPECT_EQ(userWithoutPassword(address), "biuro");
    FtpsClient without(address);
    EXPECT_FALSE(without.download("a.zip", local / "a.zip"));
    EXPECT_EQ(without.lastError(), "a.zip: serwer odrzucił nazwę użytkownika lub hasło");
    EXPECT_TRUE(without.loginRefused());

    // A wrong password is refused at the login and forgotten again.
    keepPasswordFor(address, "Zgadywane");
    FtpsClient wrong(address);
    EXPECT_FALSE(wrong.logIn("a.zip"));
    EXPECT_TRUE(wrong.loginRefused());
    EXPECT_EQ(wrong.lastError(), "a.zip: serwer odrzucił nazwę użytkownika lub hasło");
    forgetPasswordFor(address);
    EXPECT_EQ(userWithoutPassword(address), "biuro");

    keepPasswordFor(address, "Tajne hasło");
    FtpsClient right(address);
    EXPECT_TRUE(right.logIn("a.zip")) << right.lastError();
    EXPECT_FALSE(right.loginRefused());
    EXPECT_EQ(userWithoutPassword(address), "");
    FtpsClient with(address);
    EXPECT_TRUE(with.download("a.zip", local / "a.zip")) << with.lastError();
    EXPECT_EQ(fileText(local.fsPath() / "a.zip"), "x");
    // Addresses with their password, without a user, or no FTP address at all ask for none.
    for (const std::string &other : {full, std::string("ftps://127.0.0.1/a.zip"), std::string("Firma.zip")})
        EXPECT_EQ(userWithoutPassword(other), "") << other;
}

TEST_F(FtpsClientTest, LockFileOnTheServer)
{
    fs::create_directories(server.root() / "Klienci 2026");
    const std::string path = server.address("Klienci 2026/Usługi Żółć.lck");
    auto none = LockFile::load(path);
    ASSERT_TRUE(none) << none.status().message();
    EXPECT_EQ(none.value(), nullptr);

    auto mine = LockFile::create();
    ASSERT_TRUE(mine->save(path).isOk());
    auto read = LockFile::load(path);
    ASSERT_TRUE(read && read.value());
    EXPECT_EQ(read.value()->uuid, mine->uuid);
    EXPECT_EQ(read.value()->host, mine->host);
    ASSERT_TRUE(read.value()->remove().isOk());
    EXPECT_FALSE(fs::exists(server.root() / "Klienci 2026" / "Usługi Żółć.lck"));

    // A lock that cannot be read is no missing lock.
    server.stop();
    auto unreadable = LockFile::load(path);
    ASSERT_FALSE(unreadable);
    EXPECT_NE(unreadable.status().kind(), Status::Kind::NotFound);
}

TEST(FtpsServerGone, BrokenUploadReplacesNothing)
{
    FtpsServer server({.dieOnUploadAfter = 64 * 1024});
    ASSERT_TRUE(server.started());
    zv::testing::TempFolder local("zv-ftps-local");
    trustOffice(server, local);

    writeFile(server.root() / "Firma.zip", "stare archiwum");
    writeFile(local.fsPath() / "duze.zip", std::string(1 << 20, 'x'));
    FtpsClient client(server.address(""));
    EXPECT_FALSE(client.upload("Firma.zip", local / "duze.zip"));
    EXPECT_EQ(client.lastError(), "Firma.zip: połączenie z serwerem zostało przerwane");
    EXPECT_TRUE(server.endsWithin());
    EXPECT_TRUE(fileText(server.root() / "Firma.zip") == "stare archiwum");
}

} // namespace
