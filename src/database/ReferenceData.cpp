// Completion of the reference tables from the built-in rows: contribution
// settings by month, the tax scale by year, fixed-asset contribution values
// and mileage rates; then the payment identifiers and, on an SQL server, the
// repair of empty company identifiers.
#include "database/Indeksowanie.h"
#include "platform/db/SekcjaSieciowa.h"
#include "platform/db/Table.h"
#include "platform/db/TableWalk.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/ReferenceFigures.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/db/sql/SqlManager.h"
#include "platform/os/Path.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/MonthName.h"
#include "platform/runtime/PublicNames.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Messages.h"

#include <optional>

namespace zv {

namespace {

constexpr const char *kTwoBreaks = "\r\n\r\n";
constexpr const char *kContributionsPlace = "Sprawdź ustawienia w Kartoteki i ustawienia\\Firma\\Składki na "
                                            "ubezpieczenie społeczne, zdrowotne i fundusze "
                                            "pozaubezpieczeniowe";

void traceStep(const char *name)
{
    std::shared_ptr<Diagnostyka> d = Diagnostyka::instance();
    if (d->wlaczona)
        d->trace(std::string("* ") + name);
}

// The value of a row's pair; a row without it is a run-time error that ends
// the step.
const Value &pairValue(const DataValueRow &row, std::string_view field)
{
    for (const auto &[name, value] : row)
        if (equalExact(Value(name), Value(field)))
            return value;
    throw RuntimeError("built-in row without its pair " + std::string(field));
}

Decimal number(const Value &v)
{
    return v.isNumber() ? v.asNumber() : Decimal();
}

Decimal fieldNumber(const Table &t, std::string_view field)
{
    return t.fieldIndex(field) < 0 ? Decimal() : number(t.get(field));
}

// A field that holds something other than a value of its type (damage, or
// another program's writer): what it holds is not known, so it is neither
// taken for empty nor written over. Blank and null fields are empty.
bool unreadable(const Table &t, std::string_view field)
{
    const int i = t.fieldIndex(field);
    return i >= 0 && !t.isNull(i) && t.get(i).isNil() && !text::isBlank(std::string(t.raw(i)));
}

std::string unreadableLine(const Table &t, std::string_view field)
{
    return os::baseName(t.path()) + ", rekord " + std::to_string(t.recno()) + ", pole " + std::string(field) +
           ": \"" + text::trim(decode(t.raw(t.fieldIndex(field)), t.codePage())) + "\"";
}

// Every number the table holds that is no number, told once each; true
// when a record's year or month is among them: which month such a record
// holds is not known, so no month may be added as missing.
Status findUnreadableNumbers(Table &t, Indeksowanie::StepReport &report, bool &keyUnreadable)
{
    std::vector<std::string> numbers;
    for (const FieldDef &f : t.fields())
        if (f.type == FieldType::Numeric || f.type == FieldType::Float)
            numbers.push_back(f.name);
    return walkTable(t, [&]() -> Status {
        for (const std::string &field : numbers) {
            if (!unreadable(t, field))
                continue;
            report.unreadable.push_back(unreadableLine(t, field));
            keyUnreadable = keyUnreadable || field == "ROK" || field == "MIESIAC";
        }
        return Status::ok();
    });
}

// Writes every pair of the row whose name is a field of the table.
Status writePairs(Table &t, const DataValueRow &row)
{
    for (const auto &[name, value] : row)
        if (t.fieldIndex(name) >= 0)
            if (Status s = t.set(name, value); !s)
                return s;
    return Status::ok();
}

bool allEmpty(const Table &t, std::initializer_list<const char *> fields)
{
    for (const char *f : fields)
        if (t.fieldIndex(f) >= 0 && !isEmpty(t.get(f)))
            return false;
    return true;
}

std::string amountNotice(const std::string &lead, int month, int year, const Decimal &amount)
{
    return lead + monthName(month) + " " + std::to_string(year) + "." + kTwoBreaks + "Nowa kwota to " +
           STRTRIM(amount) + " zł" + kTwoBreaks + kContributionsPlace;
}

struct Correction {
    int year;
    int month; // 0: any month
    const char *field;
    const char *stored; // the wrong value an earlier built-in row stored
};

// Values that earlier built-in rows stored wrongly; each becomes the value
// the built-in rows carry now, read from the published figures.
constexpr Correction kCorrections[] = {
    {2018, 0, "PODSTAWA_Z", "3554.0"}, {2023, 0, "PODSTAWA_Z", "5224.45"}, {2024, 1, "PODSTAWA_P", "1273.0"},
    {2024, 7, "PODSTAWA_P", "1273.0"}, {2024, 0, "MAX_ODL_Z", "10200.0"},  {2025, 0, "MAX_ODL_Z", "11600.0"},
    {2026, 0, "MAX_ODL_Z", "12900.0"},
};

Status correctContributions(Table &t)
{
    return walkTable(t, [&]() -> Status {
        const long year = fieldNumber(t, "ROK").toInteger();
        const long month = fieldNumber(t, "MIESIAC").toInteger();
        for (const Correction &c : kCorrections) {
            if (year != c.year || (c.month && month != c.month) || t.fieldIndex(c.field) < 0)
                continue;
            if (fieldNumber(t, c.field) != *Decimal::parse(c.stored))
                continue;
            const std::optional<Decimal> corrected = wsplacFigure(c.field, c.year, static_cast<int>(month));
            if (!corrected || !RECLOCK())
                continue;
            const Status written = t.set(c.field, Value(*corrected));
            RECUNLOCK();
            if (!written)
                return written;
        }
        return Status::ok();
    });
}

Status completeContributionMonths(Table &t, const std::vector<DataValueRow> &builtIn,
                                  Indeksowanie::StepReport &report)
{
    // Unreadable values are told here, each once, and never written over.
    bool keyUnreadable = false;
    if (Status found = findUnreadableNumbers(t, report, keyUnreadable); !found)
        return found;
    if (keyUnreadable)
        report.leftUndone.push_back("Nie dopisano brakujących miesięcy do tabeli WSPLAC: nie wiadomo, "
                                    "którego miesiąca dotyczy rekord "
                                    "z nieczytelnym rokiem lub miesiącem.");
    const long workingYear = globals().exists("RokKsiegowy") ? globals().integer("RokKsiegowy") : 0;
    for (const DataValueRow &row : builtIn) {
        const int year = static_cast<int>(number(pairValue(row, "ROK")).toInteger());
        if (year < workingYear - 1)
            continue;
        const int month = static_cast<int>(number(pairValue(row, "MIESIAC")).toInteger());
        bool found = false;
        std::optional<Decimal> earlierRate, earlierReference;
        const Status walked = walkTable(t, [&]() -> Status {
            if (found)
                return Status::ok(); // the month's record was completed
            const long rYear = fieldNumber(t, "ROK").toInteger();
            const long rMonth = fieldNumber(t, "MIESIAC").toInteger();
            if (rYear < year || (rYear == year && rMonth < month)) {
                // A rate that cannot be read is not carried: the new month
                // takes the published one, and its notice says which.
                const bool known = !unreadable(t, "WYPADKOWE") && !unreadable(t, "WYPADKOWEW");
                earlierRate = known ? std::optional<Decimal>(fieldNumber(t, "WYPADKOWE")) : std::nullopt;
                earlierReference =
                    known ? std::optional<Decimal>(fieldNumber(t, "WYPADKOWEW")) : std::nullopt;
            } else if (rYear == year && rMonth == month) {
                found = true;
                bool notified = false;
                struct Fill {
                    const char *field;
                    const char *lead;
                    bool always;
                };
                static const Fill kFills[] = {
                    {"PODSTAWA_Z",
                     "Uzupełniono automatycznie podstawę składek ubezpieczenia zdrowotnego od miesiąca ",
                     true},
                    {"SWP",
                     "Uzupełniono automatycznie przeciętne miesięczne wynagrodzenie w sektorze "
                     "przedsiębiorstw za IV "
                     "kwartał poprzedniego roku od miesiąca ",
                     false},
                    {"MAX_ODL_Z",
                     "Uzupełniono automatycznie maksymalne odliczenie ubezpieczenia zdrowotnego od "
                     "dochodu/zaliczenia do kosztów od miesiąca ",
                     false},
                };
                for (const Fill &fill : kFills) {
                    if (t.fieldIndex(fill.field) < 0)
                        continue;
                    for (const auto &[name, value] : row) {
                        if (!equalExact(Value(name), Value(fill.field)) || number(value).isZero())
                            continue;
                        if (unreadable(t, fill.field))
                            continue; // told by findUnreadableNumbers
                        const Decimal current = fieldNumber(t, fill.field);
                        const bool due = current.isZero() || (std::string_view(fill.field) == "MAX_ODL_Z" &&
                                                              rYear == 2023 && current == Decimal(8700LL));
                        if (!due || !RECLOCK())
                            continue;
                        const Status written = t.set(fill.field, value);
                        RECUNLOCK();
                        if (!written)
                            return written;
                        if (fill.always || !notified)
                            report.notices.push_back(amountNotice(fill.lead, month, year, number(value)));
                        notified = true;
                    }
                }
            }
            return Status::ok();
        });
        if (!walked)
            return walked;
        if (found || keyUnreadable)
            continue;
        // A month the table lacks. An append that fails writes nothing: the
        // row's values never land in whatever record is current.
        if (!RECAPPEND(true))
            continue;
        bool changed = true;
        for (const auto &[name, value] : row) {
            Value written = value;
            if (equalExact(Value(name), Value("WYPADKOWE")) && earlierRate) {
                for (const auto &[other, reference] : row)
                    if (equalExact(Value(other), Value("WYPADKOWEW")) &&
                        number(reference) == *earlierReference) {
                        written = Value(*earlierRate);
                        changed = false;
                    }
            }
            if (t.fieldIndex(name) >= 0) {
                if (Status s = t.set(name, written); !s) {
                    RECUNLOCK();
                    return s;
                }
            }
        }
        const Decimal rate = fieldNumber(t, "WYPADKOWE");
        RECUNLOCK();
        report.notices.push_back(
            std::string("Uzupełniono automatycznie składki na ubezpieczenie społeczne, zdrowotne i fundusze "
                        "pozaubezpieczeniowe, koszty uzyskania przychodu i inne dla miesiąca ") +
            kTwoBreaks + monthName(month) + " " + std::to_string(year) + "." + kTwoBreaks +
            kContributionsPlace + "." + kTwoBreaks +
            (changed ? "Stawka na ubezpieczenie wypadkowe została zmieniona i wynosi "
                     : "Stawka na ubezpieczenie wypadkowe NIE została zmieniona i wynosi ") +
            STRTRIM(rate) + "%.");
    }
    return Status::ok();
}

Status completeByKey(Table &t, const std::vector<DataValueRow> &builtIn, const std::string &key)
{
    for (const DataValueRow &row : builtIn) {
        const Value &wanted = pairValue(row, key);
        bool present = false;
        const Status walked = walkTable(t, [&] {
            present = t.fieldIndex(key) >= 0 && equalExact(t.get(key), wanted);
            return !present;
        });
        if (!walked)
            return walked;
        if (present || !RECAPPEND(true))
            continue;
        const Status written = writePairs(t, row);
        RECUNLOCK();
        if (!written)
            return written;
    }
    return Status::ok();
}

Status completeTaxScale(Table &t, const std::vector<DataValueRow> &builtIn, Indeksowanie::StepReport &report)
{
    static constexpr std::initializer_list<const char *> kScale = {
        "PROG_POD1", "STAWKA1",   "PROG_RUP1", "ULGA_POD", "PROG_POD2", "STAWKA2", "PROG_RUP2",
        "STAWKA3",   "PROG_RUP3", "PROG_POD3", "STAWKA4",  "PROG_RUP4", "ILOSC_PR"};
    for (const DataValueRow &row : builtIn) {
        const Value &year = pairValue(row, "ROK_KS");
        Status written = Status::ok();
        const Status walked = walkTable(t, [&] {
            if (!equalExact(t.get("ROK_KS"), year))
                return true;
            bool known = true;
            for (const char *field : kScale) {
                if (unreadable(t, field)) {
                    report.unreadable.push_back(unreadableLine(t, field));
                    known = false;
                }
            }
            if (known && allEmpty(t, kScale) && RECLOCK()) {
                written = writePairs(t, row);
                RECUNLOCK();
            }
            return false;
        });
        if (!walked)
            return walked;
        if (!written)
            return written;
    }
    return Status::ok();
}

} // namespace

void Indeksowanie::tableStep(const std::string &table, const std::string &description,
                             const std::function<Status(Table &, StepReport &)> &body)
{
    const int area = tablePool().current();
    UstawOpis(description);
    if (OTWORZZBIOR(table) == -1) {
        tablePool().select(area);
        return;
    }
    StepReport report;
    Status written, stepped;
    if (Table *t = tablePool().table()) {
        Sekcja section(sekcjaTabeli(t->path()));
        try {
            if (!section.held())
                throw RuntimeError(table + ": another workstation keeps completing this table");
            // What other workstations wrote before we held the section.
            if (Status s = t->refresh(); !s)
                throw RuntimeError(s.message());
            // The step's appends pay one sync, not one each; a table another
            // workstation is writing right now is completed a record at a time.
            if (Status s = t->beginAppendRun(std::chrono::milliseconds{0});
                !s && s.kind() != Status::Kind::Busy)
                throw RuntimeError(s.message());
            stepped = body(*t, report);
            RECUNLOCK();
            if (Status s = t->endAppendRun(); !s)
                throw RuntimeError(s.message());
        } catch (const std::exception &e) {
            // A failed write shows below; the closing releases the locks.
            Diagnostyka::instance()->raportujBlad(e);
        }
        written = t->flush();
    }
    // A write that failed inside the step (a full disk, an I/O error) shows
    // here at the latest; the user must learn that the table was not
    // completed, the step's other errors stay in the diagnostics record.
    if (Status closed = tablePool().closeLast(); written.isOk())
        written = closed;
    if (written.kind() == Status::Kind::IOError) {
        m_przygotowane = false;
        NIEPOWODZENIE("Nie można zapisać danych w tabeli " + table + ": " + written.message());
    } else if (!stepped) {
        // A record that could not be read or written: the table was not completed.
        m_przygotowane = false;
        NIEPOWODZENIE("Nie można uzupełnić tabeli " + table + ": " + stepped.message());
    }
    tablePool().select(area);
    if (!report.unreadable.empty()) {
        std::string text = "Nie można odczytać wartości zapisanych w tabeli; pozostały bez zmian:";
        for (const std::string &line : report.unreadable)
            text += "\r\n" + line;
        for (const std::string &line : report.leftUndone)
            text += "\r\n" + line;
        NIEPOWODZENIE(text);
    }
    for (const std::string &notice : report.notices)
        Powiadomienie(notice);
}

void Indeksowanie::UzupelnianieSkladekZUS(const std::vector<DataValueRow> &builtIn)
{
    tableStep("WSPLAC",
              "Uzupełnianie składek na ubezpieczenie społeczne, zdrowotne i fundusze pozaubezpieczeniowe",
              [&builtIn](Table &t, StepReport &report) {
                  if (Status corrected = correctContributions(t); !corrected)
                      return corrected;
                  return completeContributionMonths(t, builtIn, report);
              });
}

void Indeksowanie::UzupelnianieSkladekSrodkowTrwalych(const std::vector<DataValueRow> &builtIn)
{
    tableStep("WSST", "Uzupełnianie składek środków trwałych",
              [&builtIn](Table &t, StepReport &) { return completeByKey(t, builtIn, "ROK"); });
}

void Indeksowanie::UzupelnianieStawekZa1Km(const std::vector<DataValueRow> &builtIn)
{
    tableStep("STAWKI", "Uzupełnianie stawek za przejazd 1 km",
              [&builtIn](Table &t, StepReport &) { return completeByKey(t, builtIn, "DATA"); });
}

void Indeksowanie::UzupelnianieSkaliPodatkowej(const std::vector<DataValueRow> &builtIn)
{
    tableStep("ROK", "Uzupełnianie skali podatkowej",
              [&builtIn](Table &t, StepReport &report) { return completeTaxScale(t, builtIn, report); });
}

void Indeksowanie::UzupelnianieUIDZaplat()
{
    UstawOpis("Uzupełnianie identyfikatorów zapłat");
    // The settlements library fills the missing identifiers itself, when the
    // program has it.
    if (auto payments = publicNames().classObject("ZAPLATA");
        payments && payments->respondsTo("uzupelnijUID"))
        payments->send("uzupelnijUID");
}

void Indeksowanie::UzupelnienieDanych()
{
    const int area = tablePool().current();
    traceStep("UzupelnianieSkladekZUS");
    UzupelnianieSkladekZUS();
    traceStep("UzupelnianieSkladekSrodkowTrwalych");
    UzupelnianieSkladekSrodkowTrwalych();
    traceStep("UzupelnianieStawekZa1Km");
    UzupelnianieStawekZa1Km();
    traceStep("UzupelnianieSkaliPodatkowej");
    UzupelnianieSkaliPodatkowej();
    traceStep("UzupelnianieUIDZaplat");
    UzupelnianieUIDZaplat();
    traceStep("UzupelnianieSQL");
    if (sqlManager()->isSqlConfigured())
        sqlRepairs();
    tablePool().select(area);
}

void Indeksowanie::sqlRepairs()
{
    std::shared_ptr<SqlManager> sql = sqlManager();
    std::vector<std::string> statements;
    for (const std::string &name : sql->aTable) {
        // A name that is no plain SQL name is never pasted into a statement.
        if (!isPlainSqlName(name)) {
            NIEPOWODZENIE("Nie naprawiono danych na serwerze SQL: nazwa tabeli \"" + name +
                          "\" nie jest prawidłową nazwą tabeli SQL.");
            return;
        }
        statements.push_back("UPDATE " + name + " SET FIRMA_ID = 0 WHERE FIRMA_ID IS NULL");
    }
    for (const char *column : {"LPARA", "LFAKT", "LFISK"})
        statements.push_back(std::string("UPDATE OBROTYD SET ") + column + " = 0 WHERE " + column +
                             " IS NULL");
    // The first statement that fails ends the repairs, and the user reads
    // which one and why.
    for (const std::string &statement : statements) {
        Status done;
        try {
            done = sql->execute(statement);
        } catch (const std::exception &e) {
            done = Status::ioError(e.what());
        }
        if (!done) {
            NIEPOWODZENIE("Nie naprawiono danych na serwerze SQL (" + statement + "): " + done.message());
            return;
        }
    }
}

} // namespace zv
