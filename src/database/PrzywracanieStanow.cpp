#include "database/PrzywracanieStanow.h"

#include "database/DocumentQueries.h"
#include "database/ItemPositions.h"
#include "platform/db/QueryWalk.h"
#include "platform/db/SekcjaSieciowa.h"
#include "platform/db/Table.h"
#include "platform/db/TableWalk.h"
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

using document_queries::current;
using document_queries::keyValues;
using document_queries::kNaglowek;
using document_queries::kPozycje;

constexpr const char *kOption = "Przywracanie stanów magazynowych na podstawie dokumentów";
bool sameKey(const KluczDokumentu &a, const KluczDokumentu &b)
{
    return a.rok == b.rok && a.symbol == b.symbol && a.miesiac == b.miesiac && a.numer == b.numer;
}

void reportFailedWrite(const std::string &magazyn, const std::string &index, const std::exception &error)
{
    NIEPOWODZENIE("Wystąpił problem w trakcie aktualizowania stanu dla pozycji " + text::trim(magazyn) + " " +
                  text::trim(index) +
                  ". Wartość stanów magazynowych lub ceny ważonej może być nieprawidłowa.");
    Diagnostyka::instance()->raportujBlad(error);
}

// True when `stored`, the bytes of a numeric field, are exactly what
// writing `value` into it would store, so a rerun over restored data
// leaves the file untouched. Anything a write could refuse (a number too
// wide) is left to the write.
bool holds(const FieldDef &f, std::string_view stored, const Decimal &value)
{
    if (f.type != FieldType::Numeric && f.type != FieldType::Float)
        return false;
    const std::string text = value.toString(f.decimals);
    if (text.size() > stored.size())
        return false;
    const size_t pad = stored.size() - text.size();
    return stored.substr(0, pad).find_first_not_of(' ') == std::string_view::npos &&
           stored.substr(pad) == text;
}

// The same for a field of the current record.
bool holds(const Table &t, std::string_view name, const Decimal &value)
{
    const int field = t.fieldIndex(name);
    return field >= 0 && !t.isReadOnly() && !t.eof() && holds(t.fields()[size_t(field)], t.raw(field), value);
}

bool holdsStock(const Table &t, const Decimal &x, const Decimal &n)
{
    return holds(t, "STAN", n) && holds(t, "CENA_WAZ", n.isZero() ? Decimal() : ZAOKRAGLIJ(x / n, 4));
}

struct Running {
    Decimal q, v;
};

using Position = ItemPositions::Position;

// One run's replay: every position read once, in file order, then each
// item's positions replayed in index order in memory. Only a position
// whose price changes is visited again, under its lock, to be written.
class Replay {
public:
    explicit Replay(int area) : m_area(area) {}

    Status load() { return m_positions.load(table(), kItemOrder); }
    // The item's running quantity and value after its last position; a
    // position that cannot be read stops the replay.
    Result<Running> item(const std::string &magazyn, const std::string &index);

private:
    // The positions' second order: one item's positions by document date.
    static constexpr int kItemOrder = 2;

    Table &table() { return *tablePool().table(m_area); }
    // Writes `price` as the position's CENA_WAZ unless it holds it already;
    // what the position holds afterwards.
    const Decimal &writePrice(uint32_t n, Position &p, const Decimal &price);
    // The price of the position an issue correction corrects: the position
    // at the same place in the corrected document as this one has in its own.
    Result<std::optional<Decimal>> correctedPrice(std::span<const uint32_t> item, size_t at);

    int m_area;
    ItemPositions m_positions;
    std::string m_magazyn, m_index;
};

