// Tables of the modules whose documents the month-end close gathers: the
// employees of the payroll, the internal vouchers and the audit files sent.
#include "platform/db/catalog/CatalogBuild.h"
#include "platform/db/catalog/CatalogParts.h"

namespace zv::catalog_parts {

using namespace catalog_build;

void addDocumentTables(std::vector<TableDef> &tables)
{
    TableDef pracow;
    pracow.name = "PRACOW";
    pracow.about = "Employees of the payroll, one record per person.";
    pracow.kind = TableKind::Single;
    pracow.sql = true;
    add(pracow.fields, {C("NAZWISKO", 30), C("IMIE", 30), C("PESEL", 11)});
    pracow.indexes = {{"NAZWISKO", "UPPER(NAZWISKO)"}};
    tables.push_back(std::move(pracow));

    TableDef dw;
    dw.name = "DW";
    dw.about = "Internal vouchers of one year.";
    dw.kind = TableKind::PerYear;
    dw.sql = true;
    add(dw.fields, {C("NUMER", 30), D("DATA"), C("OPIS", 100), amount("KWOTA")});
    dw.indexes = {{"DATA", "DTOS(DATA)"}};
    tables.push_back(std::move(dw));

    // KOD: the kind of audit file ("JPK_VAT", "JPK_PKPIR", ...); KOD_SYS its
    // schema's system code; JPK the file itself; KWOTA the declaration's
    // result (below zero a surplus), KWOTA_PRZ the part carried forward;
    // WYS_UPO the official receipt; CEL the purpose (2 a correction).
    TableDef jpk;
    jpk.name = "JPK";
    jpk.about = "Standard audit files generated and sent, with their official receipts.";
    jpk.kind = TableKind::Single;
    jpk.sql = true;
    add(jpk.fields, {D("DATA_OD"), D("DATA_DO"), C("KOD", 20), C("KOD_SYS", 30), M("JPK"), amount("KWOTA"),
                     amount("KWOTA_PRZ"), M("WYS_UPO"), N("CEL", 1)});
    jpk.indexes = {{"DATA_OD", "DTOS(DATA_OD)"}};
    tables.push_back(std::move(jpk));
}

} // namespace zv::catalog_parts
