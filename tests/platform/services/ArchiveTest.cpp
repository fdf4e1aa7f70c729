#include "platform/services/Archive.h"
#include "platform/os/FaultInjection.h"
#include "platform/os/FileSystem.h"
#include "platform/services/ArchiveInternal.h"
#include "platform/services/ZipDeflatePool.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <unistd.h>
#include <zip.h>

namespace fs = std::filesystem;
using zv::ArchiveResult;

namespace {

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "zv-archive-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path &path() const { return m_path; }
    fs::path operator/(const std::string &name) const { return m_path / name; }

private:
    fs::path m_path;
};

void writeFile(const fs::path &path, const std::string &content)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Relative path -> content ("<dir>" for folders).
std::map<std::string, std::string> treeOf(const fs::path &root)
{
    std::map<std::string, std::string> tree;
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).generic_string();
        tree[name] = entry.is_directory() ? "<dir>" : readFile(entry.path());
    }
    return tree;
}

// A small data root: a table-like file, Polish names, a nested year folder
// and an empty folder, which must come back too.
void makeDataRoot(const fs::path &root)
{
    std::string table;
    for (int i = 0; i < 3000; ++i)
        table += "Kowalski Jan      " + std::to_string(i) + "    20250314 T Zażółć gęślą jaźń\n";
    writeFile(root / "Tabele" / "FIRMA.DBF", table);
    writeFile(root / "2025" / "WSPOLNIK.DBF", "partner rows");
    writeFile(root / "2025" / "Środki trwałe" / "ST-01.txt", "ąęśćżźńół ĄĘŚĆŻŹŃÓŁ");
    writeFile(root / "Notatki.txt", "");
    writeFile(root / "Wersja.xml", "<Wersja wersja=\"1.2.3\"/>");
    fs::create_directories(root / "Dokumenty");
}

int run(const std::string &command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

std::string quoted(const fs::path &path)
{
    return "'" + path.string() + "'";
}

// Writes a ZIP with the given entry names and contents through libzip,
// as another program might have made it.
void makeZip(const fs::path &archive, const std::vector<std::pair<std::string, std::string>> &entries)
{
    int error = 0;
    zip_t *za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    for (const auto &[name, content] : entries) {
        // An empty entry gets no buffer: libzip does not free one of length 0.
        char *copy = nullptr;
        if (!content.empty()) {
            copy = static_cast<char *>(std::malloc(content.size()));
            std::memcpy(copy, content.data(), content.size());
        }
        zip_source_t *src = zip_source_buffer(za, copy, content.size(), copy != nullptr);
        ASSERT_GE(zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_RAW), 0) << name;
    }
    ASSERT_EQ(zip_close(za), 0);
}

// Each entry's name and what libzip says of it (empty when it cannot open
// the archive).
std::map<std::string, zip_stat_t> entriesOf(const fs::path &archive)
{
    std::map<std::string, zip_stat_t> entries;
    int error = 0;
    zip_t *za = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    if (!za)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) == 0)
            entries[st.name] = st;
    }
    zip_discard(za);
    return entries;
}

} // namespace

