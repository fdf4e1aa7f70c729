// The warehouse library's parts the main window reaches by name:
//  - ZMIENMAGAZYN(): the user enters the default warehouse's code, which the
//    global cDomyslnyMagazyn then holds; the main window refreshes its
//    warehouse indicator;
//  - NOWYDOKUMENTMAGAZYNU: the document-entry window. Document entry is not
//    part of this build: the object never reaches the created state, so
//    callers that check `status` leave it alone.
#pragma once

#include "platform/runtime/Object.h"
#include "platform/runtime/PublicNames.h"

#include <string>

namespace zv {

// Sets cDomyslnyMagazyn to the trimmed, upper-case code (at most 10
// characters) and refreshes the main window; an empty code changes nothing.
bool ustawDomyslnyMagazyn(const std::string &code);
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