Result<Running> Replay::item(const std::string &magazyn, const std::string &index)
{
    m_magazyn = magazyn;
    m_index = index;
    const Decimal hundred(100), one(1);
    Running r;
    const std::span<const uint32_t> positions =
        m_positions.beginningWith(FunkcjeMagazynu::kluczTowaru(magazyn, index));
    for (size_t at = 0; at < positions.size(); ++at) {
        Result<Position> read = m_positions.position(positions[at], table());
        if (!read)
            return read.status();
        Position &p = *read;
        const std::string &symbol = p.document.symbol;
        if (rodzajDokumentu(symbol, kPrzyjecia)) {
            // Most receipts carry no discount: no division for them.
            r.v += p.ilosc * p.cena * (p.rabat.isZero() ? one : one - p.rabat / hundred);
            r.q += p.ilosc;
        } else if (rodzajDokumentu(symbol, kProdukcja)) {
            r.v += p.ilosc * p.cena;
            r.q += p.ilosc;
        } else if (rodzajDokumentu(symbol, kWydania)) {
            r.v -= p.ilosc * writePrice(positions[at], p, r.q.isZero() ? r.v : ZAOKRAGLIJ(r.v / r.q, 4));
            r.q -= p.ilosc;
        } else if (rodzajDokumentu(symbol, kKorektaWydania)) {
            Result<std::optional<Decimal>> price = correctedPrice(positions, at);
            if (!price)
                return price.status();
            if (*price)
                writePrice(positions[at], p, **price);
            if (!p.ilosc.isZero()) {
                r.v -= p.ilosc * p.cenaWaz;
                r.q -= p.ilosc;
            }
        } else if (rodzajDokumentu(symbol, kKorektaPrzyjecia)) {
            const Decimal rabat = one - p.rabatRz / hundred;
            if (!p.ilosc.isZero()) {
                r.v += p.ilosc * p.cena * rabat;
                r.q += p.ilosc;
            } else {
                r.v += (p.cenaRz - p.cena) * rabat * p.iloscRz;
            }
        } else if (rodzajDokumentu(symbol, kFaktury)) {
            writePrice(positions[at], p, Decimal());
        }
        if (ZAOKRAGLIJ(r.q, 4).isZero())
            r = Running{};
    }
    return r;
}

const Decimal &Replay::writePrice(uint32_t n, Position &p, const Decimal &price)
{
    Table &t = table();
    const int field = t.fieldIndex("CENA_WAZ");
    if (field >= 0 && !t.isReadOnly() && holds(t.fields()[size_t(field)], p.storedCenaWaz, price))
        return p.cenaWaz;
    const int area = tablePool().current();
    tablePool().select(m_area);
    // The writer's forced lock, taken as the record is made current: it is
    // read once, as the lock found it, and the writer's lock is its own again.
    if (Status s = t.goToLocked(p.recno, Table::forceWait()); !s) {
        reportFailedWrite(m_magazyn, m_index, RuntimeError(s.message()));
    } else {
        PRZYWRACANIESTANOWMAGAZYNOWYCHREPLACE(m_magazyn, m_index, price);
        p.cenaWaz = numberField(t, "CENA_WAZ");
        m_positions.changed(n);
    }
    tablePool().select(area);
    return p.cenaWaz;
}

Result<std::optional<Decimal>> Replay::correctedPrice(std::span<const uint32_t> item, size_t at)
{
    // Its place among the positions of its own document just before it.
    Result<Position> here = m_positions.position(item[at], table());
    if (!here)
        return here.status();
    KluczDokumentu key = here->document;
    int ordinal = 1;
    for (; size_t(ordinal) <= at; ++ordinal) {
        Result<Position> before = m_positions.position(item[at - size_t(ordinal)], table());
        if (!before)
            return before.status();
        if (!sameKey(before->document, key))
            break;
    }

    const int area = tablePool().current();
    Status read = walkQuery(kNaglowek, keyValues(key), [&key] {
        const Table &header = current();
        key = KluczDokumentu{static_cast<int>(numberField(header, "KROK").toInteger()),
                             textField(header, "KSYMBOL"),
                             static_cast<int>(numberField(header, "KMIESIAC").toInteger()),
                             static_cast<int>(numberField(header, "KNUMER").toInteger())};
        key.symbol.resize(3, ' ');
        return false;
    });
    // The position of the same place in the corrected document.
    std::optional<Decimal> price;
    if (read) {
        int row = 0;
        read = walkQuery(kPozycje, keyValues(key), [&] {
            if (++row < ordinal)
                return true;
            if (sameKey(kluczBiezacegoRekordu(), key))
                price = numberField(current(), "CENA_WAZ");
            return false;
        });
    }
    tablePool().select(area);
    if (!read)
        return read;
    return price;
}

// A table the run writes, held under its file lock in a run of rewrites
// when the lock is granted at once: no other workstation writes it
// meanwhile, so a written record needs no lock of its own nor a read after
// one, the records are read and written a block at a time, and they are
// synced once at the end. When a workstation holds one of its records, the
// run locks record by record as before.
class HeldForWrites {
public:
    explicit HeldForWrites(Table &table) : m_table(table), m_held(table.beginRewriteRun().isOk()) {}
    HeldForWrites(const HeldForWrites &) = delete;
    HeldForWrites &operator=(const HeldForWrites &) = delete;

    // The written records synced, then the file let go.
    [[nodiscard]] Status release()
    {
        if (!m_held)
            return Status::ok();
        m_held = false;
        return m_table.endRewriteRun();
    }

private:
    Table &m_table;
    bool m_held;
};

} // namespace

