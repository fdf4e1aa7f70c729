#include "platform/libs/modules/Modules.h"

#include "platform/libs/print/Druk.h"
#include "platform/runtime/Session.h"

namespace zv {

const ClassInfo &ModuleObject::info()
{
    static const ClassInfo k = ClassBuilder<ModuleObject>("ModuleObject")
                                   .method("inicjalizujZmienne", &ModuleObject::inicjalizujZmienne)
                                   .method("zakoncz", &ModuleObject::zakoncz)
                                   .member("cBiblioteka", &ModuleObject::cBiblioteka)
                                   .build();
    return k;
}

ModuleObject &ModuleObjects::of(const std::string &library)
{
    for (auto &object : objects) {
        if (object->cBiblioteka == library)
            return *object;
    }
    objects.push_back(std::make_shared<ModuleObject>(library));
    return *objects.back();
}

bool ModuleObjects::has(const std::string &library) const
{
    for (const auto &object : objects) {
        if (object->cBiblioteka == library)
            return true;
    }
    return false;
}

ModuleObjects &moduleObjects()
{
    return session().component<ModuleObjects>();
}

void createModuleObjects()
{
    for (const char *library :
         {"Settlements", "Warehouse", "FixedAssets", "Payroll", "Fiscal", "WebShop", "DocScan"})
        moduleObjects().of(library); // made now, kept by the session
}

void initialisePortalVariables()
{
    globals().declare("oPortalApi");
    moduleObjects().of("CustomerHub").inicjalizujZmienne();
}

void FORMULARZEZMIENNE()
{
    Globals &g = globals();
    g.declare("JestFormularz", false);
    g.declare("OknoFormularza");
    g.declare("Filosc", 0);
    g.declare("ZFormularz");
    g.declare("ObslugaKlawiatury");
    g.declare("oScrV");
}

void initialiseLibraryVariables()
{
    moduleObjects().of("PrintEngine").inicjalizujZmienne();
    declarePrintGlobals();
    FORMULARZEZMIENNE();
    for (const char *library :
         {"WebShop", "EInvoicing", "DocScan", "Warehouse", "Settlements", "SendMail", "Payroll"})
        moduleObjects().of(library).inicjalizujZmienne();
}

void ZAKONCZENIEFORMULARZA()
{
    if (globals().exists("JestFormularz"))
        globals().set("JestFormularz", false);
}

void endEInvoicingLibrary()
{
    moduleObjects().of("EInvoicing").zakoncz();
}

} // namespace zv