TEST(Archive, EntryNamesThatStayInsideTheTarget)
{
    const struct {
        const char *name;
        bool safe;
    } cases[] = {
        {"Tabele/FIRMA.DBF", true},
        {"2025/", true},
        {"./a.txt", true},
        {"a/./b", true},
        {"Środki/ST-01.zip", true},
        {"a..b/c..", true},
        {"../evil.txt", false},
        {"a/../../evil", false},
        {"a/..", false},
        {"..", false},
        {"/etc/passwd", false},
        {"\\Windows\\x", false},
        {"a\\..\\..\\x", false},
        {"C:\\boot.ini", false},
        {"c:evil", false},
        {"", false},
        {"./", false},
        {"//", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zv::isSafeEntryName(c.name), c.safe) << c.name;
}

TEST(Archive, FileMasks)
{
    const struct {
        const char *name;
        const char *mask;
        bool match;
    } cases[] = {
        {"FIRMA.DBF", "*.*", true},
        {"README", "*.*", true},
        {"firma.dbf", "*.DBF", true},
        {"FIRMA.NTX", "*.dbf", false},
        {"ST-01.zip", "ST-??.zip", true},
        {"ST-1.zip", "ST-??.zip", false},
        {"a.b.c", "*.c", true},
        {"abc", "a*b*c", true},
        {"abd", "a*c", false},
        {"Kontrola.dbf", "kontrola.DBF", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zv::matchesFileMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

TEST(Archive, ZipRoundTripKeepsTheTreeAndOpensWithInfoZipUnzip)
{
    TempDir dir;
    makeDataRoot(dir / "root");
    const fs::path archive = dir / "firma.zip";

    EXPECT_EQ(zv::ZIP(archive.string(), (dir / "root").string() + "\\*.*"), 5);
    EXPECT_EQ(zv::POLICZPLIKIWZIP(archive.string()), 5);
    EXPECT_TRUE(zv::verifyArchive(archive, "", 5).isComplete());

    ArchiveResult ours = zv::UNZIP(archive.string(), (dir / "ours").string());
    EXPECT_TRUE(ours.isComplete()) << ours.status.toString();
    EXPECT_EQ(ours.files, 5);
    EXPECT_EQ(treeOf(dir / "ours"), treeOf(dir / "root"));

    ASSERT_EQ(run("unzip -q " + quoted(archive) + " -d " + quoted(dir / "infozip")), 0);
    EXPECT_EQ(treeOf(dir / "infozip"), treeOf(dir / "root"));
}

TEST(Archive, PasswordZipIsAesAndOpensWith7z)
{
    TempDir dir;
    makeDataRoot(dir / "root");
    const fs::path archive = dir / "tajne.zip";
    ASSERT_EQ(zv::ZIP(archive.string(), (dir / "root/*.*").string(), "Hasło-123"), 5);

    // Every file entry carries AES-256.
    const std::map<std::string, zip_stat_t> entries = entriesOf(archive);
    ASSERT_FALSE(entries.empty());
    for (const auto &[name, st] : entries) {
        if (name.ends_with("/"))
            continue;
        EXPECT_EQ(st.encryption_method, ZIP_EM_AES_256) << name;
    }

    ASSERT_EQ(run("7z x -y -p'Hasło-123' -o" + quoted(dir / "7z") + " " + quoted(archive)), 0);
    EXPECT_EQ(treeOf(dir / "7z"), treeOf(dir / "root"));

    EXPECT_TRUE(zv::UNZIP(archive.string(), (dir / "ours").string(), "Hasło-123").isComplete());
    EXPECT_EQ(treeOf(dir / "ours"), treeOf(dir / "root"));

    ArchiveResult wrong = zv::UNZIP(archive.string(), (dir / "wrong").string(), "zle");
    EXPECT_FALSE(wrong.isComplete());
    ArchiveResult none = zv::UNZIP(archive.string(), (dir / "none").string());
    EXPECT_FALSE(none.isComplete());
}

// Documents and pictures are compressed already: they are stored, tables
// deflated; both read back whole, with and without a password.
TEST(Archive, CompressedDocumentsAreStoredAndTablesDeflated)
{
    TempDir dir;
    std::string noise(300000, '\0');
    uint32_t seed = 1;
    for (char &c : noise)
        c = char((seed = seed * 1664525u + 1013904223u) >> 24);
    writeFile(dir / "root/Skany/faktura.PDF", noise);
    writeFile(dir / "root/Skany/paragon.jpg", noise.substr(0, 1000));
    writeFile(dir / "root/2025/WPISY.DBF", std::string(200000, 'A'));
    for (const char *password : {"", "Hasło-123"}) {
        const fs::path archive = dir / (std::string(*password ? "tajne" : "jawne") + ".zip");
        ASSERT_EQ(zv::ZIP(archive.string(), (dir / "root").string() + "\\*.*", password), 3);
        std::map<std::string, zip_uint16_t> methods;
        for (const auto &[name, st] : entriesOf(archive))
            methods[name] = st.comp_method;
        ASSERT_FALSE(methods.empty());
        EXPECT_EQ(methods["Skany/faktura.PDF"], ZIP_CM_STORE) << password;
        EXPECT_EQ(methods["Skany/paragon.jpg"], ZIP_CM_STORE) << password;
        EXPECT_EQ(methods["2025/WPISY.DBF"], ZIP_CM_DEFLATE) << password;
        EXPECT_TRUE(zv::verifyArchive(archive, password, 3).isComplete()) << password;
        const fs::path out = dir / ("out-" + archive.stem().string());
        EXPECT_TRUE(zv::UNZIP(archive.string(), out.string(), password).isComplete()) << password;
        EXPECT_EQ(treeOf(out), treeOf(dir / "root")) << password;
    }
}

TEST(Archive, ReadsTraditionalEncryptionMadeByInfoZip)
{
    TempDir dir;
    makeDataRoot(dir / "root");
    const fs::path archive = dir / "stare.zip";
    ASSERT_EQ(run("cd " + quoted(dir / "root") + " && zip -q -r -P sekret " + quoted(archive) + " ."), 0);

    ArchiveResult result = zv::UNZIP(archive.string(), (dir / "out").string(), "sekret");
    EXPECT_TRUE(result.isComplete()) << result.status.toString();
    EXPECT_EQ(result.files, 5);
    EXPECT_EQ(treeOf(dir / "out"), treeOf(dir / "root"));
    EXPECT_TRUE(zv::verifyArchive(archive, "sekret", 5).isComplete());
    EXPECT_FALSE(zv::UNZIP(archive.string(), (dir / "wrong").string(), "zle").isComplete());
}

// What the ZIP library finds wrong with an archive reaches the caller in
// Polish, after the archive's (and the entry's) name.
TEST(Archive, ReadingFailuresAreToldInPolish)
{
    TempDir dir;
    makeDataRoot(dir / "root");
    const fs::path secret = dir / "tajne.zip";
    ASSERT_EQ(zv::ZIP(secret.string(), (dir / "root").string() + "/*.*", "Hasło-123"), 5);
    const fs::path plain = dir / "jawne.zip";
    ASSERT_EQ(zv::ZIP(plain.string(), (dir / "root").string() + "/*.*"), 5);
    std::string bytes = readFile(plain);
    const std::size_t at = bytes.find("FIRMA.DBF") + 9 + 100;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
    writeFile(dir / "uszkodzone.zip", bytes);
    writeFile(dir / "tekst.zip", "To nie jest archiwum, tylko zwykły tekst.\n");

    // The unpacking of an entry names the entry alone.
    const std::string secretEntry = (secret.string() + ": 2025/WSPOLNIK.DBF: ");
    const struct {
        const char *archive;
        const char *password;
        bool unpack; // or check
        std::string expected;
    } cases[] = {
        {"tekst.zip", "", true, (dir / "tekst.zip").string() + ": to nie jest archiwum ZIP"},
        {"tekst.zip", "", false, (dir / "tekst.zip").string() + ": to nie jest archiwum ZIP"},
        {"tajne.zip", "zle", true, secretEntry + "nieprawidłowe hasło"},
        {"tajne.zip", "zle", false, secretEntry + "nieprawidłowe hasło"},
        {"tajne.zip", "", true, secretEntry + "archiwum wymaga hasła"},
        {"uszkodzone.zip", "", true,
         "Tabele/FIRMA.DBF: archiwum jest uszkodzone (błąd danych skompresowanych)"},
        {"uszkodzone.zip", "", false,
         (dir / "uszkodzone.zip").string() +
             ": Tabele/FIRMA.DBF: archiwum jest uszkodzone (nieprawidłowe dane skompresowane)"},
    };
    for (const auto &c : cases) {
        const fs::path archive = dir / c.archive;
        const ArchiveResult result = c.unpack
                                         ? zv::UNZIP(archive.string(), (dir / "out").string(), c.password)
                                         : zv::verifyArchive(archive, c.password);
        EXPECT_FALSE(result.isComplete()) << c.archive;
        EXPECT_EQ(result.status.message(), c.expected) << c.archive << " " << c.unpack;
    }
}

TEST(Archive, HostileEntriesAreRefusedBeforeAnythingIsWritten)
{
    const std::vector<std::string> hostile = {"../evil.txt", "a/../../evil.txt", "/tmp/zv-evil.txt",
                                              "..\\evil.txt", "C:\\evil.txt"};
    for (const std::string &name : hostile) {
        TempDir dir;
        const fs::path archive = dir / "wrogie.zip";
        makeZip(archive, {{"dobry.txt", "ok"}, {name, "pwned"}});
        ArchiveResult result = zv::UNZIP(archive.string(), (dir / "cel" / "target").string());
        EXPECT_EQ(result.status.kind(), zv::Status::Kind::InvalidArgument) << name;
        EXPECT_EQ(result.status.message(),
                  archive.string() + ": odrzucono: wpis \"" + name + "\" trafiłby poza folder docelowy");
        EXPECT_EQ(result.files, 0) << name;
        // Nothing inside the target, nothing beside or above it.
        EXPECT_TRUE(fs::is_empty(dir / "cel" / "target")) << name;
        EXPECT_FALSE(fs::exists(dir / "cel" / "evil.txt")) << name;
        EXPECT_FALSE(fs::exists(dir / "evil.txt")) << name;
        EXPECT_FALSE(fs::exists("/tmp/zv-evil.txt")) << name;
    }
}

TEST(Archive, NamesInTheOemCodePageOfOlderArchivesAreRead)
{
    TempDir dir;
    const fs::path archive = dir / "stare.zip";
    // "Środki/Łódź.txt" in code page 852, without the UTF-8 flag.
    makeZip(archive, {{"\x97rodki/\x9D\xA2\x64\xAB.txt", "dane"}});
    ArchiveResult result = zv::UNZIP(archive.string(), (dir / "out").string());
    EXPECT_TRUE(result.isComplete()) << result.status.toString();
    EXPECT_EQ(readFile(dir / "out" / "Środki" / "Łódź.txt"), "dane");
}

TEST(Archive, LinkInsideTheTargetDoesNotLeadOut)
{
    TempDir dir;
    fs::create_directories(dir / "target");
    fs::create_directories(dir / "outside");
    fs::create_directory_symlink(dir / "outside", dir / "target" / "link");
    const fs::path archive = dir / "a.zip";
    makeZip(archive, {{"link/x.txt", "pwned"}});
    ArchiveResult result = zv::UNZIP(archive.string(), (dir / "target").string());
    EXPECT_FALSE(result.isComplete());
    EXPECT_NE(
        result.status.message().find("wpis \"link/x.txt\" prowadzi przez dowiązanie w folderze docelowym"),
        std::string::npos)
        << result.status.toString();
    EXPECT_TRUE(fs::is_empty(dir / "outside"));
}

TEST(Archive, DamagedEntryReportsAPartlyUnpackedTree)
{
    TempDir dir;
    writeFile(dir / "root" / "a.txt", std::string(5000, 'a'));
    std::string b;
    for (int i = 0; i < 20000; ++i)
        b += std::to_string(i * 7919 % 10007);
    writeFile(dir / "root" / "b.txt", b);
    const fs::path archive = dir / "a.zip";
    ASSERT_EQ(zv::ZIP(archive.string(), (dir / "root/*.*").string()), 2);

    // Damage the middle of the second entry's data.
    std::string bytes = readFile(archive);
    const std::size_t at = bytes.find("b.txt") + 30 + 2000;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
    writeFile(archive, bytes);

    EXPECT_FALSE(zv::verifyArchive(archive).isComplete());
    ArchiveResult result = zv::UNZIP(archive.string(), (dir / "out").string());
    EXPECT_TRUE(result.isPartial()) << result.status.toString();
    EXPECT_EQ(result.files, 1);
    EXPECT_EQ(readFile(dir / "out" / "a.txt"), std::string(5000, 'a'));
    EXPECT_FALSE(fs::exists(dir / "out" / "b.txt"));
}

// The check reads stored entries raw and computes their CRC itself, and
// inflates deflated ones in one piece or, when large, as a stream: a changed
// byte, in a stored document or a deflated table, fails it. In the larger
// archive two threads share the entries; when two are damaged, the first in
// the archive is told.
TEST(Archive, CheckFindsADamagedByteInStoredAndDeflatedEntries)
{
    for (const std::size_t scale : {1, 170}) {
        SCOPED_TRACE(scale);
        TempDir dir;
        std::string scan(200000 * scale, '\0');
        std::uint32_t seed = 3;
        for (char &c : scan)
            c = char((seed = seed * 1664525u + 1013904223u) >> 24);
        // Records that differ (in a run of one letter a damaged match
        // distance may still copy the same letters: nothing to find).
        std::string records;
        while (records.size() < 100000 * scale)
            records += "Rekord " + std::to_string((seed = seed * 1664525u + 1013904223u) >> 20) + " Nowak\n";
        writeFile(dir / "root" / "skan.pdf", scan);
        writeFile(dir / "root" / "TABELA.DBF", records + scan.substr(0, 5000));
        writeFile(dir / "root" / "ZAKUPY.DBF", scan.substr(0, 3000) + records.substr(0, 50000 * scale));
        const fs::path archive = dir / "a.zip";
        ASSERT_EQ(zv::ZIP(archive.string(), (dir / "root/*.*").string()), 3);
        ASSERT_TRUE(zv::verifyArchive(archive, "", 3).isComplete());
        const std::string whole = readFile(archive);
        const auto damaged = [&](std::vector<std::string> names) {
            std::string bytes = whole;
            for (const std::string &name : names) {
                const std::size_t at = bytes.find(name) + name.size() + 1000;
                bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
            }
            writeFile(archive, bytes);
            return zv::verifyArchive(archive);
        };
        for (const char *name : {"skan.pdf", "TABELA.DBF", "ZAKUPY.DBF"}) {
            SCOPED_TRACE(name);
            const ArchiveResult checked = damaged({name});
            EXPECT_FALSE(checked.isComplete());
            EXPECT_NE(checked.status.message().find(name), std::string::npos) << checked.status.toString();
        }
        const ArchiveResult checked = damaged({"ZAKUPY.DBF", "TABELA.DBF"});
        EXPECT_FALSE(checked.isComplete());
        EXPECT_EQ(checked.files, 0);
        EXPECT_NE(checked.status.message().find("TABELA.DBF"), std::string::npos)
            << checked.status.toString();
    }
}

TEST(Archive, FailedPackKeepsTheOldArchiveAndANewPackReplacesItWhole)
{
    TempDir dir;
    makeDataRoot(dir / "root");
    const fs::path archive = dir / "biuro.zip";
    ASSERT_EQ(zv::ZIP(archive.string(), (dir / "root/*.*").string()), 5);
    const std::string before = readFile(archive);

    EXPECT_EQ(zv::ZIP(archive.string(), (dir / "missing/*.*").string()), 0);
    EXPECT_EQ(zv::ZIP(archive.string(), (dir / "empty/*.*").string()), 0);
    fs::create_directories(dir / "empty");
    EXPECT_EQ(zv::ZIP(archive.string(), (dir / "empty/*.*").string()), 0);
    EXPECT_EQ(readFile(archive), before);

    // A write of the new archive that fails (a full disk) is reported, and
    // so is its sync, which runs while the new archive is checked.
    for (const auto &[point, told] :
         {std::pair{zv::os::FaultPoint::Write, ".part.zip: błąd zapisu: błąd odczytu lub zapisu dysku"},
          std::pair{zv::os::FaultPoint::Sync,
                    ".part.zip: nie można utrwalić zapisu na dysku: błąd odczytu lub zapisu dysku"}}) {
        SCOPED_TRACE(told);
        zv::os::failNthOperation(point, 1);
        const ArchiveResult failed = zv::packArchive(archive, (dir / "root/*.*").string());
        zv::os::clearFaults();
        EXPECT_EQ(failed.files, 0);
        EXPECT_TRUE(failed.status.message().ends_with(told)) << failed.status.toString();
        EXPECT_EQ(readFile(archive), before);
    }

    // A removed file does not survive in the replaced archive.
    fs::remove(dir / "root" / "Notatki.txt");
    EXPECT_EQ(zv::ZIP(archive.string(), (dir / "root/*.*").string()), 4);
    EXPECT_EQ(zv::POLICZPLIKIWZIP(archive.string()), 4);
    // No temporary files stay beside it.
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"biuro.zip", "empty", "root"}));
}

TEST(Archive, MaskSelectsFilesAndRecursionIsOptional)
{
    TempDir dir;
    makeDataRoot(dir / "root");
    writeFile(dir / "root" / "FIRMA.NTX", "index");
    EXPECT_EQ(zv::ZIP((dir / "dbf.zip").string(), (dir / "root/*.dbf").string()), 2);
    EXPECT_EQ(zv::ZIP((dir / "top.zip").string(), (dir / "root/*.*").string(), "", /*lRecurse=*/false), 3);
    EXPECT_EQ(zv::POLICZPLIKIWZIP((dir / "nothing.zip").string()), -1);
    // Folder names written on Windows may differ in letter case.
    EXPECT_EQ(zv::ZIP((dir / "case.zip").string(), (dir / "ROOT").string() + "\\*.*"), 6);
    EXPECT_EQ(zv::POLICZPLIKIWZIP((dir / "CASE.ZIP").string()), 6);
}

// Files whose names match a mask to leave out stay out in every sub-folder
// (the lock files beside a data root's settings, say); folders stay in.
TEST(Archive, LeftOutNamesAreNotPacked)
{
    TempDir dir;
    writeFile(dir / "root" / "Opcje.ini", "[Opcje]");
    writeFile(dir / "root" / ".Opcje.ini.lock", "");
    writeFile(dir / "root" / "Sekcje.lck", "");
    writeFile(dir / "root" / "2026" / ".UstawieniaFirmy.ini.lock", "");
    writeFile(dir / "root" / "2026" / "blokada.lock", "dane");
    zv::PackOptions options;
    options.leftOut = {".*.lock", "sekcje.lck"};
    ASSERT_TRUE(zv::packArchive(dir / "a.zip", (dir / "root/*.*").string(), options).isComplete());
    std::vector<std::string> names;
    for (const auto &[name, st] : entriesOf(dir / "a.zip"))
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"2026/", "2026/blokada.lock", "Opcje.ini"}));
}

