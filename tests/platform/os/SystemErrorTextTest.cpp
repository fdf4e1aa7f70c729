#include "platform/os/SystemErrorText.h"

#include "platform/os/ErrnoStatus.h"
#include "platform/os/FaultInjection.h"
#include "platform/os/File.h"
#include "platform/os/FileSystem.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace zv::os {
namespace {

using zv::testing::TempFolder;

TEST(SystemErrorText, CausesAUserMeetsReadInPolish)
{
    const struct {
        int errnoValue;
        const char *expected;
    } cases[] = {
        {ENOSPC, "brak miejsca na dysku"},
        {EDQUOT, "przekroczony limit miejsca na dysku"},
        {EACCES, "brak uprawnień do pliku"},
        {EPERM, "brak uprawnień do pliku"},
        {ENOENT, "plik nie istnieje"},
        {ENOTDIR, "część ścieżki nie jest folderem"},
        {EIO, "błąd odczytu lub zapisu dysku"},
        {EROFS, "dysk jest tylko do odczytu"},
        {EBUSY, "plik jest używany przez inny program"},
        {ENOTEMPTY, "folder nie jest pusty"},
        {EXDEV, "nie można przenieść pliku na inny dysk"},
        {ESTALE, "utracono połączenie z dyskiem sieciowym"},
        // Any other with its number, never the system's English.
        {0, "błąd systemu nr 0"},
        {12345, "błąd systemu nr 12345"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(systemErrorText(c.errnoValue), c.expected) << c.errnoValue;
}

// The path first, then what could not be done, then the reason; the kind
// is the one callers test.
TEST(SystemErrorText, FailedCallsKeepThePathFirstAndTheirKind)
{
    const struct {
        int errnoValue;
        const char *expected;
        Status::Kind kind;
    } cases[] = {
        {ENOENT, "/dane/FIRMA.DBF: nie można otworzyć pliku: plik nie istnieje", Status::Kind::NotFound},
        {EBUSY, "/dane/FIRMA.DBF: nie można otworzyć pliku: plik jest używany przez inny program",
         Status::Kind::Busy},
        {ENOSPC, "/dane/FIRMA.DBF: nie można otworzyć pliku: brak miejsca na dysku", Status::Kind::IOError},
        {EINVAL, "/dane/FIRMA.DBF: nie można otworzyć pliku: nieprawidłowy argument",
         Status::Kind::InvalidArgument},
    };
    for (const auto &c : cases) {
        const Status s = errnoStatus("/dane/FIRMA.DBF", "nie można otworzyć pliku", c.errnoValue);
        EXPECT_EQ(s.message(), c.expected);
        EXPECT_EQ(s.kind(), c.kind) << c.expected;
    }
}

// What the file layer reports when the disk refuses, as the user reads it.
TEST(SystemErrorText, FileLayerFailuresReadInPolish)
{
    TempFolder tmp;
    ASSERT_TRUE(replaceFileAtomically(tmp / "plik.txt", "x").isOk());
    ASSERT_TRUE(makeFolder(tmp / "pelny").isOk());
    ASSERT_TRUE(replaceFileAtomically(tmp / "pelny/a.txt", "x").isOk());
    const struct {
        const char *name;
        std::function<Status()> call;
        std::string expected;
    } cases[] = {
        {"missing file", [&] { return File::open(tmp / "brak.dbf", OpenMode::Read).status(); },
         tmp / "brak.dbf: nie można otworzyć pliku: plik nie istnieje"},
        {"a folder opened as a file", [&] { return File::open(tmp / "pelny", OpenMode::Read).status(); },
         tmp / "pelny: nie można otworzyć pliku: wskazana ścieżka jest folderem"},
        {"folder under a file", [&] { return makeFolder(tmp / "plik.txt/nowy"); },
         tmp / "plik.txt/nowy: nie można utworzyć folderu: część ścieżki nie jest folderem"},
        {"folder not empty", [&] { return removeFolder(tmp / "pelny"); },
         tmp / "pelny: nie można usunąć folderu: folder nie jest pusty"},
        {"missing file removed", [&] { return removeFile(tmp / "brak.txt"); },
         tmp / "brak.txt: nie można usunąć pliku: plik nie istnieje"},
        {"failed write",
         [&] {
             Result<File> file = File::open(tmp / "plik.txt", OpenMode::ReadWrite);
             if (!file)
                 return file.status();
             failNthOperation(FaultPoint::Write, 1);
             const Status s = file->writeAt(0, "nowe", 4);
             clearFaults();
             return s;
         },
         tmp / "plik.txt: błąd zapisu: błąd odczytu lub zapisu dysku"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Status s = c.call();
        EXPECT_EQ(s.message(), c.expected);
    }
}

} // namespace
} // namespace zv::os
