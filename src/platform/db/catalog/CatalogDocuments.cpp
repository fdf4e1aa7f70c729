// Tables of the modules whose documents the month-end close gathers: the
// employees of the payroll, the internal vouchers, the audit files and
// declarations sent, and the ZUS documents of the payroll.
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

    // NAZWA names the declaration with its period ("VAT-8 2026-03");
    // XML_EDEK the form, XML_SIG the signed declaration in Base64, GS_UPO
    // the official receipt.
    TableDef edek;
    edek.name = "EDEK";
    edek.about = "Declarations sent electronically, with their official receipts.";
    edek.kind = TableKind::Single;
    edek.sql = true;
    add(edek.fields, {C("NAZWA", 120), M("XML_EDEK"), M("XML_SIG"), M("GS_UPO")});
    tables.push_back(std::move(edek));

    // MIESIAC the month the document settles, NAZWA its kind ("ZUS DRA",
    // "ZUS RCA"), ID_RAPORT the report's identifier, WERSJA the version of
    // the archive's format, DP the document.
    TableDef kedu;
    kedu.name = "KEDU";
    kedu.about = "ZUS documents the payroll sent in one year.";
    kedu.kind = TableKind::PerYear;
    kedu.sql = true;
    add(kedu.fields, {N("MIESIAC", 2), C("NAZWA", 40), C("ID_RAPORT", 8), C("WERSJA", 10), M("DP")});
    tables.push_back(std::move(kedu));
}

} // namespace zv::catalog_parts