TEST(Archive, SevenZipWithoutPasswordRoundTrip)
{
    TempDir dir;
    makeDataRoot(dir / "root");
    const fs::path archive = dir / "2025-03.7z";
    ASSERT_EQ(zv::ZIP(archive.string(), (dir / "root/*.*").string()), 5);
    EXPECT_EQ(zv::POLICZPLIKIWZIP(archive.string()), 5);
    ASSERT_EQ(run("7z x -y -o" + quoted(dir / "7z") + " " + quoted(archive)), 0);
    EXPECT_EQ(treeOf(dir / "7z"), treeOf(dir / "root"));
    ArchiveResult result = zv::UNZIP(archive.string(), (dir / "ours").string());
    EXPECT_TRUE(result.isComplete()) << result.status.toString();
    EXPECT_EQ(treeOf(dir / "ours"), treeOf(dir / "root"));
}

TEST(Archive, SevenZipWithPasswordRoundTrip)
{
    TempDir dir;
    makeDataRoot(dir / "root");
    const fs::path archive = dir / "2025-03-14_08-05-09.7z";
    ASSERT_EQ(zv::ZIP(archive.string(), (dir / "root/*.*").string(), "Hasło 7z"), 5);
    // Names are encrypted too: nothing lists without the password.
    EXPECT_NE(run("7z l -p " + quoted(archive) + " </dev/null"), 0);
    ASSERT_EQ(run("7z x -y -p'Hasło 7z' -o" + quoted(dir / "7z") + " " + quoted(archive)), 0);
    EXPECT_EQ(treeOf(dir / "7z"), treeOf(dir / "root"));

    ArchiveResult result = zv::UNZIP(archive.string(), (dir / "ours").string(), "Hasło 7z");
    EXPECT_TRUE(result.isComplete()) << result.status.toString();
    EXPECT_EQ(result.files, 5);
    EXPECT_EQ(treeOf(dir / "ours"), treeOf(dir / "root"));
    EXPECT_FALSE(zv::UNZIP(archive.string(), (dir / "wrong").string(), "zle").isComplete());
    EXPECT_TRUE(zv::verifyArchive(archive, "Hasło 7z", 5).isComplete());
}

