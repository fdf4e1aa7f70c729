#include "years/PublicNamesYears.h"

#include "platform/runtime/PublicNames.h"
#include "platform/ui/Gui.h"
#include "platform/ui/WindowObject.h"
#include "years/EdycjaRoku.h"
#include "years/EdycjaStawekRyczaltu.h"
#include "years/NowyRok.h"
#include "years/PlanStawekVAT.h"
#include "years/UsunRok.h"

namespace zv {

namespace {

int yearArgument(const Args &args)
{
    return !args.empty() && args[0].isNumber() ? static_cast<int>(args[0].asNumber().toInteger()) : 0;
}

ObjectRef asObject(const std::shared_ptr<Window> &window)
{
    return window ? std::make_shared<WindowObject>(window) : nullptr;
}

} // namespace

void registerYearsPublicNames(PublicNames &names)
{
    names.addClass<NowyRok>("NOWYROK");
    names.addClass<UsunRok>("USUNROK");
    names.addClass("SKALAPODATKOWA", [](const Args &) -> ObjectRef { return SkalaPodatkowa::utworz(); });
    names.addClass("STAWKIRYCZALTU", [](const Args &) -> ObjectRef { return StawkiRyczaltu::utworz(); });
    names.addClass("PLANSTAWEKVAT",
                   [](const Args &) -> ObjectRef { return asObject(gui().open<PlanStawekVAT>()); });
    names.addClass("EDYCJASTAWEKVAT", [](const Args &args) -> ObjectRef {
        const std::string title = !args.empty() && args[0].isText() ? args[0].asText() : std::string();
        return asObject(gui().open<EdycjaStawekVAT>(title));
    });
    names.addFunction("WYMUSROK", [](const Args &args) {
        WYMUSROK(yearArgument(args));
        return Value();
    });
    names.addFunction("ZMIANAROKUKSIEGOWEGO", [](const Args &args) {
        ZMIANAROKUKSIEGOWEGO(yearArgument(args));
        return Value();
    });
}

} // namespace zv
