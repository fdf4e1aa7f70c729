// The daily share-sum check and the share histories in words.
#include "partners/PlanWspolnikow.h"
#include "partners/Udzialy.h"
#include "partners/Wspolnicy.h"

#include "platform/db/NamedTableWalk.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/Text.h"

namespace zv {
namespace {

const char *const kDopelniacz[] = {"stycznia", "lutego",       "marca",     "kwietnia",
                                   "maja",     "czerwca",      "lipca",     "sierpnia",
                                   "września", "października", "listopada", "grudnia"};
const char *const kMiejscownik[] = {"styczniu", "lutym",        "marcu",       "kwietniu",
                                    "maju",     "czerwcu",      "lipcu",       "sierpniu",
                                    "wrześniu", "październiku", "listopadzie", "grudniu"};

// One record's month: the month-start share and the changes inside it.
struct MiesiacWspolnika {
    Decimal start;
    std::vector<std::pair<int, Decimal>> zmiany;
};

} // namespace

bool PlanWspolnikow::lUdzialyWspolnikowNieSumujaSie = false;
std::string PlanWspolnikow::cUdzialyWspolnikowNieSumujaSie;

void PlanWspolnikow::initClass()
{
    lUdzialyWspolnikowNieSumujaSie = false;
    cUdzialyWspolnikowNieSumujaSie.clear();
}

std::vector<std::string> PlanWspolnikow::SprawdzSumeUdzialow(const Decimal &tolerance)
{
    const Decimal lower = Decimal(100) - tolerance;
    const Decimal upper = Decimal(100) + tolerance;
    const int year = rokKsiegowy();

    // Every record's stored form, read once in a work area of our own.
    std::vector<ZapisUdzialow> records;
    const Status read =
        walkNamedTable("WSPOLNIK", [&](Table &table) { records.push_back(udzialy::czytaj(table)); });
    if (!read)
        return {"Nie można odczytać udziałów wspólników: " + read.message()};

    std::vector<std::string> errors;
    for (int m = 1; m <= 12; ++m) {
        std::vector<MiesiacWspolnika> month;
        month.reserve(records.size());
        for (const ZapisUdzialow &r : records) {
            const std::size_t i = static_cast<std::size_t>(m - 1);
            month.push_back({r.udzial[i], text::isBlank(r.zmiana[i]) ? std::vector<std::pair<int, Decimal>>{}
                                                                     : udzialy::parsujZmiany(r.zmiana[i])});
        }
        const int days = Date::daysInMonth(year, m);
        for (int d = 1; d <= days; ++d) {
            Decimal sum;
            for (const MiesiacWspolnika &w : month) {
                Decimal share = w.start;
                for (const auto &[day, value] : w.zmiany) {
                    if (day > d)
                        break;
                    share = value;
                }
                sum += share;
            }
            if (sum < lower || sum > upper)
                errors.push_back("Błąd udziałów w dniu " + tekstDaty(Date::fromYmd(year, m, d)) + ". Suma " +
                                 sum.toString(2) + "%");
        }
    }
    lUdzialyWspolnikowNieSumujaSie = !errors.empty();
    cUdzialyWspolnikowNieSumujaSie = errors.empty() ? std::string() : errors.front();
    return errors;
}

std::string PlanWspolnikow::UdzialSlownie(const Decimal &share)
{
    const Decimal six = share.rounded(6);
    int k = 0;
    while (k < 6 && share.rounded(k) != six)
        ++k;
    return share.rounded(k).toString() + "%";
}

std::string PlanWspolnikow::FormatDataNaturalna(Date date)
{
    if (date.isEmpty())
        return {};
    const std::string month = kDopelniacz[date.month() - 1];
    if (date.day() == 1 || date == date.lastDayOfMonth())
        return month;
    return std::to_string(date.day()) + " " + month;
}

std::string PlanWspolnikow::FormatZakresNaturalny(const Decimal &share, Date first, Date last)
{
    const std::string from = FormatDataNaturalna(first);
    const std::string to = FormatDataNaturalna(last);
    if (from == to)
        return UdzialSlownie(share) + " w " + kMiejscownik[first.month() - 1];
    return UdzialSlownie(share) + " od " + from + " do " + to;
}

std::string PlanWspolnikow::OpisUdzialowNaturalnie(const std::array<Decimal, 12> &udzial,
                                                   const std::array<std::string, 12> &zmiana)
{
    struct Segment {
        Date first, last;
        Decimal share;
    };
    const int year = rokKsiegowy();
    std::vector<Segment> segments;
    for (int m = 1; m <= 12; ++m) {
        const std::size_t i = static_cast<std::size_t>(m - 1);
        std::vector<std::pair<Date, Decimal>> starts{{Date::fromYmd(year, m, 1), udzial[i]}};
        if (!text::isBlank(zmiana[i]))
            for (const auto &entry : udzialy::parsujZmiany(zmiana[i], year, m))
                starts.push_back(entry);
        const Date closing = m == 12 ? Date::fromYmd(year + 1, 1, 1) : Date::fromYmd(year, m + 1, 1);
        for (std::size_t s = 0; s < starts.size(); ++s) {
            const Date next = s + 1 < starts.size() ? starts[s + 1].first : closing;
            // A share replaced on the day it begins (two changes on one day,
            // a change on the 1st) holds for no day and is not told.
            if (next > starts[s].first)
                segments.push_back({starts[s].first, next.addDays(-1), starts[s].second});
        }
    }
    std::string text;
    for (std::size_t s = 0; s < segments.size();) {
        Segment run = segments[s++];
        while (s < segments.size() && segments[s].share == run.share &&
               segments[s].first == run.last.addDays(1))
            run.last = segments[s++].last;
        if (!text.empty())
            text += ", ";
        text += FormatZakresNaturalny(run.share, run.first, run.last);
    }
    return text;
}

std::string PlanWspolnikow::Udzial() const
{
    tablePool().select(WorkSpace);
    const Table *table = tablePool().table();
    if (!table || table->eof())
        return {};
    const ZapisUdzialow stored = udzialy::czytaj(*table);
    bool constant = true;
    for (std::size_t m = 0; m < 12 && constant; ++m) {
        if (m < 11 && stored.udzial[m] != stored.udzial[m + 1])
            constant = false;
        if (!text::isBlank(stored.zmiana[m]))
            constant = false;
    }
    return constant ? UdzialSlownie(stored.udzial[0]) : OpisUdzialowNaturalnie(stored.udzial, stored.zmiana);
}

} // namespace zv
