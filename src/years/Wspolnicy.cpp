// The partners' opening state in a new year made from a base year.
#include "platform/db/FieldWrites.h"
#include "platform/db/NamedTableWalk.h"
#include "platform/db/Table.h"
#include "platform/db/TableWalk.h"
#include "platform/db/Xbase.h"
#include "platform/libs/basics/UdzialNaDzien.h"
#include "platform/libs/payroll/ZUSWspolnika.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Messages.h"
#include "years/NowyRok.h"

#include <cstdio>

namespace zv {

namespace {

// The monthly amount families zeroed for every partner.
constexpr const char *kMonthlyFamilies[] = {"C19",   "C20",   "NAUDZ", "NAPRZ", "NAKOS", "NAUDZ*E",
                                            "D1UDZ", "D1PRZ", "D1KOS", "D1ZUS", "D1ZD",  "D2UDZ",
                                            "D2PRZ", "D2KOS", "D2ZUS", "D2ZD"};

std::string monthField(std::string_view family, int month)
{
    char mm[3];
    std::snprintf(mm, sizeof mm, "%02d", month);
    std::string name(family);
    if (!name.empty() && name.back() == 'E' && name.find('*') != std::string::npos)
        return name.substr(0, name.find('*')) + mm + "E";
    return name + mm;
}

std::string textOf(const Table &t, const char *field)
{
    const Value v = t.get(field);
    return v.isText() ? text::trim(v.asText()) : std::string();
}

bool logicalOf(const Table &t, const char *field)
{
    const Value v = t.get(field);
    return v.isLogical() && v.asLogical();
}

// What the payroll library gets to build a partner's contribution table for
// the new year.
struct NowaTabelaSkladek {
    std::string wariant;    // "U", "W", "S" or "P"
    bool chorobowe = false; // sickness insurance
    Date dataUrodzenia;
    Date rozpoczecieDzialalnosci;
    std::string zawieszenie; // twelve "T" or twelve spaces
    std::string pesel;
};

// December of the base year as the payroll library reads it from the
// current partner record (the current work area's).
struct GrudzienSkladek {
    Decimal podstawaPelna; // the full social-insurance base
    bool chorobowe = false;
};

// A stored table that cannot be read is the failure: the new year's
// variant would be worked out from an empty December.
Result<GrudzienSkladek> grudzienSkladek(int baseYear)
{
    ZUSWSPOLNIKA december;
    if (Status loaded = december.fromDB(); !loaded)
        return loaded;
    december.nRok = baseYear;
    GrudzienSkladek out;
    const Value base = december.podstawaUbezpieczeniaSpolecznego(12);
    out.podstawaPelna = base.isNumber() ? base.asNumber() : Decimal();
    const ArrayRef months = december.toArray();
    if (months && months->size() >= 12 && (*months)[11].isArray()) {
        const Array &row = (*months)[11].asArray();
        const auto column = std::size_t(kolumnaZUS::kUbezpieczenieChorobowe - 1);
        out.chorobowe = row.size() > column && row[column].isLogical() && row[column].asLogical();
    }
    return out;
}

// The new year's contribution table as XML, filled with the full base from
// January and computed.
std::string nowaTabelaSkladek(const NowaTabelaSkladek &n)
{
    ZUSWSPOLNIKA next;
    next.cPESEL = n.pesel;
    const Value filled =
        next.wypelnijPodstawePelna(next.toArray(), 1, n.wariant, n.chorobowe, true, n.dataUrodzenia,
                                   n.rozpoczecieDzialalnosci, n.zawieszenie, n.pesel);
    if (filled.isArray())
        next.fromArray(next.oblicz(filled.asArrayRef()));
    return next.toXML();
}

// Every partner's contributions computed again for the new year; a table
// that did not open or a read or write that failed is returned, records
// left as they were are told.
Status przeliczWspolnikow()
{
    const PrzeliczenieWspolnikow done = ZUSWSPOLNIKA::przeliczWszystko();
    if (!done.blad)
        return done.blad;
    if (!done.zablokowane.empty())
        POWIADOMIENIE("Składki " + std::to_string(done.zablokowane.size()) +
                      " wspólników nie zostały przeliczone: dane są zablokowane przez innego użytkownika.");
    if (!done.nieodczytane.empty()) {
        std::string powody;
        for (const PrzeliczenieWspolnikow::Nieodczytany &n : done.nieodczytane)
            powody += "\r\n" + n.powod.message();
        POWIADOMIENIE("Składki " + std::to_string(done.nieodczytane.size()) +
                      " wspólników nie zostały przeliczone: nie można odczytać ich tabeli składek." + powody);
    }
    return Status::ok();
}

// Lets the current table's whole-file lock go; a failed write of the table
// (which the unlock reports) comes back as a status.
Status unlockTable()
{
    try {
        FILEUNLOCK();
    } catch (const RuntimeError &e) {
        return Status::ioError(e.what());
    }
    return Status::ok();
}

} // namespace

// The contribution variant of the new year: by the insurance-title code,
// "U" when December of the base year had no full base.
std::string wariantSkladek(const Decimal &decemberBase, std::string_view titleCode)
{
    if (decemberBase == Decimal())
        return "U";
    const std::string code = text::trim(std::string(titleCode));
    if (code.starts_with("0511"))
        return "W";
    if (code.starts_with("0510"))
        return "S";
    if (code.starts_with("0570"))
        return "P";
    return "U";
}

Status przeniesWspolnikow(int baseYear, const Date &businessStart, const std::string &suspension)
{
    TablePool &pool = tablePool();
    pool.setLastError(Status::ok());
    const int area = OTWORZZBIOR("WSPOLNIK");
    if (area <= 0) {
        // A year without partners has none to carry over.
        Status why = openFailure("WSPOLNIK");
        return why.kind() == Status::Kind::NotFound ? Status::ok() : why;
    }
    FORCEFILELOCK();
    Table *t = pool.table(area);
    // The first write that fails stops the carry-over: the table refuses
    // every later one.
    Status written = walkTable(*t, [&]() -> Status {
        for (const char *family : kMonthlyFamilies)
            for (int month = 1; month <= 12; ++month)
                if (const std::string f = monthField(family, month); t->fieldIndex(f) >= 0)
                    if (Status s = t->set(f, Value(Decimal())); !s)
                        return s;
        return t->flush();
    });
    if (written)
        written = walkTable(*t, [&]() -> Status {
            if (Status cleared = setFields(*t, {{"WAKACJEZUS", Value(std::string(12, ' '))},
                                                {"WAKACJE_CH", Value(std::string(12, ' '))},
                                                {"OKR_ZWOL", Value(std::string())},
                                                {"DRA_NPPZR", Value(false)},
                                                {"DRA_PPR", Value(Decimal())}});
                !cleared)
                return cleared;
            if (logicalOf(*t, "PNS2022")) {
                if (Status back = setFields(*t, {{"PIT5L", Value(Decimal(1))}, {"PNS2022", Value(false)}});
                    !back)
                    return back;
            }

            const Result<GrudzienSkladek> read = grudzienSkladek(baseYear);
            if (!read)
                return read.status();
            const GrudzienSkladek &december = *read;
            NowaTabelaSkladek next;
            const Value born = t->get("DATAURODZE");
            next.dataUrodzenia = born.isDate() ? born.asDate() : Date();
            next.pesel = textOf(*t, "PESEL");
            next.wariant = wariantSkladek(december.podstawaPelna, textOf(*t, "KOD_T_UB"));
            next.chorobowe = december.podstawaPelna == Decimal() ? false : december.chorobowe;
            next.rozpoczecieDzialalnosci = businessStart;
            next.zawieszenie = suspension;
            if (Status memo = t->set("ZUS_WSP", Value(nowaTabelaSkladek(next))); !memo)
                return memo;

            // One share for the whole year: the one in force on the base year's last day.
            const Value opening = t->get("UDZIAL12");
            const Decimal share =
                udzialNaDzien(Date::fromYmd(baseYear, 12, 31), przeczytajZmianyZDBDoTablicy(*t)[11],
                              opening.isNumber() ? opening.asNumber() : Decimal());
            for (int month = 1; month <= 12; ++month) {
                const std::string shareField = monthField("UDZIAL", month),
                                  changeField = monthField("ZMIANA", month);
                if (Status s =
                        setFields(*t, {{shareField, Value(share)}, {changeField, Value(std::string())}});
                    !s)
                    return s;
            }
            return t->flush();
        });
    written = keepFirst(std::move(written), unlockTable());
    written = keepFirst(std::move(written), pool.close(area));
    if (!written)
        return written;
    return przeliczWspolnikow();
}

} // namespace zv
