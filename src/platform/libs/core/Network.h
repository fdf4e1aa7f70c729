// The network edition's services: the network flag, the login, the user
// rights and the other process-wide services the start and the exit call.
// Outside the network edition the flag is off, nobody is logged in and every
// right is granted. Each service is the session's.
#pragma once

#include "platform/os/Status.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace zv {

// SIEC(): the network object; `wersjaSieciowa` is true in the network edition.
class Siec {
public:
    static Siec &instance();
    bool wersjaSieciowa = false;
};
inline Siec &SIEC()
{
    return Siec::instance();
}

// LOGOWANIE(): the network login. The login window leaves the network flag
// and the server share as it finds them; without a server share the data
// root stays the program folder's.
class Logowanie {
public:
    static Logowanie &instance();
    std::string uzytkownik; // the logged-in user, empty when nobody is
    std::string cSerwer;    // the server share holding the data root
    // The login window; what it decides is the state it leaves.
    std::function<void(Logowanie &)> loginWindow;
    void oknoLogowania();
    void wyloguj();
};
inline Logowanie &LOGOWANIE()
{
    return Logowanie::instance();
}

// KONTROLAUZYTKOWNIKOW(): user rights, asked with an operation text such as
// `Otworzenie okna "Firma"`. Every right is granted unless refused.
class KontrolaUzytkownikow {
public:
    static KontrolaUzytkownikow &instance();
    bool dostep(const std::string &operation) const;
    void zakoncz() {}
    // Operations the current user may not do (set by the rights store; tests
    // refuse rights here).
    std::set<std::string> refused;
};
inline KontrolaUzytkownikow &KONTROLAUZYTKOWNIKOW()
{
    return KontrolaUzytkownikow::instance();
}

// Services with a start and an end the exit procedure calls.
struct UstawieniaSerwera {
    static void zakoncz() {}
};

// POZIOMZABEZPIECZEN(): the security level of the archives. With `poziom`
// "ZIP" every archive is made with the password `haslo`. The password is
// kept in the "Ustawienia" store, section "Archiwum", key "Haslo", only in
// its protected form (see platform/services/ProtectedSecret.h), and is in
// clear in memory only between inicjalizacja and deinicjalizacja.
class PoziomZabezpieczen {
public:
    static PoziomZabezpieczen &instance();
    std::string poziom; // "ZIP" or "" (no password)
    std::string haslo;  // the password, "" without one
    // A password is stored but this user's key does not open it (another
    // user's or another computer's settings): `poziom` is "ZIP" and `haslo`
    // empty. Archive code must not make an unprotected archive then.
    bool hasloNieczytelne = false;

    // Reads the level and the password from the store.
    static void inicjalizacja();
    // Forgets the password.
    static void deinicjalizacja();
    // Stores a new password protected and makes it the level's; "" removes
    // the password. Nothing changes when it cannot be stored.
    static Status ustawHaslo(std::string_view haslo);
    // True when the store holds a password.
    static bool hasloUstawione();
};
inline PoziomZabezpieczen &POZIOMZABEZPIECZEN()
{
    return PoziomZabezpieczen::instance();
}

// Everything above back to its state at program start.
void resetNetworkServices();

// KOLORY(): the colour scheme; its base colour comes from the command line.
struct Kolory {
    long long podstawowy = 0;
};
Kolory &KOLORY();

// SKROTYKLAWISZOWE(): whether the keyboard-shortcut service takes keys.
struct SkrotyKlawiszowe {
    bool wlaczone = false;
};
SkrotyKlawiszowe &SKROTYKLAWISZOWE();

// USTAWIENIAOKNA(): the windows' stored sizes and places, written at exit.
struct UstawieniaOkna {
    void zakoncz() {}
};
UstawieniaOkna &USTAWIENIAOKNA();

} // namespace zv
