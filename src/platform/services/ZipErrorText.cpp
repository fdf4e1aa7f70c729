#include "platform/services/ZipErrorText.h"

#include "platform/os/SystemErrorText.h"

namespace zv::archive {

namespace {

struct ZipErrorEntry {
    int code;
    const char *text;
    bool systemCall; // the library keeps an errno with it
};

// Every code the library defines; the texts say what went wrong with the
// archive, not what the library was doing.
constexpr ZipErrorEntry kZipErrors[] = {
    {ZIP_ER_OK, "brak błędu", false},
    {ZIP_ER_MULTIDISK, "archiwa podzielone na części nie są obsługiwane", false},
    {ZIP_ER_RENAME, "nie można zmienić nazwy pliku tymczasowego", true},
    {ZIP_ER_CLOSE, "nie można zamknąć archiwum", true},
    {ZIP_ER_SEEK, "błąd przesuwania w pliku", true},
    {ZIP_ER_READ, "nie można odczytać pliku", true},
    {ZIP_ER_WRITE, "nie można zapisać pliku", true},
    {ZIP_ER_CRC, "archiwum jest uszkodzone (błąd sumy kontrolnej)", false},
    {ZIP_ER_ZIPCLOSED, "archiwum zostało już zamknięte", false},
    {ZIP_ER_NOENT, "plik nie istnieje", false},
    {ZIP_ER_EXISTS, "plik już istnieje", false},
    {ZIP_ER_OPEN, "nie można otworzyć pliku", true},
    {ZIP_ER_TMPOPEN, "nie można utworzyć pliku tymczasowego", true},
    {ZIP_ER_ZLIB, "archiwum jest uszkodzone (błąd danych skompresowanych)", false},
    {ZIP_ER_MEMORY, "brak pamięci", false},
    {ZIP_ER_CHANGED, "plik w archiwum został zmieniony", false},
    {ZIP_ER_COMPNOTSUPP, "nieobsługiwana metoda kompresji", false},
    {ZIP_ER_EOF, "archiwum jest uszkodzone (plik kończy się przedwcześnie)", false},
    {ZIP_ER_INVAL, "nieprawidłowy argument", false},
    {ZIP_ER_NOZIP, "to nie jest archiwum ZIP", false},
    {ZIP_ER_INTERNAL, "błąd wewnętrzny obsługi archiwów ZIP", false},
    {ZIP_ER_INCONS, "archiwum jest uszkodzone (niespójna struktura archiwum)", false},
    {ZIP_ER_REMOVE, "nie można usunąć pliku", true},
    {ZIP_ER_DELETED, "plik w archiwum został usunięty", false},
    {ZIP_ER_ENCRNOTSUPP, "nieobsługiwana metoda szyfrowania", false},
    {ZIP_ER_RDONLY, "archiwum jest tylko do odczytu", false},
    {ZIP_ER_NOPASSWD, "archiwum wymaga hasła", false},
    {ZIP_ER_WRONGPASSWD, "nieprawidłowe hasło", false},
    {ZIP_ER_OPNOTSUPP, "nieobsługiwana operacja", false},
    {ZIP_ER_INUSE, "zasób jest nadal w użyciu", false},
    {ZIP_ER_TELL, "błąd ustalania położenia w pliku", true},
    {ZIP_ER_COMPRESSED_DATA, "archiwum jest uszkodzone (nieprawidłowe dane skompresowane)", false},
    {ZIP_ER_CANCELLED, "operacja została przerwana", false},
};

const ZipErrorEntry *findZipError(int code)
{
    for (const ZipErrorEntry &entry : kZipErrors)
        if (entry.code == code)
            return &entry;
    return nullptr;
}

} // namespace

std::string zipErrorText(int zipCode, int systemCode)
{
    const ZipErrorEntry *entry = findZipError(zipCode);
    if (!entry)
        return "nieznany błąd archiwum ZIP (kod " + std::to_string(zipCode) + ")";
    std::string text = entry->text;
    if (entry->systemCall && systemCode != 0)
        text += " (" + os::systemErrorText(systemCode) + ")";
    return text;
}

std::string zipErrorText(const zip_error_t *error)
{
    // The system part is an errno only for the codes that say so (a zlib
    // code otherwise).
    const int zipCode = zip_error_code_zip(error);
    const int systemCode = zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
    return zipErrorText(zipCode, systemCode);
}

std::string zipErrorText(zip_t *za)
{
    return zipErrorText(zip_get_error(za));
}

} // namespace zv::archive
