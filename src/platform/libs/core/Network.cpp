#include "platform/libs/core/Network.h"

#include "platform/runtime/Session.h"

namespace zv {

Siec &Siec::instance()
{
    return session().component<Siec>();
}

Logowanie &Logowanie::instance()
{
    return session().component<Logowanie>();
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
    return session().component<KontrolaUzytkownikow>();
}

bool KontrolaUzytkownikow::dostep(const std::string &operation) const
{
    if (!Siec::instance().wersjaSieciowa)
        return true;
    return refused.count(operation) == 0;
}

Kolory &KOLORY()
{
    return session().component<Kolory>();
}

SkrotyKlawiszowe &SKROTYKLAWISZOWE()
{
    return session().component<SkrotyKlawiszowe>();
}

UstawieniaOkna &USTAWIENIAOKNA()
{
    return session().component<UstawieniaOkna>();
}

void resetNetworkServices()
{
    Siec::instance() = Siec();
    Logowanie::instance() = Logowanie();
    KontrolaUzytkownikow::instance() = KontrolaUzytkownikow();
}

} // namespace zv
