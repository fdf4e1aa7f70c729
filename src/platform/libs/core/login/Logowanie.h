// LOGOWANIE(): the login of the network edition. Its window asks for the
// user name, the password and the server share, and checks them against the
// list of users on that share (Uzytkownicy.h). The start goes on from the
// state it leaves: after a login the user, the share (the data root is
// "<share>/Dane/") and the user's rights; when the user gives up, the
// network flag off.
#pragma once

#include <string>

namespace zv {

class Logowanie {
public:
    static Logowanie &instance();

    std::string uzytkownik; // the logged-in user, empty when nobody is
    std::string cSerwer;    // the server share holding the data root

    // The login window; returns once the user has logged in or given up.
    void oknoLogowania();
    // Checks the name and the password against the list of users of the
    // share (the program folder's without one) and logs the user in. The
    // message for the user when it refused, empty after a login.
    std::string zaloguj(const std::string &nazwa, const std::string &haslo, const std::string &serwer);
    void wyloguj();

    // Where this computer remembers the last user and share: the settings
    // store "Ustawienia", section "Logowanie", keys "Uzytkownik" and
    // "Serwer" (never the password).
    static constexpr const char *kSekcja = "Logowanie";
};

inline Logowanie &LOGOWANIE()
{
    return Logowanie::instance();
}

} // namespace zv
