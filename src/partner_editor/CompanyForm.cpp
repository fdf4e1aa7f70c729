#include "partner_editor/CompanyForm.h"

#include "partner_editor/PartnerLibraries.h"
#include "platform/libs/company/Firma.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"

namespace zv {

CompanyForm CompanyForm::current()
{
    Globals &g = globals();
    CompanyForm f;
    f.year = static_cast<int>(g.integer("RokKsiegowy"));
    f.month = static_cast<int>(g.integer("MiesiacKsiegowy"));
    if (f.month < 1 || f.month > 12)
        f.month = 1;
    if (const auto firma = g.objectAs<Firma>("oFirma")) {
        f.pkpir = firma->pkpir();
        f.ryczalt = firma->ryczalt();
        f.powrotNaPKPiR = firma->powrotNaPKPiR();
        f.kartaPodatkowa = firma->kartaPodatkowa();
        f.ewidencjaNajmu = firma->ewidencjaPrzychoduNaPotrzebyNajmuPrywatnego();
        f.iloscWspolnikow = firma->IloscWspolnikow;
        f.iloscOsobFizycznych = firma->IloscOsobFizycznych;
        f.formaPrawna = firma->formaPrawna();
    }
    if (const auto settings = g.objectAs<UstawieniaFirmy>("oUstawieniaFirmy"))
        f.pit5p = !isEmpty(settings->get("PIT5P"));

    bool back = false;
    if (f.powrotNaPKPiR && f.year > 0) {
        const Date returnDate = dataPowrotuNaPKPiR();
        back = !returnDate.isEmpty() && Date::lastDayOfMonth(f.year, f.month) >= returnDate;
    }
    f.bookBranch = f.pkpir || back;
    f.flatRateBranch = !f.bookBranch && f.ryczalt;
    return f;
}

} // namespace zv
