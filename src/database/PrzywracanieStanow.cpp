#include "database/PrzywracanieStanow.h"

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Dictionary.h"
#include "platform/libs/core/Network.h"
#include "platform/libs/warehouse/FunkcjeMagazynu.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OknoPostepu.h"

namespace zv {
namespace {

constexpr const char *kOption = "Przywracanie stanów magazynowych na podstawie dokumentów";
constexpr const char *kDokument = "FROM OBROTYD WHERE ROK={1} AND SYMBOL={2} AND MIESIAC={3} AND NUMER={4}";
constexpr const char *kPozycje = "FROM OBROTYT WHERE ROK={1} AND SYMBOL={2} AND MIESIAC={3} AND NUMER={4}";

Table &current()
{
    return *tablePool().table();
}

std::vector<Value> keyValues(const KluczDokumentu &k)
{
    return {Value(k.rok), Value(k.symbol), Value(k.miesiac), Value(k.numer)};
}

bool sameKey(const KluczDokumentu &a, const KluczDokumentu &b)
{
    return a.rok == b.rok && a.symbol == b.symbol && a.miesiac == b.miesiac && a.numer == b.numer;
}

// The price of the position an issue correction corrects: the position at
// the same place in the corrected document as this one has in its own.
// The walk never steps back past its own first record.
std::optional<Decimal> correctedPrice(ENUMERATORREKORDOW &positions, uint32_t firstRecord)
{
    Table &t = current();
    const uint32_t here = t.recno();
    KluczDokumentu key = kluczBiezacegoRekordu();
    int ordinal = 0;
    while (sameKey(kluczBiezacegoRekordu(), key)) {
        ++ordinal;
        if (t.recno() == firstRecord || !positions.Poprzedni())
            break;
    }
    (void)t.goTo(here);

    const int area = tablePool().current();
    if (XQL(kDokument, keyValues(key))) {
        const Table &header = current();
        key = KluczDokumentu{static_cast<int>(numberField(header, "KROK").toInteger()),
                             textField(header, "KSYMBOL"),
                             static_cast<int>(numberField(header, "KMIESIAC").toInteger()),
                             static_cast<int>(numberField(header, "KNUMER").toInteger())};
        key.symbol.resize(3, ' ');
    }
    XQLCLOSE();
    std::optional<Decimal> price;
    if (XQL(kPozycje, keyValues(key))) {
        bool present = true;
        for (int i = 1; i < ordinal && present; ++i)
            present = XQLNEXT();
        if (present && sameKey(kluczBiezacegoRekordu(), key))
            price = numberField(current(), "CENA_WAZ");
    }
    XQLCLOSE();
    tablePool().select(area);
    return price;
}

// True when the current record, read afresh under its lock, already holds
// exactly the bytes writing `value` into the numeric field would store, so
// a rerun over restored data leaves the file untouched. Anything a write
// could refuse (read-only table, a number too wide) is left to the write.
bool holds(const Table &t, std::string_view name, const Decimal &value)
{
    const int field = t.fieldIndex(name);
    if (field < 0 || t.isReadOnly() || t.eof())
        return false;
    const FieldDef &f = t.fields()[size_t(field)];
    if (f.type != FieldType::Numeric && f.type != FieldType::Float)
        return false;
    const std::string text = value.toString(f.decimals);
    const std::string_view stored = t.raw(field);
    if (text.size() > stored.size())
        return false;
    const size_t pad = stored.size() - text.size();
    return stored.substr(0, pad).find_first_not_of(' ') == std::string_view::npos &&
           stored.substr(pad) == text;
}

struct Running {
    Decimal q, v;
};

void replay(const std::string &magazyn, const std::string &index, Running &r)
{
    ENUMERATORREKORDOW positions("OBROTYT", 2);
    positions.SQL = XQLPARSE("SELECT * FROM OBROTYT WHERE MAGAZYN={1} AND [INDEX]={2} ORDER BY DATA_DOK ASC",
                             {Value(magazyn), Value(index)});
    positions.Seek = FunkcjeMagazynu::kluczTowaru(magazyn, index);
    if (!positions.Otworz())
        return;
    const Decimal hundred(100), one(1);
    uint32_t firstRecord = 0;
    while (positions.Nastepny()) {
        Table &t = current();
        if (firstRecord == 0)
            firstRecord = t.recno();
        std::string symbol = textField(t, "SYMBOL");
        symbol.resize(3, ' ');
        const Decimal ilosc = numberField(t, "ILOSC"), cena = numberField(t, "CENA");
        if (rodzajDokumentu(symbol, kPrzyjecia)) {
            r.v += ilosc * cena * (one - numberField(t, "RABAT") / hundred);
            r.q += ilosc;
        } else if (rodzajDokumentu(symbol, kProdukcja)) {
            r.v += ilosc * cena;
            r.q += ilosc;
        } else if (rodzajDokumentu(symbol, kWydania)) {
            PRZYWRACANIESTANOWMAGAZYNOWYCHREPLACE(magazyn, index,
                                                  r.q.isZero() ? r.v : ZAOKRAGLIJ(r.v / r.q, 4));
            r.v -= ilosc * numberField(current(), "CENA_WAZ");
            r.q -= ilosc;
        } else if (rodzajDokumentu(symbol, kKorektaWydania)) {
            if (std::optional<Decimal> price = correctedPrice(positions, firstRecord))
                PRZYWRACANIESTANOWMAGAZYNOWYCHREPLACE(magazyn, index, *price);
            if (!ilosc.isZero()) {
                r.v -= ilosc * numberField(current(), "CENA_WAZ");
                r.q -= ilosc;
            }
        } else if (rodzajDokumentu(symbol, kKorektaPrzyjecia)) {
            const Decimal rabat = one - numberField(t, "RABAT_RZ") / hundred;
            if (!ilosc.isZero()) {
                r.v += ilosc * cena * rabat;
                r.q += ilosc;
            } else {
                r.v += (numberField(t, "CENA_RZ") - cena) * rabat * numberField(t, "ILOSC_RZ");
            }
        } else if (rodzajDokumentu(symbol, kFaktury)) {
            PRZYWRACANIESTANOWMAGAZYNOWYCHREPLACE(magazyn, index, Decimal());
        }
        if (ZAOKRAGLIJ(r.q, 4).isZero())
            r = Running{};
    }
    positions.Zamknij();
}

} // namespace

void PRZYWRACANIESTANOWMAGAZYNOWYCHREPLACE(const std::string &magazyn, const std::string &index,
                                           const Decimal &x, std::optional<Decimal> n)
{
    FORCERECLOCK();
    try {
        Table &t = current();
        if (n ? holds(t, "STAN", *n) && holds(t, "CENA_WAZ", n->isZero() ? Decimal() : ZAOKRAGLIJ(x / *n, 4))
              : holds(t, "CENA_WAZ", x)) {
            // Already restored: the write would put back the same bytes.
        } else if (n) {
            Status s = t.set("STAN", Value(*n));
            if (s)
                s = t.set("CENA_WAZ", Value(n->isZero() ? Decimal() : ZAOKRAGLIJ(x / *n, 4)));
            if (!s)
                throw RuntimeError(s.message());
        } else if (Status s = t.set("CENA_WAZ", Value(x)); !s) {
            throw RuntimeError(s.message());
        }
    } catch (const std::exception &error) {
        NIEPOWODZENIE("Wystąpił problem w trakcie aktualizowania stanu dla pozycji " + text::trim(magazyn) +
                      " " + text::trim(index) +
                      ". Wartość stanów magazynowych lub ceny ważonej może być nieprawidłowa.");
        Diagnostyka::instance()->raportujBlad(error);
    }
    RECUNLOCK();
}

bool PRZYWRACANIESTANOWMAGAZYNOWYCH()
{
    const bool network = SIEC().wersjaSieciowa;
    if (network && !KONTROLAUZYTKOWNIKOW().dostep(std::string("Otworzenie okna \"") + kOption + "\"")) {
        NIEPOWODZENIE(std::string("Nie posiadasz wystarczających uprawnień aby skorzystać z opcji:\r") +
                      kOption);
        return false;
    }
    if (!Pytanie(
            "Zamierzasz przywrócić stany magazynowe na podstawie wystawionych dokumentów magazynowych. "
            "Przed kontynuowaniem zalecane jest wykonanie kopii bezpieczeństwa. Z opcji tej zalecane jest "
            "korzystać jedynie w przypadku uszkodzenia kartoteki towarów.\r\n"
            "Czy jesteś pewien, że chcesz teraz przywrócić stany magazynowe?"))
        return false;
    if (network && !SEKCJASIECIOWA::wejdz(kOption, true))
        return false;

    // The positions are opened once per stock item.
    RecoveryCheckedOnce oncePerTable;
    TablePool::KeepTablesOpen keptOpen(tablePool());
    const int goods = OTWORZZBIOR("TOWAR");
    if (goods < 0) {
        if (network)
            SEKCJASIECIOWA::opusc(kOption);
        NIEPOWODZENIE("Nie można otworzyć kartoteki towarów: " + tablePool().lastError().message());
        return false;
    }
    Table &towary = *tablePool().table(goods);
    auto progress = gui().open<OknoPostepu>(static_cast<int>(towary.recordCount()), kOption);
    if (progress)
        progress->show();
    (void)towary.goTop();
    while (!towary.eof()) {
        tablePool().select(goods);
        Running running;
        if (const Value stock = towary.get("TOWAR"); stock.isLogical() && stock.asLogical()) {
            const std::string magazyn = textField(towary, "MAGAZYN"), index = textField(towary, "INDEX");
            replay(magazyn, index, running);
            tablePool().select(goods);
            PRZYWRACANIESTANOWMAGAZYNOWYCHREPLACE(magazyn, index, running.v, running.q);
        }
        (void)towary.skip();
        if (progress)
            progress->zrob();
    }
    ZAMKNIJZBIOR();
    if (progress)
        progress->destroy();
    if (network)
        SEKCJASIECIOWA::opusc(kOption);
    Powiadomienie(
        "Zmiany zostały dokonane. Sprawdź poprawność stanów magazynowych. Ceny ważone mogą odbiegać od "
        "wyznaczanych cen ważonych ze względu na kolejność wprowadzania dokumentów.");
    return true;
}

void registerStockRestorationPublicNames(PublicNames &names)
{
    names.addFunction("PRZYWRACANIESTANOWMAGAZYNOWYCH",
                      [](const Args &) { return Value(PRZYWRACANIESTANOWMAGAZYNOWYCH()); });
    names.addFunction("PRZYWRACANIESTANOWMAGAZYNOWYCHREPLACE", [](const Args &a) {
        const auto textArg = [&a](std::size_t i) {
            return i < a.size() && a[i].isText() ? a[i].asText() : std::string();
        };
        const Decimal x = a.size() > 2 && a[2].isNumber() ? a[2].asNumber() : Decimal();
        std::optional<Decimal> n;
        if (a.size() > 3 && a[3].isNumber())
            n = a[3].asNumber();
        PRZYWRACANIESTANOWMAGAZYNOWYCHREPLACE(textArg(0), textArg(1), x, n);
        return Value();
    });
}

} // namespace zv
