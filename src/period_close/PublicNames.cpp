#include "period_close/OpcjeZakonczOkres.h"
#include "period_close/PrzegladarkaZakonczeniaOkresu.h"
#include "period_close/ZakonczOkres.h"
#include "platform/libs/core/fields/FieldsPublicNames.h"

namespace zv {

void registerPeriodClosePublicNames(PublicNames &names)
{
    // ZakonczOkres():new([nRok], [nMiesiac]): the close opens its window at once.
    names.addClass("ZakonczOkres", [](const Args &args) -> ObjectRef {
        auto number = [&args](std::size_t i) -> std::optional<int> {
            if (i < args.size() && args[i].isNumber())
                return static_cast<int>(args[i].asNumber().toInteger());
            return std::nullopt;
        };
        return ZakonczOkres::otworz(number(0), number(1));
    });
    addField<PrzegladarkaZakonczeniaOkresu>(names, "PRZEGLADARKAZAKONCZENIAOKRESU", {600, 300});
    addField<PoleMakrZakonczeniaOkresu>(names, "POLEMAKRZAKONCZENIAOKRESU", {400, 25});
    addField<PoleZakonczOkresHaslo>(names, "POLEZAKONCZOKRESHASLO", {400, 25});
    // The option rows: OPCJEZAKONCZOKRES(oStrona) and
    // OPCJEZAKONCZOKRESZALACZNIK(oStrona, cMakra, cNazwa, oOpcje).
    names.addClass("OPCJEZAKONCZOKRES", [](const Args &args) -> ObjectRef {
        return fieldHandle(*make<OpcjeZakonczOkres>(fieldPlace(args, {}).parent));
    });
    names.addClass("OPCJEZAKONCZOKRESZALACZNIK", [](const Args &args) -> ObjectRef {
        auto text = [&args](std::size_t i) {
            return i < args.size() && args[i].isText() ? args[i].asText() : std::string();
        };
        auto opcje = args.size() > 3 ? args[3].objectAs<OpcjeMakr>() : nullptr;
        return fieldHandle(*make<OpcjeZakonczOkresZalacznik>(fieldPlace(args, {}).parent, text(1), text(2),
                                                             opcje ? opcje : std::make_shared<OpcjeMakr>()));
    });
    registerPeriodCloseOptionRows();
}

} // namespace zv
