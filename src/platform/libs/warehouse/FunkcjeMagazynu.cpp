#include "platform/libs/warehouse/FunkcjeMagazynu.h"

#include "platform/db/QueryWalk.h"
#include "platform/db/Table.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"

#include <cstdio>

namespace zv {
namespace {

constexpr const char *kPozycjeDokumentu =
    "FROM OBROTYT WHERE ROK={1} AND SYMBOL={2} AND MIESIAC={3} AND NUMER={4}";

std::string padded(std::string symbol)
{
    symbol.resize(3, ' ');
    return symbol;
}

int globalInteger(const char *name, int fallback)
{
    const Value *v = globals().find(name);
    return v && v->isNumber() ? static_cast<int>(v->asNumber().toInteger()) : fallback;
}

bool globalLogical(const char *name, bool fallback)
{
    const Value *v = globals().find(name);
    return v && v->isLogical() ? v->asLogical() : fallback;
}

std::vector<Value> keyValues(const KluczDokumentu &k)
{
    return {Value(k.rok), Value(padded(k.symbol)), Value(k.miesiac), Value(k.numer)};
}

} // namespace

KluczDokumentu kluczBiezacegoRekordu()
{
    KluczDokumentu k;
    Table *t = tablePool().table();
    if (!t)
        return k;
    k.rok = static_cast<int>(numberField(*t, "ROK").toInteger());
    k.symbol = padded(textField(*t, "SYMBOL"));
    k.miesiac = static_cast<int>(numberField(*t, "MIESIAC").toInteger());
    k.numer = static_cast<int>(numberField(*t, "NUMER").toInteger());
    return k;
}

std::string FunkcjeMagazynu::pelenNumer(const KluczDokumentu &k)
{
    char text[48];
    std::snprintf(text, sizeof text, "%s %d/%02d/%04d", text::trimRight(k.symbol).c_str(), k.numer, k.miesiac,
                  k.rok);
    return text;
}

std::string FunkcjeMagazynu::numerDokumentu()
{
    return pelenNumer(kluczBiezacegoRekordu());
}

Result<std::pair<Decimal, Decimal>> FunkcjeMagazynu::wartoscDokumentuNettoIBrutto(const KluczDokumentu &klucz,
                                                                                  bool cenaBrutto)
{
    const int decimals = globalInteger("MagazynIMPP", 4);
    const bool vat = globalLogical("WVat", true);
    const Decimal rate = vat ? Decimal::fromUnits(123, 2) : Decimal(1);
    Decimal net, gross;
    const Status read = walkQuery(kPozycjeDokumentu, keyValues(klucz), [&] {
        const Table &t = *tablePool().table();
        const Decimal discount = Decimal(1) - numberField(t, "RABAT") / Decimal(100);
        const Decimal value =
            ZAOKRAGLIJ(numberField(t, "ILOSC") * numberField(t, "CENA") * discount, decimals);
        if (cenaBrutto) {
            gross += value;
            net += ZAOKRAGLIJ(value / rate, decimals);
        } else {
            net += value;
            gross += ZAOKRAGLIJ(value * rate, decimals);
        }
    });
    if (!read)
        return read;
    return std::pair{net, gross};
}

std::string FunkcjeMagazynu::kluczTowaru(const std::string &magazyn, const std::string &index)
{
    // Widths in characters, as the fields hold them (a Polish letter is one).
    return text::padRight(magazyn, 10) + text::padRight(index, 20);
}

RaportObrotowSkrocony::RaportObrotowSkrocony(std::string magazyn, std::string index)
    : m_magazyn(std::move(magazyn)), m_index(std::move(index))
{}

Result<Decimal> RaportObrotowSkrocony::stan() const
{
    Decimal quantity;
    ENUMERATORREKORDOW positions("OBROTYT", 2);
    positions.Seek = FunkcjeMagazynu::kluczTowaru(m_magazyn, m_index);
    if (Status opened = positions.Otworz(); !opened)
        return opened;
    for (;;) {
        const QueryStep step = positions.Nastepny();
        if (step.failed())
            return keepFirst(step.status(), positions.Zamknij());
        if (!step.found())
            break;
        const Table &t = *tablePool().table();
        const Value symbolValue = t.get("SYMBOL");
        const std::string symbol = symbolValue.isText() ? padded(symbolValue.asText()) : std::string();
        if (const std::optional<Decimal> change = zmiana(symbol, numberField(t, "ILOSC")))
            quantity += *change;
    }
    if (Status closed = positions.Zamknij(); !closed)
        return closed;
    return quantity;
}

std::optional<Decimal> RaportObrotowSkrocony::zmiana(const std::string &symbol, const Decimal &ilosc)
{
    if (rodzajDokumentu(symbol, kPrzyjecia) || rodzajDokumentu(symbol, kProdukcja) ||
        rodzajDokumentu(symbol, kKorektaPrzyjecia))
        return ilosc;
    if (rodzajDokumentu(symbol, kWydania) || rodzajDokumentu(symbol, kKorektaWydania))
        return -ilosc;
    return std::nullopt;
}

} // namespace zv
