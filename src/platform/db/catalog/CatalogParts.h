// The catalogue's source files each add their group of tables. Internal to
// the catalogue folder; the order of the calls in Catalog.cpp is the
// catalogue order.
#pragma once

#include "platform/db/catalog/TableDef.h"

#include <vector>

namespace zv::catalog_parts {

void addCompanyTables(std::vector<TableDef> &tables);   // FIRMA, WSPOLNIK, OSOBYF, ROK, STVAT
void addReferenceTables(std::vector<TableDef> &tables); // WSPLAC, WSST, STAWKI
void addModuleTables(std::vector<TableDef> &tables);    // books, contractors, warehouse, fixed assets
void addShellTables(std::vector<TableDef> &tables);     // FUNKCJE, KLAWISZE, SKROTY
void addDocumentTables(std::vector<TableDef> &tables);  // PRACOW, DW, JPK

} // namespace zv::catalog_parts
