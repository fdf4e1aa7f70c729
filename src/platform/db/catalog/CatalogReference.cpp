// Reference tables that the database run completes from the built-in rows:
// monthly contribution settings, yearly fixed-asset contribution values and
// per-kilometre mileage rates.
#include "platform/db/catalog/CatalogBuild.h"
#include "platform/db/catalog/CatalogParts.h"
#include "platform/figures/ContributionFigures.h"

#include <map>
#include <utility>

namespace zv::catalog_parts {

using namespace catalog_build;

namespace {

// Built-in contribution values, by year and month, read from the published
// figures of platform/figures (the same the payroll library computes with).
// Only the values earlier releases carried are given; the database run adds
// a month that a company lacks and fills an empty base from them.
constexpr int kFirstRateYear = 2018;

std::string money(const Decimal &amount)
{
    return amount.toString(2);
}

std::vector<DataRow> wsplacRows()
{
    std::map<std::pair<int, int>, DataRow> byMonth;
    auto set = [&](int year, int month, const char *field, const std::string &value) {
        byMonth[{year, month}].push_back({field, value});
    };
    // The health base of 2018 and 2023: 75 % of the year's Q4 average wage.
    const Decimal health2023 = (*figures::flatRateAverageWage(2023) * *Decimal::parse("0.75")).rounded(2);
    for (int month = 1; month <= 12; ++month) {
        set(2018, month, "PODSTAWA_Z", money(*figures::healthFixedBase(2018)));
        set(2023, month, "PODSTAWA_Z", money(health2023));
        set(2024, month, "PODSTAWA_P", money(*figures::preferentialSocialBase(2024, month)));
        for (int year = 2024; year <= figures::kLastContributionYear; ++year)
            set(year, month, "MAX_ODL_Z", money(*figures::linearHealthLimit(year)));
    }
    for (int year = kFirstRateYear; year <= figures::kLastContributionYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const std::string rate = money(figures::accidentRate(year, month));
            set(year, month, "WYPADKOWE", rate);
            set(year, month, "WYPADKOWEW", rate);
        }
    }
    std::vector<DataRow> rows;
    for (auto &[key, pairs] : byMonth) {
        DataRow row{{"ROK", std::to_string(key.first)}, {"MIESIAC", std::to_string(key.second)}};
        row.insert(row.end(), pairs.begin(), pairs.end());
        rows.push_back(std::move(row));
    }
    return rows;
}

TableDef wsplac()
{
    TableDef t;
    t.name = "WSPLAC";
    t.about = "Monthly ZUS and health-insurance contribution settings, one record per year and month.";
    t.kind = TableKind::Single;
    t.sql = true;
    add(t.fields, {N("ROK", 4), N("MIESIAC", 2), amount("PODSTAWA_Z"), amount("PODSTAWA_P"), amount("SWP"),
                   amount("MAX_ODL_Z"), percent("WYPADKOWE"), percent("WYPADKOWEW")});
    t.indexes = {{"ROKMIES", "STR(ROK,4)+STR(MIESIAC,2)"}};
    t.rows = wsplacRows();
    return t;
}

TableDef wsst()
{
    TableDef t;
    t.name = "WSST";
    t.about = "Yearly fixed-asset contribution values, one record per year; the fixed-asset module adds its "
              "values.";
    t.kind = TableKind::Single;
    t.sql = true;
    t.fields = {N("ROK", 4)};
    t.indexes = {{"ROK", "STR(ROK,4)"}};
    return t;
}

TableDef stawki()
{
    TableDef t;
    t.name = "STAWKI";
    t.about = "Per-kilometre mileage rates, one record per date from which they apply.";
    t.kind = TableKind::Single;
    t.sql = true;
    t.fields = {D("DATA")};
    t.indexes = {{"DATA", "DTOS(DATA)"}};
    return t;
}

} // namespace

void addReferenceTables(std::vector<TableDef> &tables)
{
    tables.push_back(wsplac());
    tables.push_back(wsst());
    tables.push_back(stawki());
}

} // namespace zv::catalog_parts
