#include "platform/services/FilesPublicNames.h"

#include "platform/os/FileSystem.h"
#include "platform/runtime/PublicNames.h"
#include "platform/runtime/Session.h"
#include "platform/services/TempFiles.h"

#include "FilesTestFolder.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

using testing::FilesTestFolder;

class FilesPublicNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        registerFilesPublicNames(publicNames());
    }
    void TearDown() override { resetSession(); }
};

TEST_F(FilesPublicNamesTest, FunctionsAnswerByName)
{
    FilesTestFolder tmp;
    tmp.write("Dane/Kontrola.dbf", "k");
    tmp.write("Dane/2024/a.tmp", "t");

    EXPECT_TRUE(publicNames().call("copyfile", {tmp / "dane/kontrola.dbf", tmp / "Kopia.dbf"}).asLogical());
    EXPECT_FALSE(
        publicNames().call("COPYFILE", {tmp / "Dane/2024/a.tmp", tmp / "Kopia.dbf", false}).asLogical())
        << "lOverwrite false keeps the target";
    EXPECT_TRUE(publicNames().call("Copyfile", {tmp / "Dane/2024/a.tmp", tmp / "Kopia.dbf"}).asLogical())
        << "overwrites by default";

    const Value files = publicNames().call("GETFILESRECURSIVE", {tmp / "Dane"});
    ASSERT_TRUE(files.isArray());
    ASSERT_EQ(files.asArray().size(), 2u);
    EXPECT_EQ(files.asArray()[0].asText(), tmp / "Dane/Kontrola.dbf");
    EXPECT_EQ(publicNames().call("COUNTFILESINDIR", {tmp / "Dane", Array{Value("Kontrola.dbf")}}).asNumber(),
              Decimal(1));
    EXPECT_EQ(publicNames().call("EXTENSION", {"a/Kontrola.dbf"}).asText(), "dbf");
    EXPECT_TRUE(publicNames().call("ISEXTENSION", {"tmp", "TMP|BAK|BAK_EMPTY|"}).asLogical());
    EXPECT_EQ(publicNames().call("FILENAME", {"a/b.zip"}).asText(), "b.zip");
    EXPECT_EQ(publicNames().call("PATH", {"a/b.zip"}).asText(), "a/");
    EXPECT_EQ(publicNames().call("NORMALIZEDIR", {"a/"}).asText(), "a");
    EXPECT_EQ(publicNames().call("EXTENSION", {}).asText(), "") << "a missing argument reads as \"\"";
    EXPECT_FALSE(publicNames().call("REMOVEDIR", {}).asLogical());
    EXPECT_FALSE(publicNames().call("REMOVEDIR", {"/"}).asLogical());
    EXPECT_TRUE(publicNames().call("REMOVEDIR", {tmp / "Dane", Array{Value("*.dbf")}}).asLogical());
    EXPECT_TRUE(os::fileExists(tmp / "Dane/Kontrola.dbf"));
    EXPECT_FALSE(os::exists(tmp / "Dane/2024"));
    EXPECT_EQ(publicNames().call("QUERYREGISTRY", {2147483649LL, "Software\\Nikt", "InstPath"}).asText(), "");
}

TEST_F(FilesPublicNamesTest, ClassesAnswerByName)
{
    FilesTestFolder tmp;
    auto plik = publicNames().classObject("plik");
    ASSERT_TRUE(plik);
    EXPECT_TRUE(plik->send("zapiszPlik", {tmp / "Notatki.txt", "treść"}).asLogical());
    ObjectRef instance = publicNames().create("PLIK");
    EXPECT_EQ(instance->send("WCZYTAJ", {tmp / "notatki.txt"}).asText(), "treść");
    EXPECT_TRUE(instance->send("wczytaj", {tmp / "brak.txt"}).isNil());

    auto controller = publicNames().classObject("KONTROLERPLIKOWTYMCZASOWYCH");
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->send("ilosc").asNumber(), Decimal(0));
    const std::string inUse = KONTROLERPLIKOWTYMCZASOWYCH().acquire(".pdf");
    EXPECT_EQ(controller->send("ilosc").asNumber(), Decimal(1));
    KONTROLERPLIKOWTYMCZASOWYCH().release(inUse);
    EXPECT_EQ(controller->send("ilosc").asNumber(), Decimal(0));
}

} // namespace
} // namespace zv
