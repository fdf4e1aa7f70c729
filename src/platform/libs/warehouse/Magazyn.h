// The warehouse library's parts the main window reaches by name:
//  - ZMIENMAGAZYN(): the user chooses the default warehouse among those the
//    goods table (TOWAR, its MAGAZYN codes) names, or types its code when the
//    table names none; the global cDomyslnyMagazyn then holds it and the main
//    window refreshes its warehouse indicator;
//  - NOWYDOKUMENTMAGAZYNU: the document-entry window. Document entry is not
//    part of this build: the object never reaches the created state, so
//    callers that check `status` leave it alone.
#pragma once

#include "platform/runtime/Object.h"
#include "platform/runtime/PublicNames.h"

#include <string>
#include <vector>

namespace zv {

// Sets cDomyslnyMagazyn to the trimmed, upper-case code (at most 10
// characters) and refreshes the main window; an empty code changes nothing.
bool ustawDomyslnyMagazyn(const std::string &code);
// The warehouses to choose from: the distinct codes of TOWAR's MAGAZYN,
// upper case and sorted, with the current default among them; empty when
// the table is missing or names none.
std::vector<std::string> listaMagazynow();
// Opens the default-warehouse window.
void ZMIENMAGAZYN();

class NowyDokumentMagazynu : public Object {
public:
    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }
    long status() const { return 0; }
};

void registerWarehousePublicNames(PublicNames &names);

} // namespace zv
