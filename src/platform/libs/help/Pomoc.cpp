#include "platform/libs/help/Pomoc.h"

#include "platform/runtime/Session.h"
#include "platform/ui/Messages.h"

namespace zv {
namespace {

const char *const kNiedostepna = "Ta funkcja nie jest dostępna w tej wersji programu.";

// What `new` of an unavailable window gives: the notice, and an object the
// caller may drop.
class OknoNiedostepne : public Object {
public:
    explicit OknoNiedostepne(const Args &) { POWIADOMIENIE(kNiedostepna); }
    static const ClassInfo &info()
    {
        static const ClassInfo k = ClassBuilder<OknoNiedostepne>("OknoNiedostepne").build();
        return k;
    }
    const ClassInfo &classInfo() const override { return info(); }
};

std::string wersjaProgramu()
{
    const Value *app = globals().find("oApp");
    if (!app || !app->isObject() || !app->asObject())
        return {};
    try {
        Value v = app->asObject()->get("cNumerWersji");
        return v.isText() ? v.asText() : std::string();
    } catch (const RuntimeError &) {
        return {};
    }
}

} // namespace

std::string tekstOProgramie()
{
    std::string text = "Zelvora \"Vintrel\"";
    std::string wersja = wersjaProgramu();
    if (!wersja.empty())
        text += "\r\nWersja " + wersja;
    return text;
}

void OPROGRAMIE()
{
    POWIADOMIENIE(tekstOProgramie());
}

void registerHelpPublicNames(PublicNames &names)
{
    names.addFunction("OProgramie", [](const Args &) -> Value {
        OPROGRAMIE();
        return {};
    });
    for (const char *name : {"PomocZdalna", "SprawdzWersje"}) {
        names.addFunction(name, [](const Args &) -> Value {
            POWIADOMIENIE(kNiedostepna);
            return {};
        });
    }
    for (const char *name : {"PomocTechniczna", "LicencjeOpenSource", "PolitykaPrywatnosci"})
        names.addClass<OknoNiedostepne>(name);
}

} // namespace zv
