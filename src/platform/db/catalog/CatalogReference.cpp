// Reference tables that the database run completes from the built-in rows:
// monthly contribution settings, yearly fixed-asset contribution values and
// per-kilometre mileage rates.
#include "platform/db/catalog/CatalogBuild.h"
#include "platform/db/catalog/CatalogParts.h"
#include "platform/db/catalog/ReferenceFigures.h"
#include "platform/figures/ContributionFigures.h"

#include <map>
#include <utility>

namespace zv::catalog_parts {

using namespace catalog_build;

namespace {

// Built-in contribution values, by year and month, read from the published
// figures (ReferenceFigures.h, the same the payroll library computes with).
// Only the values earlier releases carried are given; the database run adds
// a month that a company lacks and fills an empty base from them.
constexpr int kFirstRateYear = 2018;

std::vector<DataRow> wsplacRows()
{
    struct Given {
        const char *field;
        int fromYear, toYear;
    };
    static constexpr Given kGiven[] = {
        {"PODSTAWA_Z", 2018, 2018},
        {"PODSTAWA_Z", 2023, 2023},
        {"PODSTAWA_P", 2024, 2024},
        {"MAX_ODL_Z", 2024, figures::kLastContributionYear},
        {"WYPADKOWE", kFirstRateYear, figures::kLastContributionYear},
        {"WYPADKOWEW", kFirstRateYear, figures::kLastContributionYear},
    };
    std::map<std::pair<int, int>, DataRow> byMonth;
    for (const Given &g : kGiven)
        for (int year = g.fromYear; year <= g.toYear; ++year)
            for (int month = 1; month <= 12; ++month)
                if (const auto value = wsplacFigure(g.field, year, month))
                    byMonth[{year, month}].push_back({g.field, value->toString(2)});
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
