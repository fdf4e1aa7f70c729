#include "platform/libs/core/Network.h"

namespace zv {

Siec &Siec::instance()
{
    static Siec s;
    return s;
}

Logowanie &Logowanie::instance()
{
    static Logowanie l;
    return l;
}

void Logowanie::oknoLogowania()
{
    if (loginWindow)
        loginWindow(*this);
}

void Logowanie::wyloguj()
{
    uzytkownik.clear();
}

KontrolaUzytkownikow &KontrolaUzytkownikow::instance()
{
    static KontrolaUzytkownikow k;
    return k;
}

bool KontrolaUzytkownikow::dostep(const std::string &operation) const
{
    if (!Siec::instance().wersjaSieciowa)
        return true;
    return refused.count(operation) == 0;
}

void resetNetworkServices()
{
    Siec::instance() = Siec();
    Logowanie::instance() = Logowanie();
    KontrolaUzytkownikow::instance() = KontrolaUzytkownikow();
}

} // namespace zv
