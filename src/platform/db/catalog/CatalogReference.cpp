// Reference tables that the database run completes from the built-in rows:
// monthly contribution settings, yearly fixed-asset contribution values and
// per-kilometre mileage rates.
#include "platform/db/catalog/CatalogBuild.h"
#include "platform/db/catalog/CatalogParts.h"

#include <map>
#include <utility>

namespace zv::catalog_parts {

using namespace catalog_build;

namespace {

// Built-in contribution values, by year and month. Only values known for
// certain are carried; the database run adds a month that a company lacks
// and fills an empty base from them, so a value here must be right. They are
// the published amounts (ZUS announcements of the yearly contribution
// bases; the accident-insurance rate of a payer of up to nine insured
// persons from the regulation on accident-insurance rates: 1.80 % up to
// March 2018, 1.67 % from April 2018), the same as the payroll library's.
constexpr int kFirstRateYear = 2018;
constexpr int kLastRateYear = 2026;

std::vector<DataRow> wsplacRows()
{
    std::map<std::pair<int, int>, DataRow> byMonth;
    auto set = [&](int year, int month, const char *field, const char *value) {
        byMonth[{year, month}].push_back({field, value});
    };
    for (int month = 1; month <= 12; ++month) {
        set(2018, month, "PODSTAWA_Z", "3554.93");
        set(2023, month, "PODSTAWA_Z", "5224.46");
        set(2024, month, "PODSTAWA_P", month <= 6 ? "1272.60" : "1290.00");
        set(2024, month, "MAX_ODL_Z", "11600.00");
        set(2025, month, "MAX_ODL_Z", "12900.00");
        set(2026, month, "MAX_ODL_Z", "14100.00");
    }
    for (int year = kFirstRateYear; year <= kLastRateYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const char *rate = year == 2018 && month < 4 ? "1.80" : "1.67";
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
