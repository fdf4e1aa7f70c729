#include "database/WartosciZPozycji.h"

#include "platform/db/QueryText.h"
#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/TableWalk.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"

#include <array>
#include <cstring>

namespace zv {
namespace {

constexpr const char *kTabelaPozycji = "OBROTYT";

// As wartoscDokumentuNettoIBrutto reads the settings.
int cenaDecimals()
{
    const Value *v = globals().find("MagazynIMPP");
    return v && v->isNumber() ? static_cast<int>(v->asNumber().toInteger()) : 4;
}

bool platnikVat()
{
    const Value *v = globals().find("WVat");
    return v && v->isLogical() ? v->asLogical() : true;
}

bool liczbowe(FieldType type)
{
    return type == FieldType::Numeric || type == FieldType::Float || type == FieldType::Integer ||
           type == FieldType::Currency || type == FieldType::Binary;
}

// A number field as numberField reads it.
Decimal liczba(const Table &t, int field)
{
    return t.isNull(field) ? Decimal() : t.number(field).value_or(Decimal());
}

} // namespace

std::string WartosciZPozycji::klucz(long long rok, const std::string &symbol, long long miesiac,
                                    long long numer)
{
    std::string key(3 * sizeof(long long), '\0');
    std::memcpy(key.data(), &rok, sizeof rok);
    std::memcpy(key.data() + sizeof rok, &miesiac, sizeof miesiac);
    std::memcpy(key.data() + 2 * sizeof rok, &numer, sizeof numer);
    key += text::trimRight(symbol); // a query compares texts without their padding blanks
    return key;
}

std::optional<std::pair<Decimal, Decimal>> WartosciZPozycji::wartosci(const KluczDokumentu &k,
                                                                      bool cenaBrutto)
{
    if (!m_perYear) {
        auto location = tablePool().resolve(kTabelaPozycji);
        m_perYear = location && location->perYear;
    }
    // The folder a query with ROK={1} opens.
    const int rokFolderu = *m_perYear ? folderYear(Value(k.rok)) : 0;
    const Ustawienia ustawienia{rokFolderu, cenaDecimals(), platnikVat()};
    auto at = m_przebiegi.find(ustawienia);
    if (at == m_przebiegi.end())
        at = m_przebiegi
                 .emplace(ustawienia, przejdz(rokFolderu, std::get<1>(ustawienia), std::get<2>(ustawienia)))
                 .first;
    const Przebieg &przebieg = at->second;
    if (!przebieg.udany)
        return std::nullopt;
    const auto found = przebieg.dokumenty.find(klucz(k.rok, k.symbol, k.miesiac, k.numer));
    if (found == przebieg.dokumenty.end())
        return std::pair{Decimal(), Decimal()}; // no positions: nothing summed
    const Sumy &s = found->second;
    return cenaBrutto ? std::pair{s.nettoZBrutto, s.bruttoZBrutto} : std::pair{s.nettoZNetto, s.bruttoZNetto};
}

// Opens the positions as a query opens them and adds every visible record
// up under its document's key, as the query's loop adds up its records.
WartosciZPozycji::Przebieg WartosciZPozycji::przejdz(int rokFolderu, int decimals, bool vat) const
{
    Przebieg out;
    TablePool &pool = tablePool();
    const int previous = pool.current();
    const Result<int> area = pool.open(kTabelaPozycji, rokFolderu);
    if (!area) {
        pool.select(previous);
        return out;
    }
    Table &t = *pool.table(*area);
    const int rokField = t.fieldIndex("ROK"), symbolField = t.fieldIndex("SYMBOL"),
              miesiacField = t.fieldIndex("MIESIAC"), numerField = t.fieldIndex("NUMER");
    const std::array<int, 3> amounts = {t.fieldIndex("ILOSC"), t.fieldIndex("CENA"), t.fieldIndex("RABAT")};
    const auto typeOf = [&t](int field) { return t.fields()[std::size_t(field)].type; };
    bool usable = symbolField >= 0 && miesiacField >= 0 && numerField >= 0 && (rokField >= 0 || *m_perYear) &&
                  typeOf(symbolField) == FieldType::Character && liczbowe(typeOf(miesiacField)) &&
                  liczbowe(typeOf(numerField)) && (rokField < 0 || liczbowe(typeOf(rokField)));
    for (int field : amounts)
        usable = usable && field >= 0 && liczbowe(typeOf(field));
    const Decimal rate = vat ? Decimal::fromUnits(123, 2) : Decimal(1);
    std::string symbol;
    const auto whole = [&t, &usable](int field) -> long long {
        const std::optional<long long> n = liczba(t, field).asWhole();
        usable = usable && n.has_value(); // a fraction no whole-number key would match
        return n.value_or(0);
    };
    const Status walked = !usable ? Status::ok() : walkTable(t, [&] {
        if (!t.showDeleted() && t.isDeleted())
            return true;
        if (t.isNull(symbolField)) {
            usable = false;
            return false;
        }
        t.getText(symbolField, symbol);
        const long long rok = rokField >= 0 ? whole(rokField) : rokFolderu;
        const std::string key = klucz(rok, symbol, whole(miesiacField), whole(numerField));
        if (!usable)
            return false;
        const Decimal discount = Decimal(1) - liczba(t, amounts[2]) / Decimal(100);
        const Decimal value = ZAOKRAGLIJ(liczba(t, amounts[0]) * liczba(t, amounts[1]) * discount, decimals);
        Sumy &s = out.dokumenty[key];
        s.nettoZNetto += value;
        s.bruttoZNetto += ZAOKRAGLIJ(value * rate, decimals);
        s.bruttoZBrutto += value;
        s.nettoZBrutto += ZAOKRAGLIJ(value / rate, decimals);
        return true;
    });
    out.udany = usable && walked.isOk();
    if (Status closed = pool.close(*area); !closed)
        out.udany = false;
    pool.select(previous);
    if (!out.udany)
        out.dokumenty.clear();
    return out;
}

} // namespace zv
