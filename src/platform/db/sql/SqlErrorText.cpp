#include "platform/db/sql/SqlErrorText.h"

namespace zv {

std::string sqlClientFailureText(SqlClientFailure failure)
{
    switch (failure) {
    case SqlClientFailure::CannotConnect:
        return "nie można połączyć się z serwerem SQL (sprawdź nazwę serwera i port oraz czy serwer jest "
               "uruchomiony)";
    case SqlClientFailure::TimedOut: return "serwer SQL nie odpowiada (upłynął limit czasu)";
    case SqlClientFailure::NoPassword:
        return "serwer SQL wymaga hasła, a w ustawieniach SQL nie podano hasła";
    case SqlClientFailure::ConnectionLost: return "połączenie z serwerem SQL zostało przerwane";
    case SqlClientFailure::StatementFailed: return "nie udało się wysłać polecenia do serwera SQL";
    case SqlClientFailure::OutOfMemory: return "brak pamięci";
    }
    return "błąd połączenia z serwerem SQL";
}

std::string sqlStateText(std::string_view sqlState, std::string_view serverMessage)
{
    // Exact codes first, then the classes (the first two characters).
    static constexpr struct {
        std::string_view code;
        const char *text;
    } kTexts[] = {
        {"28P01", "serwer SQL odrzucił nazwę użytkownika lub hasło"},
        {"28000", "serwer SQL nie zezwala temu użytkownikowi na połączenie z tego komputera"},
        {"3D000", "na serwerze SQL nie ma bazy danych o podanej nazwie"},
        {"42501", "użytkownik nie ma na serwerze SQL uprawnień do tej operacji"},
        {"23505", "na serwerze SQL jest już wiersz o takim samym kluczu"},
        {"22001", "tekst jest za długi dla kolumny na serwerze SQL"},
        {"53100", "brak miejsca na dysku serwera SQL"},
        {"53200", "brak pamięci na serwerze SQL"},
        {"53300", "serwer SQL nie przyjmuje więcej połączeń (zbyt wiele połączeń)"},
        {"57P03", "serwer SQL jest właśnie uruchamiany lub zatrzymywany; spróbuj ponownie za chwilę"},
        {"57P01", "serwer SQL zakończył połączenie"},
        {"57P02", "serwer SQL zakończył połączenie"},
        {"57014", "serwer SQL przerwał wykonywanie polecenia"},
        {"40001", "inny użytkownik zmieniał w tym samym czasie te dane na serwerze SQL; spróbuj ponownie"},
        {"40P01", "inny użytkownik zmieniał w tym samym czasie te dane na serwerze SQL; spróbuj ponownie"},
        {"55P03", "dane na serwerze SQL są zablokowane przez innego użytkownika; spróbuj ponownie za chwilę"},
        {"25006", "serwer SQL pozwala tylko na odczyt danych"},
        {"08", "połączenie z serwerem SQL nie powiodło się lub zostało przerwane"},
        {"22", "serwer SQL nie przyjął jednej z wartości"},
        {"23", "serwer SQL nie przyjął danych niezgodnych z ograniczeniami tabeli"},
    };
    for (const auto &t : kTexts)
        if (sqlState == t.code)
            return t.text;
    for (const auto &t : kTexts)
        if (t.code.size() == 2 && sqlState.size() == 5 && sqlState.substr(0, 2) == t.code)
            return t.text;
    std::string text = sqlState.empty() ? std::string("serwer SQL zgłosił błąd")
                                        : "serwer SQL zgłosił błąd o kodzie " + std::string(sqlState);
    if (!serverMessage.empty())
        text += " (" + std::string(serverMessage) + ")";
    return text;
}

} // namespace zv
