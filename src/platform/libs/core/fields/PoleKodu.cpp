#include "platform/libs/core/fields/PoleKodu.h"

#include "platform/libs/core/fields/Identifiers.h"
#include "platform/libs/core/fields/Places.h"
#include "platform/libs/core/fields/PoleUrzeduSkarbowego.h"
#include "platform/runtime/Text.h"

namespace zv {

PoleKodu::PoleKodu(Widget *parent, Point pos, Size size)
    : PoleSprawdzane(parent, pos, size, /*maxLength=*/10) // the tables' KOD columns
{}

std::string PoleKodu::problem() const
{
    std::string code = text::trim(pobierzTekst());
    if (code.empty() || ident::isPostcode(code))
        return {};
    return "Kod pocztowy jest nieprawidłowy. Polski kod pocztowy ma postać NN-NNN, np. 00-950.";
}

bool PoleKodu::aktualizujUrzadSkarbowy(PoleUrzeduSkarbowego &office) const
{
    const TaxOffice *found = taxOfficeForPostcode(office.offices(), text::trim(pobierzTekst()));
    if (!found)
        return false;
    office.ustawDana(found->name);
    return true;
}

} // namespace zv
