#include "platform/services/ZipErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

using zv::archive::zipErrorText;

namespace {

// The library's codes with their system part as the user reads them: the
// errno only after the codes of a failed system call, an unknown code or
// errno with its number.
TEST(ZipErrorText, CodesAndSystemErrorsReadInPolish)
{
    const struct {
        int zipCode;
        int systemCode;
        const char *expected;
    } cases[] = {
        {ZIP_ER_NOZIP, 0, "to nie jest archiwum ZIP"},
        {ZIP_ER_WRONGPASSWD, 0, "nieprawidłowe hasło"},
        {ZIP_ER_NOPASSWD, 0, "archiwum wymaga hasła"},
        {ZIP_ER_CRC, 0, "archiwum jest uszkodzone (błąd sumy kontrolnej)"},
        {ZIP_ER_INCONS, 0, "archiwum jest uszkodzone (niespójna struktura archiwum)"},
        {ZIP_ER_EOF, 0, "archiwum jest uszkodzone (plik kończy się przedwcześnie)"},
        {ZIP_ER_READ, 0, "nie można odczytać pliku"},
        {ZIP_ER_READ, EIO, "nie można odczytać pliku (błąd odczytu lub zapisu dysku)"},
        {ZIP_ER_WRITE, ENOSPC, "nie można zapisać pliku (brak miejsca na dysku)"},
        {ZIP_ER_OPEN, EACCES, "nie można otworzyć pliku (brak uprawnień do pliku)"},
        {ZIP_ER_OPEN, ENOENT, "nie można otworzyć pliku (plik nie istnieje)"},
        {ZIP_ER_TMPOPEN, EROFS, "nie można utworzyć pliku tymczasowego (dysk jest tylko do odczytu)"},
        {ZIP_ER_READ, 12345, "nie można odczytać pliku (błąd systemu nr 12345)"},
        // A zlib code or a stray number beside a code without a system call is not told.
        {ZIP_ER_ZLIB, -3, "archiwum jest uszkodzone (błąd danych skompresowanych)"},
        {ZIP_ER_CRC, EIO, "archiwum jest uszkodzone (błąd sumy kontrolnej)"},
        {99, 0, "nieznany błąd archiwum ZIP (kod 99)"},
        {-1, EIO, "nieznany błąd archiwum ZIP (kod -1)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zipErrorText(c.zipCode, c.systemCode), c.expected) << c.zipCode << " " << c.systemCode;
}

// Every code the library defines has a text of its own, none of them the
// library's English string or the general one for unknown codes.
TEST(ZipErrorText, EveryLibraryCodeHasItsOwnText)
{
    for (int code = ZIP_ER_OK; code <= ZIP_ER_CANCELLED; ++code) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string english = zip_error_strerror(&error);
        zip_error_fini(&error);
        const std::string text = zipErrorText(code);
        EXPECT_EQ(text.find("(kod"), std::string::npos) << code << ": " << text;
        EXPECT_EQ(text.find(english), std::string::npos) << code << ": " << text;
    }
}

// An error the library filled in: its system part is an errno only where
// the library says so.
TEST(ZipErrorText, LibraryErrorsKeepTheirSystemPart)
{
    const struct {
        int zipCode;
        int systemCode;
        const char *expected;
    } cases[] = {
        {ZIP_ER_WRITE, ENOSPC, "nie można zapisać pliku (brak miejsca na dysku)"},
        {ZIP_ER_READ, EIO, "nie można odczytać pliku (błąd odczytu lub zapisu dysku)"},
        {ZIP_ER_ZLIB, -3, "archiwum jest uszkodzone (błąd danych skompresowanych)"},
        {ZIP_ER_WRONGPASSWD, 0, "nieprawidłowe hasło"},
    };
    for (const auto &c : cases) {
        zip_error_t error;
        zip_error_init(&error);
        zip_error_set(&error, c.zipCode, c.systemCode);
        EXPECT_EQ(zipErrorText(&error), c.expected) << c.zipCode;
        zip_error_fini(&error);
    }
}

} // namespace