void PRZYWRACANIESTANOWMAGAZYNOWYCHREPLACE(const std::string &magazyn, const std::string &index,
                                           const Decimal &x, std::optional<Decimal> n)
{
    bool failed = false;
    try {
        // A lock another workstation keeps is reported like a failed write:
        // the run goes on with the next item.
        FORCERECLOCK();
        Table &t = current();
        if (n ? holdsStock(t, x, *n) : holds(t, "CENA_WAZ", x)) {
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
        reportFailedWrite(magazyn, index, error);
        failed = true;
    }
    try {
        RECUNLOCK(); // writes the record out
    } catch (const std::exception &error) {
        if (!failed)
            reportFailedWrite(magazyn, index, error);
    }
}

bool PRZYWRACANIESTANOWMAGAZYNOWYCH()
{
    const bool network = SIEC().wersjaSieciowa;
    if (network && !KONTROLAUZYTKOWNIKOW().dostep(std::string("Otworzenie okna \"") + kOption + "\"")) {
        NIEPOWODZENIE(std::string("Nie posiadasz wystarczających uprawnień aby skorzystać z opcji:\r") +
                      kOption);
        return false;
    }
    if (!PYTANIEDOMYSLNIENIE(
            "Zamierzasz przywrócić stany magazynowe na podstawie wystawionych dokumentów magazynowych. "
            "Przed kontynuowaniem zalecane jest wykonanie kopii bezpieczeństwa. Z opcji tej zalecane jest "
            "korzystać jedynie w przypadku uszkodzenia kartoteki towarów.\r\n"
            "Czy jesteś pewien, że chcesz teraz przywrócić stany magazynowe?"))
        return false;
    if (network && !SEKCJASIECIOWA::wejdz(kOption, true))
        return false;

    const auto leaveSection = [network] {
        if (network)
            SEKCJASIECIOWA::opusc(kOption);
    };
    RecoveryCheckedOnce oncePerTable;
    TablePool::KeepTablesOpen keptOpen(tablePool());
    const int goods = OTWORZZBIOR("TOWAR");
    if (goods < 0) {
        leaveSection();
        NIEPOWODZENIE("Nie można otworzyć kartoteki towarów: " + tablePool().lastError().message());
        return false;
    }
    // Every position is read before the first item is written: a table that
    // cannot be read leaves the stocks as they are rather than zeroed.
    const Result<int> positions = tablePool().open("OBROTYT");
    std::optional<Replay> replay;
    Status loaded = positions.status();
    if (positions.isOk())
        loaded = replay.emplace(*positions).load();
    if (!loaded) {
        if (positions.isOk())
            loaded = keepFirst(std::move(loaded), tablePool().close(*positions));
        tablePool().select(goods);
        ZAMKNIJZBIOR();
        leaveSection();
        NIEPOWODZENIE("Nie można odczytać dokumentów magazynowych: " + loaded.message());
        return false;
    }

    Table &towary = *tablePool().table(goods);
    HeldForWrites pricesHeld(*tablePool().table(*positions)), stocksHeld(towary);
    auto progress = gui().open<OknoPostepu>(static_cast<int>(towary.recordCount()), kOption);
    if (progress)
        progress->show();
    Status walked = walkTable(towary, [&]() -> Status {
        tablePool().select(goods);
        if (const Value stock = towary.get("TOWAR"); stock.isLogical() && stock.asLogical()) {
            const std::string magazyn = textField(towary, "MAGAZYN"), index = textField(towary, "INDEX");
            const Result<Running> running = replay->item(magazyn, index);
            tablePool().select(goods);
            if (!running)
                return running.status();
            // The record as the walk read it already holds the stock: no lock needed.
            if (!holdsStock(towary, running->v, running->q))
                PRZYWRACANIESTANOWMAGAZYNOWYCHREPLACE(magazyn, index, running->v, running->q);
        }
        if (progress)
            progress->zrob();
        return Status::ok();
    });
    walked = keepFirst(std::move(walked), pricesHeld.release());
    walked = keepFirst(std::move(walked), stocksHeld.release());
    if (Status closed = tablePool().close(*positions); walked && !closed)
        walked = closed;
    tablePool().select(goods);
    ZAMKNIJZBIOR();
    if (progress)
        progress->destroy();
    leaveSection();
    if (!walked) {
        NIEPOWODZENIE("Przywracanie stanów magazynowych zostało przerwane: " + walked.message());
        return false;
    }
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