TEST(Archive, HostileSevenZipIsRefused)
{
    TempDir dir;
    writeFile(dir / "src" / "evil.txt", "pwned");
    // 7z keeps "../" in stored names when told to (-spf).
    ASSERT_EQ(
        run("cd " + quoted(dir / "src") + " && 7z a -spf " + quoted(dir / "wrogie.7z") + " ../src/evil.txt"),
        0);
    ArchiveResult result = zv::UNZIP((dir / "wrogie.7z").string(), (dir / "cel" / "target").string());
    EXPECT_FALSE(result.isComplete());
    EXPECT_EQ(result.status.message(),
              (dir / "wrogie.7z").string() +
                  ": odrzucono: wpis \"../src/evil.txt\" trafiłby poza folder docelowy");
    EXPECT_TRUE(fs::is_empty(dir / "cel" / "target"));
    EXPECT_FALSE(fs::exists(dir / "cel" / "src"));
}

// A 7z archive that does not open says why as a ZIP archive would, not
// in the 7z program's words.
TEST(Archive, SevenZipFailuresSayWhyInPolish)
{
    TempDir dir;
    makeDataRoot(dir / "root");
    ASSERT_EQ(zv::ZIP((dir / "tajne.7z").string(), (dir / "root/*.*").string(), "Hasło 7z"), 5);
    ASSERT_EQ(zv::ZIP((dir / "jawne.7z").string(), (dir / "root/*.*").string()), 5);
    const std::string bytes = readFile(dir / "jawne.7z");
    writeFile(dir / "krotkie.7z", bytes.substr(0, 100));
    std::string damaged = bytes;
    for (std::size_t at = 40; at < 60; ++at)
        damaged[at] = static_cast<char>(damaged[at] ^ 0x55);
    writeFile(dir / "uszkodzone.7z", damaged);
    writeFile(dir / "tekst.7z", "To nie jest archiwum, tylko zwykły tekst.\n");
    const struct {
        const char *archive;
        const char *password;
        bool unpack; // or check
        const char *reason;
    } cases[] = {
        {"tajne.7z", "zle", true, "nieprawidłowe hasło"},
        {"tajne.7z", "zle", false, "nieprawidłowe hasło"},
        {"tajne.7z", "", true, "archiwum wymaga hasła"},
        {"tekst.7z", "", true, "to nie jest archiwum 7z"},
        {"tekst.7z", "", false, "to nie jest archiwum 7z"},
        {"krotkie.7z", "", false, "archiwum jest uszkodzone (plik kończy się przedwcześnie)"},
        {"uszkodzone.7z", "", false, "archiwum jest uszkodzone (błąd danych skompresowanych)"},
        {"brak.7z", "", false, "plik nie istnieje"},
    };
    for (const auto &c : cases) {
        const fs::path archive = dir / c.archive;
        const ArchiveResult result = c.unpack
                                         ? zv::UNZIP(archive.string(), (dir / "out").string(), c.password)
                                         : zv::verifyArchive(archive, c.password);
        EXPECT_FALSE(result.isComplete()) << c.archive;
        EXPECT_EQ(result.status.message(), archive.string() + ": " + c.reason)
            << c.archive << " " << c.unpack;
    }
}

