#include "platform/libs/basics/FunkcjeKsiegowe.h"

#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/TableWalk.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Session.h"

#include <vector>

namespace zv {

Date dataPowrotuNaPKPiR()
{
    const Value *firma = globals().find("oFirma");
    if (!firma || !firma->isObject() || !firma->asObject())
        return {};
    const Value back = firma->asObject()->get("powrotNaPKPiR");
    return back.isLogical() && back.asLogical() ? Date::fromYmd(2022, 7, 1) : Date();
}

namespace {

// The revenue columns: the book's, then the register's nine rates.
constexpr const char *kKolumnyPrzychodu[] = {"SPRZEDAZ", "POZ_PRZYCH", "RYCZALT1", "RYCZALT2",
                                             "RYCZALT3", "RYCZALT4",   "RYCZALT5", "RYCZALT6",
                                             "RYCZALT7", "RYCZALT8",   "RYCZALT9"};

Result<Decimal> sumaPrzychodow(Table &t)
{
    std::vector<int> pola;
    for (const char *nazwa : kKolumnyPrzychodu) {
        const int pole = t.fieldIndex(nazwa);
        if (pole < 0)
            return Status::corruption(missingField(t.alias(), nazwa));
        pola.push_back(pole);
    }
    Decimal suma;
    const Status s = walkTable(t, [&] {
        for (int pole : pola)
            suma += t.getNumber(pole);
    });
    if (!s)
        return s;
    return suma;
}

} // namespace

Result<std::optional<Decimal>> przychodRoku(int year)
{
    TablePool &pool = tablePool();
    const int obszar = pool.current();
    const Result<int> area = pool.open("WPISY", year);
    if (!area) {
        pool.select(obszar);
        if (area.status().kind() == Status::Kind::NotFound)
            return std::optional<Decimal>();
        return area.status();
    }
    Result<Decimal> suma = sumaPrzychodow(*pool.table(*area));
    const Status closed = pool.close(*area);
    pool.select(obszar);
    if (!suma)
        return keepFirst(suma.status(), closed);
    if (!closed)
        return closed;
    return std::optional<Decimal>(*suma);
}

} // namespace zv
