// The module libraries as the start and the exit see them: main objects that
// exist and end, the variables each library publishes, the program manual,
// the printing and tax-form set-up. The business modules themselves are
// separate programs' work; these objects only stand where they stand.
#pragma once

#include "platform/runtime/Object.h"

#include <string>
#include <vector>

namespace zv {

// The main object of one module library.
class ModuleObject : public Object {
public:
    explicit ModuleObject(std::string library = {}) : cBiblioteka(std::move(library)) {}

    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }

    void inicjalizujZmienne() { lZmienneZainicjalizowane = true; }
    void zakoncz() { lZakonczony = true; }

    std::string cBiblioteka;
    bool lZmienneZainicjalizowane = false;
    bool lZakonczony = false;
};

// The main objects made and initialised in the run, by library name.
struct ModuleObjects {
    std::vector<std::shared_ptr<ModuleObject>> objects;
    // The library's object, made on first use.
    ModuleObject &of(const std::string &library);
    bool has(const std::string &library) const;
};
ModuleObjects &moduleObjects();

// The main objects MAIN creates, in its order (Settlements, Warehouse,
// FixedAssets, Payroll, Fiscal, WebShop, DocScan).
void createModuleObjects();
// The portal library's variables (`oPortalApi`, empty until a login).
void initialisePortalVariables();
// Printing, tax-form and module-library variables, in the start's order.
void initialiseLibraryVariables();
// The tax-form variables the main loop reads: no form is open.
void FORMULARZEZMIENNE();
void ZAKONCZENIEFORMULARZA();
void endEInvoicingLibrary();

} // namespace zv
