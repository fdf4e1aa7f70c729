#include "platform/libs/core/Network.h"

#include "platform/runtime/Session.h"

#include "platform/services/ProtectedSecret.h"
#include "platform/services/Ustawienia.h"
#include "platform/ui/UserRights.h"

#include <algorithm>

namespace zv {

Siec &Siec::instance()
{
    return session().component<Siec>();
}

KontrolaUzytkownikow &KontrolaUzytkownikow::instance()
{
    return session().component<KontrolaUzytkownikow>();
}

bool KontrolaUzytkownikow::dostep(const std::string &operation) const
{
    if (!Siec::instance().wersjaSieciowa || m_administrator)
        return true;
    return m_refused.count(operation) == 0;
}

void KontrolaUzytkownikow::ustaw(const Uzytkownik &user)
{
    m_administrator = user.administrator;
    m_refused = user.odmowy;
    // The window bases below ask their rights through this control.
    handInRightCheck([](const std::string &operation) { return instance().dostep(operation); });
}

void KontrolaUzytkownikow::zakoncz()
{
    *this = KontrolaUzytkownikow();
}

namespace {

constexpr const char *kSecurityStore = "Ustawienia";
constexpr const char *kSecuritySection = "Archiwum";
constexpr const char *kPasswordKey = "Haslo";

} // namespace

PoziomZabezpieczen &PoziomZabezpieczen::instance()
{
    return session().component<PoziomZabezpieczen>();
}

void PoziomZabezpieczen::inicjalizacja()
{
    PoziomZabezpieczen &level = instance();
    level = PoziomZabezpieczen();
    const std::string stored = USTAWIENIA::ini(kSecurityStore).get(kSecuritySection, kPasswordKey);
    if (stored.empty())
        return;
    level.poziom = "ZIP";
    Result<std::string> password = revealSecret(stored);
    if (password && !password.value().empty())
        level.haslo = std::move(password.value());
    else
        level.hasloNieczytelne = true;
}

void PoziomZabezpieczen::deinicjalizacja()
{
    PoziomZabezpieczen &level = instance();
    std::fill(level.haslo.begin(), level.haslo.end(), '\0');
    level = PoziomZabezpieczen();
}

Status PoziomZabezpieczen::ustawHaslo(std::string_view haslo)
{
    Result<std::string> stored = protectSecret(haslo);
    if (!stored)
        return stored.status();
    SettingsStore store = USTAWIENIA::ini(kSecurityStore);
    store.update(kSecuritySection, kPasswordKey, stored.value());
    if (Status saved = store.save(); !saved)
        return saved;
    PoziomZabezpieczen &level = instance();
    level.poziom = haslo.empty() ? "" : "ZIP";
    level.haslo = std::string(haslo);
    level.hasloNieczytelne = false;
    return Status::ok();
}

bool PoziomZabezpieczen::hasloUstawione()
{
    return !USTAWIENIA::ini(kSecurityStore).get(kSecuritySection, kPasswordKey).empty();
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
    KontrolaUzytkownikow::instance() = KontrolaUzytkownikow();
    PoziomZabezpieczen::instance() = PoziomZabezpieczen();
    handInRightCheck({});
}

} // namespace zv
