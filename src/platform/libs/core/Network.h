// The network edition's services: the network flag, the login, the user
// rights and the other process-wide services the start and the exit call.
// Outside the network edition the flag is off, nobody is logged in and every
// right is granted. Each service is the session's.
#pragma once

#include <functional>
#include <set>
#include <string>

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
struct PoziomZabezpieczen {
    static void inicjalizacja() {}
    static void deinicjalizacja() {}
};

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
