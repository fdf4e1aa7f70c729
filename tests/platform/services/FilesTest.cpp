#include "platform/services/Files.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Process.h"

#include "FilesTestFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace zv {
namespace {

using testing::FilesTestFolder;

TEST(FilesTest, PathTexts)
{
    struct Case {
        const char *path, *extension, *fileName, *withoutExtension, *folder;
    };
    const Case cases[] = {
        {"/dane/Firma/Kontrola.dbf", "dbf", "Kontrola.dbf", "/dane/Firma/Kontrola", "/dane/Firma/"},
        {"D:\\Kopia\\Piekarnia_2025-03-14.zip", "zip", "Piekarnia_2025-03-14.zip",
         "D:\\Kopia\\Piekarnia_2025-03-14", "D:\\Kopia\\"},
        {"2015/ST-03.zip", "zip", "ST-03.zip", "2015/ST-03", "2015/"},
        {"archiwum.tar.gz", "gz", "archiwum.tar.gz", "archiwum.tar", ""},
        {"Dane/README", "", "README", "Dane/README", "Dane/"},
        {"wersja.1/README", "", "README", "wersja.1/README", "wersja.1/"},
        {"Dane/", "", "", "Dane/", "Dane/"},
        {"", "", "", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EXTENSION(c.path), c.extension) << c.path;
        EXPECT_EQ(FILENAME(c.path), c.fileName) << c.path;
        EXPECT_EQ(FILENAMEWITHOUTEXTENSION(c.path), c.withoutExtension) << c.path;
        EXPECT_EQ(PATH(c.path), c.folder) << c.path;
    }

    EXPECT_EQ(NORMALIZEDIR("/dane/Firma/"), "/dane/Firma");
    EXPECT_EQ(NORMALIZEDIR("/dane/Firma//"), "/dane/Firma");
    EXPECT_EQ(NORMALIZEDIR("C:\\Dane\\"), "C:\\Dane");
    EXPECT_EQ(NORMALIZEDIR("/dane"), "/dane");
    EXPECT_EQ(NORMALIZEDIR("/"), "/");
}

TEST(FilesTest, ExtensionLists)
{
    struct Case {
        const char *extension, *list;
        bool listed;
    };
    const Case cases[] = {
        {"DBF", "DBF|DBT|XML", true},
        {"dbf", "DBF|DBT|XML", true},
        {"Xml", "DBF|DBT|XML", true},
        {"DB", "DBF|DBT|XML", false},
        {"DBFX", "DBF|DBT|XML", false},
        {"BAK_EMPTY", "TMP|BAK|BAK_EMPTY|", true},
        {"", "TMP|BAK|BAK_EMPTY|", false}, // no extension is not a temporary file
        {"", "", false},
        {"jpeg", "PDF|JPG|JPEG|PNG|HEIC", true},
        {"EXE", "EXE|DLL", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ISEXTENSION(c.extension, c.list), c.listed) << c.extension << " in " << c.list;
    EXPECT_TRUE(ISEXTENSION(EXTENSION("/dane/Kontrola.dbf"), "DBF"));
}

TEST(FilesTest, CopyFile)
{
    FilesTestFolder tmp;
    tmp.write("Szablon/Kontrola.dbf", "template");
    EXPECT_TRUE(COPYFILE(tmp / "szablon/KONTROLA.DBF", tmp / "Kontrola.dbf"));
    EXPECT_EQ(*PLIK().wczytaj(tmp / "kontrola.dbf"), "template");

    tmp.write("StopkaFaktury.dat", "new");
    tmp.write("StopkaFaktury.txt", "old");
    EXPECT_FALSE(COPYFILE(tmp / "StopkaFaktury.dat", tmp / "StopkaFaktury.txt", /*lOverwrite=*/false));
    EXPECT_EQ(*PLIK().wczytaj(tmp / "StopkaFaktury.txt"), "old");
    EXPECT_TRUE(COPYFILE(tmp / "StopkaFaktury.dat", tmp / "StopkaFaktury.txt", /*lOverwrite=*/true));
    EXPECT_EQ(*PLIK().wczytaj(tmp / "StopkaFaktury.txt"), "new");

    EXPECT_FALSE(COPYFILE(tmp / "brak.dbf", tmp / "x.dbf"));
    EXPECT_FALSE(os::exists(tmp / "x.dbf"));
    EXPECT_FALSE(COPYFILE(tmp / "Szablon", tmp / "x")) << "a folder is no file";
    EXPECT_FALSE(COPYFILE("", tmp / "x"));
    EXPECT_FALSE(COPYFILE(tmp / "Kontrola.dbf", tmp / "brak/x.dbf")) << "missing target folder";
}

TEST(FilesTest, FilesRecursiveInOrderWithoutLinks)
{
    FilesTestFolder tmp;
    FilesTestFolder outside;
    outside.write("secret.tmp");
    tmp.write("Dane/b.dbf");
    tmp.write("Dane/a.dbf");
    tmp.write("Dane/2024/x.TMP");
    tmp.write("Dane/2024/01/y.ntx");
    tmp.write("Dane/Dokumenty/f.pdf");
    ASSERT_EQ(::symlink(outside.path().c_str(), (tmp / "Dane/link").c_str()), 0);
    ASSERT_EQ(::symlink((outside / "secret.tmp").c_str(), (tmp / "Dane/link.tmp").c_str()), 0);

    const std::vector<std::string> expected = {
        tmp / "Dane/a.dbf",         tmp / "Dane/b.dbf",           tmp / "Dane/2024/x.TMP",
        tmp / "Dane/2024/01/y.ntx", tmp / "Dane/Dokumenty/f.pdf",
    };
    EXPECT_EQ(GETFILESRECURSIVE(tmp / "Dane/"), expected);
    EXPECT_EQ(GETFILESRECURSIVE(tmp / "dane"),
              (std::vector<std::string>{tmp / "dane/a.dbf", tmp / "dane/b.dbf", tmp / "dane/2024/x.TMP",
                                        tmp / "dane/2024/01/y.ntx", tmp / "dane/Dokumenty/f.pdf"}))
        << "paths start as the caller spelled the folder";
    EXPECT_TRUE(GETFILESRECURSIVE(tmp / "brak").empty());
    EXPECT_TRUE(GETFILESRECURSIVE("").empty());
}

TEST(FilesTest, CountAndNewestFiles)
{
    FilesTestFolder tmp;
    tmp.write("Kontrola.dbf");
    tmp.write("FIRMY.DBF");
    tmp.write("firmy.NTX");
    tmp.write("2024/ksiega.dbf");
    tmp.write("2024/ksiega.cdx");
    tmp.write("2024/a.lck");
    EXPECT_EQ(COUNTFILESINDIR(tmp.path(), {"*.ntx", "*.cdx", "*.lck", "Kontrola.dbf"}), 2);
    EXPECT_EQ(COUNTFILESINDIR(tmp.path()), 6);
    EXPECT_EQ(COUNTFILESINDIR(tmp / "brak"), 0);

    const NewestFileTime newest = GETNEWESTDATEANDTIMEOFFILEINDIR(tmp.path());
    EXPECT_FALSE(newest.date.isEmpty());
    EXPECT_EQ(newest.time.size(), 8u);
    const NewestFileTime none = GETNEWESTDATEANDTIMEOFFILEINDIR(tmp / "brak");
    EXPECT_TRUE(none.date.isEmpty());
    EXPECT_EQ(none.time, "");
    EXPECT_FALSE(fileCreationDate(tmp / "FIRMY.DBF").isEmpty());
    EXPECT_TRUE(fileCreationDate(tmp / "brak").isEmpty());
}

TEST(FilesTest, RemoveDirDeletesTheTree)
{
    FilesTestFolder tmp;
    tmp.write("Firma/Kontrola.dbf");
    tmp.write("Firma/2024/ksiega.dbf");
    tmp.write("Firma/Dokumenty/skan.PDF");
    EXPECT_TRUE(REMOVEDIR(tmp / "FIRMA/"));
    EXPECT_FALSE(os::exists(tmp / "Firma"));
    EXPECT_FALSE(REMOVEDIR(tmp / "Firma")) << "nothing to remove";
}

TEST(FilesTest, RemoveDirKeepsMatchingFilesAtAnyDepth)
{
    FilesTestFolder tmp;
    tmp.write("Dane/Kontrola.dbf");
    tmp.write("Dane/Firmy.dbf");
    tmp.write("Dane/2024/ksiega.dbf");
    tmp.write("Dane/Dokumenty/skan.PDF");
    tmp.write("Dane/Dokumenty/2024/foto.jpg");
    tmp.write("Dane/Puste/a.txt");
    EXPECT_TRUE(REMOVEDIR(tmp / "Dane/", {"Kontrola.dbf", "*.pdf", "*.jpg", "*.jpeg", "*.bmp"}));
    EXPECT_EQ(GETFILESRECURSIVE(tmp / "Dane"),
              (std::vector<std::string>{tmp / "Dane/Kontrola.dbf", tmp / "Dane/Dokumenty/skan.PDF",
                                        tmp / "Dane/Dokumenty/2024/foto.jpg"}));
    EXPECT_FALSE(os::exists(tmp / "Dane/2024"));
    EXPECT_FALSE(os::exists(tmp / "Dane/Puste"));
}

TEST(FilesTest, RemoveDirNeverLeavesTheFolder)
{
    FilesTestFolder tmp;
    FilesTestFolder outside;
    outside.write("wazne.dbf", "keep me");
    outside.write("sub/inne.dbf", "keep me too");
    tmp.write("Dane/a.dbf");
    ASSERT_EQ(::symlink(outside.path().c_str(), (tmp / "Dane/link").c_str()), 0);
    ASSERT_EQ(::symlink((outside / "wazne.dbf").c_str(), (tmp / "Dane/plik.dbf").c_str()), 0);
    EXPECT_TRUE(REMOVEDIR(tmp / "Dane"));
    EXPECT_FALSE(os::exists(tmp / "Dane"));
    EXPECT_EQ(*PLIK().wczytaj(outside / "wazne.dbf"), "keep me");
    EXPECT_EQ(*PLIK().wczytaj(outside / "sub/inne.dbf"), "keep me too");
}

TEST(FilesTest, RemoveDirRefusesEmptyAndRootPaths)
{
    FilesTestFolder tmp;
    tmp.write("a.dbf");
    const std::string before = os::currentFolder().value();
    ASSERT_TRUE(os::changeCurrentFolder(tmp.path()).isOk());
    for (const char *path : {"", " ", "/", "//", "/.", "/..", "/../..", "\\", "/tmp/.."})
        EXPECT_FALSE(REMOVEDIR(path)) << '"' << path << '"';
    ASSERT_TRUE(os::changeCurrentFolder(before).isOk());
    EXPECT_TRUE(os::fileExists(tmp / "a.dbf")) << "the current folder is untouched after \"\"";
    EXPECT_TRUE(os::folderExists("/tmp"));
}

TEST(FilesTest, WholeFiles)
{
    FilesTestFolder tmp;
    EXPECT_TRUE(PLIK::zapiszPlik(tmp / "Notatki.txt", "Zażółć\r\ngęślą"));
    EXPECT_EQ(PLIK().wczytaj(tmp / "NOTATKI.TXT"), "Zażółć\r\ngęślą");
    EXPECT_EQ(PLIK().wczytaj(tmp / "brak.txt"), std::nullopt);
    EXPECT_EQ(PLIK().wczytaj(tmp.path()), std::nullopt);
    EXPECT_FALSE(PLIK::zapiszPlik(tmp / "brak/x.txt", "a"));
    EXPECT_FALSE(PLIK::zapiszPlik("", "a"));
}

TEST(FilesTest, SafePathAndFolders)
{
    FilesTestFolder tmp;
    tmp.write("Dane/Wersja.xml");
    EXPECT_EQ(SAFEPATH(tmp / "dane\\WERSJA.XML"), tmp / "Dane/Wersja.xml");
    EXPECT_EQ(SAFEPATH(tmp / "DANE/Nowy.xml"), tmp / "Dane/Nowy.xml");
    EXPECT_EQ(SAFEPATH(""), "");

    const std::string before = os::currentFolder().value();
    ASSERT_TRUE(os::changeCurrentFolder(tmp / "Dane").isOk());
    EXPECT_EQ(CURDIREX(), tmp / "Dane");
    ASSERT_TRUE(os::changeCurrentFolder(before).isOk());
    EXPECT_FALSE(GETTEMPFOLDER().empty());
    EXPECT_NE(GETTEMPFOLDER().back(), '/');
}

} // namespace
} // namespace zv
