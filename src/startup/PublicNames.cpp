// The program's public names: the classes and functions other libraries and
// stored macro texts reach by name. A name joins the table once its class or
// function works; the later subsystems register theirs the same way.
#include "platform/runtime/MacroScope.h"
#include "platform/runtime/Session.h"
#include "startup/ArchiwumWChmurze.h"
#include "startup/Biuro.h"
#include "startup/Globals.h"
#include "startup/Main.h"

namespace zv {
namespace {

std::string textArg(const Args &args, std::size_t i)
{
    return i < args.size() && args[i].isText() ? args[i].asText() : std::string();
}

Function noArguments(void (*fn)())
{
    return [fn](const Args &) {
        fn();
        return Value();
    };
}

// The start and the exit run these; one started by a macro text would set
// the folders or run the start or the exit (check-in, archive) in the middle
// of the user's work.
void addStartOrExitStep(PublicNames &names, const std::string &name, Function function)
{
    names.addFunction(name, [name, function = std::move(function)](const Args &args) {
        refuseForMacro("Funkcji " + name + " nie można wywołać z makra.");
        return function(args);
    });
}

} // namespace

void registerPublicNames()
{
    PublicNames &names = publicNames();
    addStartOrExitStep(names, "DEFINICJE", noArguments(DEFINICJE));
    addStartOrExitStep(names, "INICJALIZACJA", [](const Args &args) {
        std::string p1 = textArg(args, 0), p2 = textArg(args, 1);
        INICJALIZACJA(p1, p2);
        return Value();
    });
    addStartOrExitStep(names, "ODSWIEZSCIEZKI", noArguments(ODSWIEZSCIEZKI));
    addStartOrExitStep(names, "MAIN", [](const Args &args) -> Value {
        std::vector<std::string> tokens;
        for (std::size_t i = 0; i < args.size(); ++i)
            tokens.push_back(textArg(args, i));
        MAIN(tokens);
    });
    addStartOrExitStep(names, "REJESTRUJ", noArguments(REJESTRUJ));
    addStartOrExitStep(names, "APPEXIT", [](const Args &args) {
        APPEXIT(args.empty() || !args[0].isNumber() ? 0 : static_cast<int>(args[0].asNumber().toInteger()));
        return Value();
    });
    addStartOrExitStep(names, "APPSYS", noArguments(APPSYS));
    addStartOrExitStep(names, "DBESYS", noArguments(DBESYS));
    addStartOrExitStep(names, "ERRORSYS", noArguments(ERRORSYS));
    registerBiuroPublicNames(names);
    registerArchiwumWChmurzePublicNames(names);
}

} // namespace zv
