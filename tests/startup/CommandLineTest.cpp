// The command line as the start reads it: a password in an FTP company
// source leaves the argument list and every address the program keeps, and
// only the transfer gets it back.
#include "startup/CommandLine.h"
#include "platform/libs/officelink/FtpsClient.h"
#include "platform/runtime/Session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zv;

namespace {

class CommandLineTest : public ::testing::Test {
protected:
    CommandLineTest() { resetSession(); }
    ~CommandLineTest() override { resetSession(); }
};

TEST_F(CommandLineTest, PasswordsLeaveTheAddressesAndOnlyTheTransferGetsThemBack)
{
    struct Case {
        std::string given;
        std::string kept;
    };
    const Case cases[] = {
        {"ftps://jan:tajne@serwer.example/biuro/Firma.zip", "ftps://jan@serwer.example/biuro/Firma.zip"},
        {"FTP://jan:ta:j@ne@serwer.example:2121/Firma.zip", "FTP://jan@serwer.example:2121/Firma.zip"},
        {"\"ftps://ola:x@h/Firma.zip\"", "\"ftps://ola@h/Firma.zip\""},
        // Nothing to take: no password, not an FTP address, a user name for
        // the network login before an archive path.
        {"ftps://jan@serwer.example/Firma.zip", "ftps://jan@serwer.example/Firma.zip"},
        {"ftps://serwer.example/Firma.zip", "ftps://serwer.example/Firma.zip"},
        {"jan@/biuro/Firma.zip", "jan@/biuro/Firma.zip"},
        {"-f", "-f"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(keepPassword(c.given), c.kept);
    }
    // The transfer to that user and host gets the password back, also for
    // the lock file beside the archive; another user or host does not.
    EXPECT_EQ(transferAddress("ftps://jan@serwer.example/biuro/Firma.lck"),
              "ftps://jan:tajne@serwer.example/biuro/Firma.lck");
    EXPECT_EQ(transferAddress("ftps://JAN@SERWER.example/biuro/"), "ftps://JAN:tajne@SERWER.example/biuro/");
    EXPECT_EQ(transferAddress("ftp://jan@serwer.example:2121/a.zip"),
              "ftp://jan:ta:j@ne@serwer.example:2121/a.zip");
    EXPECT_EQ(transferAddress("ftps://ewa@serwer.example/Firma.zip"), "ftps://ewa@serwer.example/Firma.zip");
    EXPECT_EQ(transferAddress("ftps://jan@inny.example/Firma.zip"), "ftps://jan@inny.example/Firma.zip");
    // An address that carries its own password keeps it.
    EXPECT_EQ(transferAddress("ftps://jan:inne@serwer.example/a.zip"),
              "ftps://jan:inne@serwer.example/a.zip");
}

TEST_F(CommandLineTest, TheArgumentListShowsNoPassword)
{
    std::vector<std::string> given = {"zv", "-f", "ftps://jan:tajne@serwer.example/Firma.zip", "", "-i"};
    std::vector<std::vector<char>> memory;
    std::vector<char *> argv;
    for (const std::string &token : given) {
        memory.emplace_back(token.begin(), token.end());
        memory.back().push_back('\0');
    }
    for (auto &m : memory)
        argv.push_back(m.data());

    const std::vector<std::string> tokens = takeCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(tokens, (std::vector<std::string>{"-f", "ftps://jan@serwer.example/Firma.zip", "", "-i"}));
    // The argument's own memory, which the process list reads, holds the
    // address without the password, cleared to its old end.
    const std::vector<char> &source = memory[2];
    EXPECT_STREQ(source.data(), "ftps://jan@serwer.example/Firma.zip");
    EXPECT_EQ(std::string(source.begin(), source.end()).find("tajne"), std::string::npos);
    EXPECT_STREQ(argv[1], "-f");
    EXPECT_STREQ(argv[4], "-i");
}

} // namespace
