#include "platform/libs/core/Poczta.h"

#include "platform/runtime/Globals.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/Smtp.h"

namespace zv {
namespace {

std::optional<UstawieniaPoczty> &wMocy()
{
    static std::optional<UstawieniaPoczty> settings;
    return settings;
}

Value opcja(std::string_view name)
{
    const Value *o = globals().find("Opcje");
    return o && o->isObject() ? o->asObject()->get(name) : Value();
}

std::string tekst(std::string_view name)
{
    const Value v = opcja(name);
    return v.isText() ? text::trim(v.asText()) : std::string();
}

} // namespace

bool UstawieniaPoczty::skonfigurowane() const
{
    return !text::isBlank(cSerwer) && !text::isBlank(cNadawca);
}

UstawieniaPoczty ustawieniaPocztyZOpcji()
{
    UstawieniaPoczty u;
    u.cSerwer = tekst("cPocztaSerwer");
    const Value port = opcja("nPocztaPort");
    if (port.isNumber() && port.asNumber().toInteger() > 0 && port.asNumber().toInteger() < 65536)
        u.nPort = static_cast<int>(port.asNumber().toInteger());
    const Value tls = opcja("lPocztaTLS");
    u.lTLS = !tls.isLogical() || tls.asLogical();
    u.cUzytkownik = tekst("cPocztaUzytkownik");
    // The password member answers masked; the options give it to the
    // program itself through their "HASLO" message.
    const Value *o = globals().find("Opcje");
    const Value haslo = o && o->isObject() && o->asObject()->respondsTo("HASLO")
                            ? o->asObject()->send("HASLO", {Value("cPocztaHaslo")})
                            : Value();
    u.cHaslo = haslo.isText() ? haslo.asText() : std::string();
    u.cNadawca = tekst("cPocztaNadawca");
    const Value podpis = opcja("cPocztaPodpis");
    u.cPodpis = podpis.isText() ? podpis.asText() : std::string();
    return u;
}

UstawieniaPoczty ustawieniaPoczty()
{
    return wMocy() ? *wMocy() : ustawieniaPocztyZOpcji();
}

std::optional<UstawieniaPoczty> ustawUstawieniaPoczty(std::optional<UstawieniaPoczty> ustawienia)
{
    std::swap(wMocy(), ustawienia);
    return ustawienia;
}

std::optional<UstawieniaPoczty> pocztaBiura()
{
    return std::nullopt;
}

RezultatWysylki wyslijMail(const Mail &mail, std::string &blad)
{
    const UstawieniaPoczty u = ustawieniaPoczty();
    if (!u.skonfigurowane()) {
        blad = "Nie skonfigurowano konta pocztowego.";
        return RezultatWysylki::NieskonfigurowaneKontoPocztowe;
    }
    SmtpAccount account{u.cSerwer, u.nPort, u.lTLS, u.cUzytkownik, u.cHaslo, u.cNadawca};
    SmtpMessage message{mail.cAdresDo, mail.cAdresDoOpis, mail.cTemat, mail.cTresc, mail.zalaczniki};
    if (Status sent = sendSmtp(account, message); !sent) {
        blad = sent.message();
        return RezultatWysylki::Blad;
    }
    return RezultatWysylki::Wyslany;
}

} // namespace zv
