// The portal kept in a folder: login, check-out answers, and every call the
// program makes arriving as a numbered file.
#include "platform/libs/customerhub/FilePortal.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Process.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace zv {
namespace {

using zv::testing::TempFolder;

// A missing file reads as "<missing>", so it can never compare equal to an expected empty content.
std::string read(const std::string &path)
{
    auto text = os::readWholeFile(path);
    return text ? *text : std::string("<missing>");
}

// Each test gets a portal over a fresh folder; settings rewrites Portal.ini under [Portal], file
// writes a file there and returns its path, and received lists Odebrane, where the calls arrive.
class FilePortalTest : public ::testing::Test {
protected:
    TempFolder folder{"zv-portal"};
    FilePortal portal{folder.path()};

    void settings(const std::string &lines)
    {
        // Binary mode keeps the line ends exactly as given, and each call truncates the file, so
        // only the latest settings count.
        std::ofstream(folder / "Portal.ini", std::ios::binary) << "[Portal]\n" << lines;
    }
    std::string file(const std::string &name, const std::string &text)
    {
        const std::string path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::vector<std::string> received()
    {
        std::vector<std::string> names;
        if (auto entries = os::listFolder(folder / "Odebrane"))
            for (const os::DirEntry &e : *entries)
                names.push_back(e.name);
        return names;
    }
};

TEST_F(FilePortalTest, AMissingFolderIsNamed)
{
    // An existing folder has no reason to be unavailable; an absent one is named in the message
    // and has nobody logged in.
    EXPECT_EQ(portal.whyUnavailable(), "");
    const std::string missing = folder / "brak";
    FilePortal absent(missing);
    EXPECT_FALSE(absent.jestZalogowany());
    EXPECT_EQ(absent.whyUnavailable(), "Nie odnaleziono katalogu portalu klienta \"" + missing + "\".");
}

TEST_F(FilePortalTest, LoginAndCheckOutAnswers)
{
    std::string session, status;
    // Without Portal.ini nobody is logged in, login fails, and check-out reports "notFound".
    EXPECT_FALSE(portal.jestZalogowany()) << "no settings: nobody is logged in";
    EXPECT_FALSE(portal.zaloguj(session));
    EXPECT_FALSE(portal.companyArchiveCheckout(folder / "out.zip", status));
    EXPECT_EQ(status, "notFound");

    // "TAK" here and "tak" below are both accepted as logged in.
    settings("Zalogowany=TAK\n");
    EXPECT_TRUE(portal.jestZalogowany());
    EXPECT_TRUE(portal.zaloguj(session));
    file("Archiwum.zip", "archive bytes");
    // Check-out copies Archiwum.zip from the folder to the path it is given.
    EXPECT_TRUE(portal.companyArchiveCheckout(folder / "out.zip", status));
    EXPECT_EQ(read(folder / "out.zip"), "archive bytes");

    // The Pobranie value comes back as the status word verbatim, even when empty; status is filled
    // with blanks first so the test shows it is overwritten rather than left alone.
    for (const char *word : {"locked", "notReady", ""}) {
        settings(std::string("Zalogowany=tak\nPobranie=\"") + word + "\"\n");
        status = std::string(256, ' ');
        EXPECT_FALSE(portal.companyArchiveCheckout(folder / "out2.zip", status)) << word;
        EXPECT_EQ(status, word);
    }
    // No refused check-out writes the target file.
    EXPECT_FALSE(os::exists(folder / "out2.zip"));
}

TEST_F(FilePortalTest, UploadsAndSynchronisationTextsArriveNumbered)
{
    settings("Zalogowany=tak\n");
    // An upload answers with its own call number, which later serves as the id for check-in.
    const std::string id = portal.postBinaryData(file("dane.zip", "new archive"));
    EXPECT_EQ(id, "0001");
    EXPECT_TRUE(portal.companyArchiveCheckin(id, false));
    EXPECT_FALSE(os::exists(folder / "Archiwum.zip")) << "only a final check-in replaces the archive";
    EXPECT_TRUE(portal.companyArchiveCheckin(id, true));
    EXPECT_EQ(read(folder / "Archiwum.zip"), "new archive");
    // An unknown id fails and uses no number: the next call below is 0004, not 0005.
    EXPECT_FALSE(portal.companyArchiveCheckin("0099", true)) << "nothing was uploaded under that number";

    EXPECT_TRUE(portal.PatchCompanySetting(2026, "[FIRMA@2026]\r\nKOD=00-950\r\n"));
    // Each slash, dot and blank in the key becomes '_': "ab/../c d" turns into "ab____c_d", so the
    // name stays inside Odebrane.
    EXPECT_TRUE(portal.PatchLedgerEntry("ab/../c d", "[DOKUMENT]\r\n"));
    // The month is written with two digits: 5 becomes "05".
    EXPECT_TRUE(portal.DeleteLedgerResults(2026, 5));
    // A Decimal of 12345 units with 2 places is written as KWOTA=123.45; the attached file travels
    // under the same number with its own extension, and PLIK keeps its original name.
    EXPECT_TRUE(portal.PostLedgerResult(2026, 5, "PIT-5", "", "PIT5", "", Value(Decimal::fromUnits(12345, 2)),
                                        Value(file("PIT-5.pdf", "%PDF"))));
    EXPECT_TRUE(portal.AddBackupArchive(file("dzienne.zip", "daily"), "jan@example.com", "123"));
    EXPECT_EQ(received(), (std::vector<std::string>{
                              "0001-postBinaryData.zip",
                              "0002-companyArchiveCheckin.txt",
                              "0003-companyArchiveCheckin.txt",
                              "0004-PatchCompanySetting-2026.txt",
                              "0005-PatchLedgerEntry-ab____c_d.txt",
                              "0006-DeleteLedgerResults-2026-05.txt",
                              "0007-PostLedgerResult-2026-05.pdf",
                              "0007-PostLedgerResult-2026-05.txt",
                              "0008-AddBackupArchive.txt",
                              "0008-AddBackupArchive.zip",
                          }));
    EXPECT_EQ(read(folder / "Odebrane/0003-companyArchiveCheckin.txt"), "id=0001\r\nfinal=tak\r\n");
    EXPECT_EQ(read(folder / "Odebrane/0004-PatchCompanySetting-2026.txt"), "[FIRMA@2026]\r\nKOD=00-950\r\n");
    EXPECT_EQ(read(folder / "Odebrane/0007-PostLedgerResult-2026-05.txt"),
              "NAZWA=PIT-5\r\nOPIS=\r\nKOD=PIT5\r\nPODKOD=\r\nKWOTA=123.45\r\nPLIK=PIT-5.pdf\r\n");
    EXPECT_EQ(read(folder / "Odebrane/0007-PostLedgerResult-2026-05.pdf"), "%PDF");
    EXPECT_EQ(read(folder / "Odebrane/0008-AddBackupArchive.txt"),
              "EMAIL=jan@example.com\r\nTELEFON=123\r\n");
}

TEST_F(FilePortalTest, RefusedOperationsAnswerAsNotAccepted)
{
    // The refused operations may be separated by ';' or ',' with blanks around them; a refused
    // call fails, and an upload returns an empty id.
    settings("Zalogowany=tak\nOdmowa=PostLedgerResult; postBinaryData,zaloguj\n");
    std::string session;
    EXPECT_FALSE(portal.zaloguj(session));
    EXPECT_EQ(portal.postBinaryData(file("dane.zip", "x")), "");
    EXPECT_FALSE(portal.PostLedgerResult(2026, 5, "PIT-5", "", "PIT5", "", Value(), Value()));
    EXPECT_TRUE(portal.PatchNaturalPerson(2026, "[WSPOLNIK@2026]\r\n"));
    // Refused calls use no number, so the only accepted call is 0001.
    EXPECT_EQ(received(), (std::vector<std::string>{"0001-PatchNaturalPerson-2026.txt"}));
}

TEST_F(FilePortalTest, TheRunNamesItsFolder)
{
    ASSERT_TRUE(os::unsetEnvironmentVariable("ZV_PORTAL").isOk());
    // With ZV_PORTAL unset there is no folder; once set, the folder is exactly its value.
    EXPECT_FALSE(FilePortal::folderOfTheRun());
    ASSERT_TRUE(os::setEnvironmentVariable("ZV_PORTAL", folder.path()).isOk());
    EXPECT_EQ(FilePortal::folderOfTheRun(), folder.path());
    ASSERT_TRUE(os::unsetEnvironmentVariable("ZV_PORTAL").isOk());
}

// The numbers go on past 9999 with more digits, so no call replaces an
// earlier one; what someone else adds to the folder is counted on from.
TEST_F(FilePortalTest, NumbersKeepGrowingPastFourDigits)
{
    settings("Zalogowany=tak\n");
    const std::filesystem::path odebrane = std::filesystem::path(folder.path()) / "Odebrane";
    std::filesystem::create_directories(odebrane);
    // With 0001 to 9999 taken, the next number must be 10000, which has five digits.
    for (int n = 1; n <= 9999; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "%04d-PatchCompanySetting-2026.txt", n);
        std::ofstream(odebrane / name) << n;
    }
    // Neither name counts: one has no dash after its digits and the other has only three digits
    // before its dash; had 99999 counted, the next number would be 100000.
    std::ofstream(odebrane / "99999_bez_kreski") << "not a call"; // no dash after the digits
    std::ofstream(odebrane / "123-krotki.txt") << "too short";

    EXPECT_EQ(portal.postBinaryData(file("a.zip", "A")), "10000");
    // A check-in uses a number of its own, so the next upload gets 10002.
    EXPECT_TRUE(portal.companyArchiveCheckin("10000", false));
    EXPECT_EQ(portal.postBinaryData(file("b.zip", "B")), "10002");
    EXPECT_EQ(read(odebrane / "10000-postBinaryData.zip"), "A");
    EXPECT_EQ(read(odebrane / "10001-companyArchiveCheckin.txt"), "id=10000\r\nfinal=nie\r\n");
    EXPECT_EQ(read(odebrane / "10002-postBinaryData.zip"), "B");

    // Another writer's call, the folder's time moved on by it.
    std::ofstream(odebrane / "20000-PatchCompanySetting-2026.txt") << "x";
    std::filesystem::last_write_time(odebrane,
                                     std::filesystem::last_write_time(odebrane) + std::chrono::seconds(5));
    EXPECT_EQ(portal.postBinaryData(file("c.zip", "C")), "20001");
    // The earlier upload is still there: a new number never replaces an old file.
    EXPECT_EQ(read(odebrane / "10000-postBinaryData.zip"), "A");
}

} // namespace
} // namespace zv
