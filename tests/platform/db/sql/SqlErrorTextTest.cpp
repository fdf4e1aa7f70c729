#include "platform/db/sql/SqlErrorText.h"

#include <gtest/gtest.h>

namespace {

using zv::SqlClientFailure;
using zv::sqlClientFailureText;
using zv::sqlStateText;

// The server's codes a user meets, in words; a code of a class the texts
// name reads as its class; any other with its code and the server's words.
TEST(SqlErrorText, ServerCodesReadInPolish)
{
    const struct {
        const char *code;
        const char *serverMessage;
        const char *expected;
    } cases[] = {
        {"28P01", "password authentication failed for user \"zv\"",
         "serwer SQL odrzucił nazwę użytkownika lub hasło"},
        {"28000", "no pg_hba.conf entry for host",
         "serwer SQL nie zezwala temu użytkownikowi na połączenie z "
         "tego komputera"},
        {"3D000", "database \"zv\" does not exist", "na serwerze SQL nie ma bazy danych o podanej nazwie"},
        {"42501", "permission denied for table firma",
         "użytkownik nie ma na serwerze SQL uprawnień do tej operacji"},
        {"23505", "duplicate key value violates unique constraint",
         "na serwerze SQL jest już wiersz o takim samym kluczu"},
        {"22001", "value too long", "tekst jest za długi dla kolumny na serwerze SQL"},
        {"53100", "could not extend file", "brak miejsca na dysku serwera SQL"},
        {"53300", "too many clients already",
         "serwer SQL nie przyjmuje więcej połączeń (zbyt wiele połączeń)"},
        {"57P03", "the database system is starting up",
         "serwer SQL jest właśnie uruchamiany lub zatrzymywany; spróbuj ponownie za chwilę"},
        {"57P01", "terminating connection due to administrator command", "serwer SQL zakończył połączenie"},
        {"40P01", "deadlock detected",
         "inny użytkownik zmieniał w tym samym czasie te dane na serwerze SQL; spróbuj ponownie"},
        {"55P03", "could not obtain lock",
         "dane na serwerze SQL są zablokowane przez innego użytkownika; spróbuj ponownie za chwilę"},
        // By class.
        {"08006", "connection failure", "połączenie z serwerem SQL nie powiodło się lub zostało przerwane"},
        {"08P01", "", "połączenie z serwerem SQL nie powiodło się lub zostało przerwane"},
        {"22P02", "invalid input syntax for type numeric: \"x\"", "serwer SQL nie przyjął jednej z wartości"},
        {"23503", "violates foreign key constraint",
         "serwer SQL nie przyjął danych niezgodnych z ograniczeniami tabeli"},
        // Any other: the code, and the server's own words where it gave them.
        {"P0001", "odmowa", "serwer SQL zgłosił błąd o kodzie P0001 (odmowa)"},
        {"42P01", "relation \"stvat\" does not exist",
         "serwer SQL zgłosił błąd o kodzie 42P01 (relation \"stvat\" does not exist)"},
        {"XX000", "", "serwer SQL zgłosił błąd o kodzie XX000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sqlStateText(c.code, c.serverMessage), c.expected) << c.code;
}

TEST(SqlErrorText, FailuresWithoutAServerCodeReadInPolish)
{
    const struct {
        SqlClientFailure failure;
        const char *expected;
    } cases[] = {
        {SqlClientFailure::CannotConnect, "nie można połączyć się z serwerem SQL (sprawdź nazwę serwera i "
                                          "port oraz czy serwer jest uruchomiony)"},
        {SqlClientFailure::TimedOut, "serwer SQL nie odpowiada (upłynął limit czasu)"},
        {SqlClientFailure::NoPassword, "serwer SQL wymaga hasła, a w ustawieniach SQL nie podano hasła"},
        {SqlClientFailure::ConnectionLost, "połączenie z serwerem SQL zostało przerwane"},
        {SqlClientFailure::StatementFailed, "nie udało się wysłać polecenia do serwera SQL"},
        {SqlClientFailure::OutOfMemory, "brak pamięci"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sqlClientFailureText(c.failure), c.expected) << static_cast<int>(c.failure);
}

} // namespace
