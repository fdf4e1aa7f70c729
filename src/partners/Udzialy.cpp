#include "partners/Udzialy.h"

#include "platform/db/Table.h"
#include "platform/runtime/Text.h"

#include <charconv>

namespace zv::udzialy {
namespace {

std::string twoDigits(int n)
{
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
}

// Rows that repeat the share in force leave no trace: the last share starts
// below any real share.
const Decimal kNoShare = Decimal(-1);

} // namespace

std::string kolumnaUdzialu(int month)
{
    return "UDZIAL" + twoDigits(month);
}

std::string kolumnaZmiany(int month)
{
    return "ZMIANA" + twoDigits(month);
}

std::string tekstUdzialu(const Decimal &share)
{
    return share.normalized().toString();
}

std::array<Decimal, 12> udzial(const std::vector<WierszUdzialu> &rows)
{
    std::array<Decimal, 12> result{};
    Decimal last = kNoShare;
    for (const WierszUdzialu &row : rows) {
        if (row.udzial == last || row.od.isEmpty())
            continue;
        const int from = row.od.day() == 1 ? row.od.month() : row.od.month() + 1;
        for (int m = from; m <= 12; ++m)
            result[static_cast<std::size_t>(m - 1)] = row.udzial;
        last = row.udzial;
    }
    return result;
}

std::array<std::string, 12> zmiana(const std::vector<WierszUdzialu> &rows)
{
    std::array<std::string, 12> result{};
    Decimal last = kNoShare;
    for (const WierszUdzialu &row : rows) {
        if (row.udzial == last || row.od.isEmpty())
            continue;
        if (row.od.day() != 1) {
            std::string &text = result[static_cast<std::size_t>(row.od.month() - 1)];
            if (!text.empty())
                text += ';';
            text += twoDigits(row.od.day()) + "=" + tekstUdzialu(row.udzial);
        }
        last = row.udzial;
    }
    return result;
}

ZapisUdzialow zapis(const std::vector<WierszUdzialu> &rows)
{
    return {udzial(rows), zmiana(rows)};
}

std::vector<std::pair<int, Decimal>> parsujZmiany(std::string_view text)
{
    std::vector<std::pair<int, Decimal>> entries;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string entry = text::trim(text.substr(start, end - start));
        start = end + 1;
        const std::size_t eq = entry.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string dayText = text::trim(entry.substr(0, eq));
        int day = 0;
        auto [ptr, ec] = std::from_chars(dayText.data(), dayText.data() + dayText.size(), day);
        if (ec != std::errc() || ptr != dayText.data() + dayText.size() || day < 1 || day > 31)
            continue;
        std::optional<Decimal> share = Decimal::parse(text::trim(entry.substr(eq + 1)));
        if (!share)
            continue;
        entries.emplace_back(day, *share);
    }
    return entries;
}

std::vector<std::pair<Date, Decimal>> parsujZmiany(std::string_view text, int year, int month)
{
    std::vector<std::pair<Date, Decimal>> entries;
    for (const auto &[day, share] : parsujZmiany(text)) {
        if (Date::isValid(year, month, day))
            entries.emplace_back(Date::fromYmd(year, month, day), share);
    }
    return entries;
}

std::vector<WierszUdzialu> wiersze(const ZapisUdzialow &stored, int year)
{
    std::vector<WierszUdzialu> rows;
    Decimal last = stored.udzial[0];
    rows.push_back({Date::fromYmd(year, 1, 1), last});
    for (int m = 1; m <= 12; ++m) {
        const std::size_t i = static_cast<std::size_t>(m - 1);
        if (stored.udzial[i] != last) {
            rows.push_back({Date::fromYmd(year, m, 1), stored.udzial[i]});
            last = stored.udzial[i];
        }
        for (const auto &[date, share] : parsujZmiany(stored.zmiana[i], year, m)) {
            if (share != last) {
                rows.push_back({date, share});
                last = share;
            }
        }
    }
    return rows;
}

ZapisUdzialow czytaj(const Table &table)
{
    ZapisUdzialow stored;
    for (int m = 1; m <= 12; ++m) {
        const std::size_t i = static_cast<std::size_t>(m - 1);
        if (int f = table.fieldIndex(kolumnaUdzialu(m)); f >= 0)
            stored.udzial[i] = table.getNumber(f);
        if (int f = table.fieldIndex(kolumnaZmiany(m)); f >= 0)
            stored.zmiana[i] = text::trim(table.getText(f));
    }
    return stored;
}

} // namespace zv::udzialy