// A file of several chunks is deflated chunk by chunk into one stream, by
// one thread or by several: both archives are the same bytes, hold the
// data (a large stored document too) and open with unzip and 7z.
TEST(Archive, LargeFilesReadAsOneStreamWhateverTheThreads)
{
    TempDir dir;
    std::string table;
    std::uint32_t x = 7;
    while (table.size() < 2 * zv::ZipDeflatePool::kChunkSize + 17) {
        x = x * 1664525u + 1013904223u;
        table +=
            "Rekord " + std::to_string(x % 5000) + " Wiśniewska Maria   2025" + std::to_string(x % 97) + "\n";
    }
    writeFile(dir / "root" / "KSIEGA.DBF", table);
    writeFile(dir / "root" / "MALY.DBF", "x");
    writeFile(dir / "root" / "PUSTY.DBF", "");
    // A scan over several chunks, stored, between the deflated tables.
    std::string scan(5 * zv::ZipDeflatePool::kChunkSize / 2, '\0');
    for (char &c : scan)
        c = char((x = x * 1664525u + 1013904223u) >> 24);
    writeFile(dir / "root" / "Skany" / "skan.pdf", scan);

    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        zv::PackOptions options;
        options.threads = threads;
        const fs::path archive = dir / (std::to_string(threads) + ".zip");
        ASSERT_TRUE(zv::packArchive(archive, (dir / "root/*.*").string(), options).isComplete());
        const fs::path unzipped = dir / ("unzip-" + std::to_string(threads));
        const fs::path sevenZip = dir / ("7z-" + std::to_string(threads));
        ASSERT_EQ(run("unzip -q " + quoted(archive) + " -d " + quoted(unzipped)), 0);
        ASSERT_EQ(run("7z x -y -o" + quoted(sevenZip) + " " + quoted(archive)), 0);
        EXPECT_EQ(treeOf(unzipped), treeOf(dir / "root"));
        EXPECT_EQ(treeOf(sevenZip), treeOf(dir / "root"));
    }
    EXPECT_EQ(readFile(dir / "1.zip"), readFile(dir / "8.zip"));
}

