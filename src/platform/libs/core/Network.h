// The network edition's services: the network flag, the user rights and the
// other process-wide services the start and the exit call (the login and its
// window are in core/login). Outside the network edition the flag is off and
// every right is granted. Each service is the session's.
#pragma once

#include "platform/libs/core/Uzytkownicy.h"
#include "platform/os/Status.h"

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

// KONTROLAUZYTKOWNIKOW(): the rights of the user logged in to the network
// edition, asked with an operation text such as `Otworzenie okna "Firma"`.
// Outside the network edition every right is granted; in it, every right
// but those refused to the user (an administrator holds all).
class KontrolaUzytkownikow {
public:
    static KontrolaUzytkownikow &instance();
    bool dostep(const std::string &operation) const;
    // The rights of the user who has just logged in.
    void ustaw(const Uzytkownik &user);
    // Nobody's rights any more (at exit).
    void zakoncz();

private:
    bool m_administrator = false;
    std::set<std::string> m_refused;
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
