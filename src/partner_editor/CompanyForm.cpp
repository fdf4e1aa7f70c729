#include "partner_editor/CompanyForm.h"

#include "partner_editor/PartnerLibraries.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"

namespace zv {
namespace {

Value member(const ObjectRef &object, std::string_view name)
{
    return object ? object->get(name) : Value();
}

bool flag(const ObjectRef &object, std::string_view name)
{
    Value v = member(object, name);
    return v.isLogical() ? v.asLogical() : !isEmpty(v) && !v.isText();
}

long count(const ObjectRef &object, std::string_view name)
{
    Value v = member(object, name);
    return v.isNumber() ? static_cast<long>(v.asNumber().toInteger()) : 0;
}

} // namespace

CompanyForm CompanyForm::current()
{
    Globals &g = globals();
    CompanyForm f;
    f.year = static_cast<int>(g.integer("RokKsiegowy"));
    f.month = static_cast<int>(g.integer("MiesiacKsiegowy"));
    if (f.month < 1 || f.month > 12)
        f.month = 1;
    const ObjectRef firma = g.exists("oFirma") ? g.object("oFirma") : nullptr;
    f.ryczalt = flag(firma, "ryczalt");
    f.powrotNaPKPiR = flag(firma, "powrotNaPKPiR");
    // A company object that does not name its taxation by these members is
    // read from its company-record columns: the tax card is KARTA_POD, and a
    // company with a record that is taxed neither at the flat rate, by the
    // tax card nor without a form keeps the book.
    const Value karta = member(firma, "kartaPodatkowa");
    f.kartaPodatkowa = karta.isLogical() ? karta.asLogical() : flag(firma, "KARTA_POD");
    const Value book = member(firma, "pkpir");
    f.pkpir = book.isLogical() ? book.asLogical()
                               : !member(firma, "ROK").isNil() && !f.ryczalt && !f.kartaPodatkowa &&
                                     !flag(firma, "BEZ_F_OPD");
    f.ewidencjaNajmu = flag(firma, "ewidencjaPrzychoduNaPotrzebyNajmuPrywatnego");
    f.iloscWspolnikow = count(firma, "IloscWspolnikow");
    f.iloscOsobFizycznych = count(firma, "IloscOsobFizycznych");
    Value forma = member(firma, "formaPrawna");
    f.formaPrawna = forma.isText() ? text::trim(forma.asText()) : std::string();
    const ObjectRef settings = g.exists("oUstawieniaFirmy") ? g.object("oUstawieniaFirmy") : nullptr;
    f.pit5p = !isEmpty(member(settings, "PIT5P"));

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
