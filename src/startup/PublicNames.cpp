// The program's public names: the classes and functions other libraries and
// stored macro texts reach by name. A name joins the table once its class or
// function works; the later subsystems register theirs the same way.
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

} // namespace

void registerPublicNames()
{
    PublicNames &names = publicNames();
    names.addFunction("DEFINICJE", noArguments(DEFINICJE));
    names.addFunction("INICJALIZACJA", [](const Args &args) {
        std::string p1 = textArg(args, 0), p2 = textArg(args, 1);
        INICJALIZACJA(p1, p2);
        return Value();
    });
    names.addFunction("ODSWIEZSCIEZKI", noArguments(ODSWIEZSCIEZKI));
    names.addFunction("MAIN", [](const Args &args) -> Value {
        std::vector<std::string> tokens;
        for (std::size_t i = 0; i < args.size(); ++i)
            tokens.push_back(textArg(args, i));
        MAIN(tokens);
    });
    names.addFunction("REJESTRUJ", noArguments(REJESTRUJ));
    names.addFunction("APPEXIT", [](const Args &args) {
        APPEXIT(args.empty() || !args[0].isNumber() ? 0 : static_cast<int>(args[0].asNumber().toInteger()));
        return Value();
    });
    names.addFunction("APPSYS", noArguments(APPSYS));
    names.addFunction("DBESYS", noArguments(DBESYS));
    names.addFunction("ERRORSYS", noArguments(ERRORSYS));
    registerBiuroPublicNames(names);
    registerArchiwumWChmurzePublicNames(names);
}

} // namespace zv