namespace {

// The archive's bytes with every `from` (a name or a size field) made `to`:
// what another program, or an attacker, could have written.
void patchArchive(const fs::path &archive, const std::string &from, const std::string &to)
{
    std::string bytes = readFile(archive);
    ASSERT_EQ(from.size(), to.size());
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
        bytes.replace(at, from.size(), to);
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

TEST(Archive, EntriesThatWouldLandOnOneFileAreRefused)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> entries;
        std::string patchFrom, patchTo;
        std::string reason;
    };
    const std::vector<Case> cases = {
        // Two entries of one name (libzip writes none such: the second is renamed after).
        {{{"FIRMA.dbf", "stara"}, {"FIRMB.dbf", "nowa"}},
         "FIRMB.dbf",
         "FIRMA.dbf",
         ": odrzucono: wpis \"FIRMA.dbf\" występuje dwukrotnie (bez względu na wielkość liter)"},
        // One name in two letter cases: one file on a disk that ignores case.
        {{{"Tabele/FIRMA.dbf", "stara"}, {"tabele/firma.DBF", "nowa"}},
         "",
         "",
         ": odrzucono: wpis \"tabele/firma.DBF\" występuje dwukrotnie (bez względu na wielkość liter)"},
        // A file where the next entry needs a folder.
        {{{"Tabele", "plik"}, {"Tabele/FIRMA.dbf", "tabela"}},
         "",
         "",
         ": odrzucono: \"tabele\" jest jednocześnie plikiem i folderem"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        const fs::path archive = dir / "podwojne.zip";
        makeZip(archive, c.entries);
        if (!c.patchFrom.empty())
            patchArchive(archive, c.patchFrom, c.patchTo);
        ArchiveResult result = zv::UNZIP(archive.string(), (dir / "cel").string());
        EXPECT_EQ(result.status.kind(), zv::Status::Kind::InvalidArgument) << result.status.toString();
        EXPECT_EQ(result.status.message(), archive.string() + c.reason);
        EXPECT_EQ(result.files, 0);
        EXPECT_TRUE(fs::is_empty(dir / "cel")) << c.entries.front().first;
    }
}

TEST(Archive, AnArchiveThatWouldFillTheDiskIsRefused)
{
    // A small stored entry that declares 3 GB: no real data compress so well.
    TempDir dir;
    const fs::path archive = dir / "bomba.zip";
    const std::string data(1000, 'x');
    int error = 0;
    zip_t *za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    zip_source_t *src = zip_source_buffer(za, data.data(), data.size(), 0);
    const zip_int64_t index = zip_file_add(za, "duzy.dbf", src, 0);
    ASSERT_GE(index, 0);
    zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    ASSERT_EQ(zip_close(za), 0);
    const std::string size1000("\xE8\x03\x00\x00", 4), size3g("\x00\x00\x00\xC0", 4);
    // The compressed size stays 1000; only the unpacked size grows.
    std::string bytes = readFile(archive);
    for (const char *signature : {"PK\x01\x02", "PK\x03\x04"}) {
        const std::size_t header = bytes.find(signature);
        ASSERT_NE(header, std::string::npos);
        const std::size_t field = header + (signature[2] == 1 ? 24 : 22);
        ASSERT_EQ(bytes.substr(field, 4), size1000);
        bytes.replace(field, 4, size3g);
    }
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;

    ArchiveResult result = zv::UNZIP(archive.string(), (dir / "cel").string());
    EXPECT_EQ(result.status.kind(), zv::Status::Kind::InvalidArgument) << result.status.toString();
    EXPECT_NE(result.status.message().find(
                  ": odrzucono: archiwum o rozmiarze 1 MB dałoby po rozpakowaniu 3072 MB, a prawdziwe "
                  "dane nigdy nie kompresują się tak silnie"),
              std::string::npos)
        << result.status.toString();
    EXPECT_TRUE(fs::is_empty(dir / "cel"));
}

TEST(Archive, UnpackingNeedsTheRoomItsDataTake)
{
    TempDir dir;
    writeFile(dir / "a.zip", "archive bytes");
    const auto free = zv::os::freeSpace(dir.path().string());
    ASSERT_TRUE(free.isOk());
    const std::vector<zv::archive::EntryInfo> fits = {{"a.dbf", false, 1000}};
    EXPECT_TRUE(zv::archive::checkBeforeUnpacking(dir / "a.zip", fits, dir / "cel").isOk());
    // An archive large enough (sparse) that its sizes are no bomb's. Twice the free room:
    // other processes may free some between the reading above and the check.
    fs::resize_file(dir / "a.zip", *free / 50 + 1);
    const std::vector<zv::archive::EntryInfo> tooLarge = {{"a.dbf", false, *free}, {"b.dbf", false, *free}};
    const zv::Status refused = zv::archive::checkBeforeUnpacking(dir / "a.zip", tooLarge, dir / "cel");
    EXPECT_EQ(refused.kind(), zv::Status::Kind::IOError);
    EXPECT_NE(refused.message().find(": odrzucono: za mało miejsca na dysku: po rozpakowaniu potrzeba "),
              std::string::npos)
        << refused.toString();
    // Sizes that would wrap around count as too large, not as small.
    const std::vector<zv::archive::EntryInfo> wrapping = {{"a", false, UINT64_MAX}, {"b", false, 2}};
    EXPECT_FALSE(zv::archive::checkBeforeUnpacking(dir / "a.zip", wrapping, dir / "cel").isOk());
}

namespace {

// Archives refused before anything is written: names with control
// characters (shown with "?") and more entries than any data root holds.
struct RefusedArchive {
    const char *what;
    const char *archive; // ".zip" or ".7z"
    std::function<std::vector<std::pair<std::string, std::string>>()> entries;
    std::string reason; // after "<archive>: odrzucono: "
};

std::vector<std::pair<std::string, std::string>> emptyEntries(std::size_t count)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back({"plik" + std::to_string(i), ""});
    return entries;
}

class RefusedArchiveTest : public ::testing::TestWithParam<RefusedArchive> {};

TEST_P(RefusedArchiveTest, NothingIsWritten)
{
    const RefusedArchive &c = GetParam();
    TempDir dir;
    const fs::path archive = dir / (std::string("wrogie") + c.archive);
    const auto entries = c.entries();
    if (std::string(c.archive) == ".zip") {
        makeZip(archive, entries);
    } else {
        for (const auto &[name, content] : entries)
            writeFile(dir / "src" / name, content);
        ASSERT_EQ(run("cd " + quoted(dir / "src") + " && 7z a " + quoted(archive) + " . >/dev/null"), 0);
    }
    std::size_t told = 0;
    ArchiveResult result =
        zv::unpackArchive(archive, dir / "cel", {}, [&told](std::size_t, std::size_t) { ++told; });
    EXPECT_EQ(result.status.kind(), zv::Status::Kind::InvalidArgument) << result.status.toString();
    EXPECT_EQ(result.status.message(), archive.string() + ": odrzucono: " + c.reason);
    EXPECT_EQ(result.files, 0);
    EXPECT_EQ(told, 0u) << "no progress before the checks";
    EXPECT_TRUE(!fs::exists(dir / "cel") || fs::is_empty(dir / "cel"));
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, RefusedArchiveTest,
    ::testing::Values(
        RefusedArchive{"ZIP name with a line break and a terminal escape", ".zip",
                       [] {
                           return std::vector<std::pair<std::string, std::string>>{
                               {"dobry.txt", "ok"}, {"a\nb\r\x1b[31m.txt", "x"}};
                       },
                       "nazwa wpisu \"a?b??[31m.txt\" zawiera znaki sterujące"},
        RefusedArchive{"ZIP name with a delete character", ".zip",
                       [] {
                           return std::vector<std::pair<std::string, std::string>>{{"Tabele/x\x7F.dbf", "x"}};
                       },
                       "nazwa wpisu \"Tabele/x?.dbf\" zawiera znaki sterujące"},
        RefusedArchive{"ZIP of more entries than any data root holds", ".zip",
                       [] { return emptyEntries(zv::archive::kMaxEntries + 1); },
                       "archiwum ma 100001 wpisów, a dane firmy nigdy nie mają ich więcej niż 100000"}),
    [](const auto &info) {
        std::string name;
        for (const char *p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Unpacking tells its progress: nothing done, then each entry written.
TEST(Archive, UnpackingTellsItsProgressEntryByEntry)
{
    TempDir dir;
    const fs::path archive = dir / "dane.zip";
    makeZip(archive, {{"Tabele/", ""}, {"Tabele/FIRMA.dbf", "a"}, {"2025/EWID.dbf", "b"}});
    std::vector<std::pair<std::size_t, std::size_t>> told;
    ArchiveResult result =
        zv::unpackArchive(archive, dir / "cel", {}, [&told](std::size_t done, std::size_t total) {
            told.push_back({done, total});
        });
    ASSERT_TRUE(result.isComplete()) << result.status.toString();
    const std::vector<std::pair<std::size_t, std::size_t>> expected = {{0, 3}, {1, 3}, {2, 3}, {3, 3}};
    EXPECT_EQ(told, expected);
}

} // namespace
