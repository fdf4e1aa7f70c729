#include "platform/libs/help/Pomoc.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/runtime/MacroScope.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OknoModalne.h"
#include "platform/ui/PoleOpisu.h"
#include "platform/ui/PrzyciskZIkona.h"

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

// The support contact window; `new` opens it.
class PomocTechniczna : public Object {
public:
    explicit PomocTechniczna(const Args &)
    {
        auto okno = gui().open<OknoModalne>(Size{480, 260}, "Kontakt z autorami");
        if (!okno)
            return;
        okno->create();
        auto *tekst = make<PoleOpisu>(okno->drawingArea(), Point{10, 45}, Size{460, 205});
        tekst->ustawDana(tekstPomocyTechnicznej());
        std::weak_ptr<OknoModalne> slabe = okno;
        auto *ok = make<PrzyciskZIkona>(okno->drawingArea(), Point{370, 10}, Size{100, 25}, "OK", 9);
        ok->activate = [slabe](const EventParam &, const EventParam &, PrzyciskZIkona &) {
            if (auto w = slabe.lock())
                w->destroy();
        };
        okno->show();
    }
    static const ClassInfo &info()
    {
        static const ClassInfo k = ClassBuilder<PomocTechniczna>("PomocTechniczna").build();
        return k;
    }
    const ClassInfo &classInfo() const override { return info(); }
};

std::string tekstZmiennej(std::string_view name)
{
    const Value *v = globals().find(name);
    return v && v->isText() ? v->asText() : std::string();
}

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

std::string tekstPomocyTechnicznej()
{
    std::string wersja = wersjaProgramu();
    return "Program: Zelvora \"Vintrel\"\r\nWersja: " + (wersja.empty() ? std::string("-") : wersja) +
           "\r\nFolder programu: " + tekstZmiennej("KatalogProgramu") +
           "\r\nFolder danych: " + tekstZmiennej("KatalogKorzenia") +
           "\r\n\r\nStrona producenta: " + kAdresStrony;
}

bool OPENWEB(const std::string &address)
{
    const std::string lower = text::lower(text::trim(address));
    if (lower.rfind("https://", 0) != 0 && lower.rfind("http://", 0) != 0)
        return false;
    // A macro text from the data opens what it names, never a value it read
    // (the data root's path, the office source) sent to an address.
    if (!writtenInMacroText(text::trim(address)))
        refuseForMacro("Makro może otworzyć tylko adres zapisany wprost w jego tekście.");
    gui().frontEnd().openDocument(text::trim(address));
    return true;
}

void OTWORZINSTRUKCJE()
{
    const std::string plik = os::joinPath(tekstZmiennej("KatalogProgramu"), kPlikInstrukcji);
    if (os::fileExists(plik))
        gui().frontEnd().openDocument(plik);
    else
        OPENWEB(kAdresStrony);
}

const ClassInfo &Instrukcja::info()
{
    static const ClassInfo k = ClassBuilder<Instrukcja>("Instrukcja")
                                   .method("show", &Instrukcja::show)
                                   .method("open", &Instrukcja::open)
                                   .build();
    return k;
}

void Instrukcja::show() const
{
    OTWORZINSTRUKCJE();
}

void SPRAWDZWERSJE()
{
    OPENWEB(kAdresStrony);
}

void registerHelpPublicNames(PublicNames &names)
{
    names.addFunction("OProgramie", [](const Args &) -> Value {
        OPROGRAMIE();
        return {};
    });
    names.addFunction("OtworzInstrukcje", [](const Args &) -> Value {
        OTWORZINSTRUKCJE();
        return {};
    });
    names.addFunction("SprawdzWersje", [](const Args &) -> Value {
        SPRAWDZWERSJE();
        return {};
    });
    names.addFunction("OpenWeb", [](const Args &args) -> Value {
        return Value(!args.empty() && args[0].isText() && OPENWEB(args[0].asText()));
    });
    names.addFunction("PomocZdalna", [](const Args &) -> Value {
        POWIADOMIENIE(kNiedostepna);
        return {};
    });
    names.addClass("Instrukcja", [](const Args &args) -> ObjectRef {
        return std::make_shared<Instrukcja>(!args.empty() && args[0].isText() ? args[0].asText()
                                                                              : std::string());
    });
    names.addClass<PomocTechniczna>("PomocTechniczna");
    for (const char *name : {"LicencjeOpenSource", "PolitykaPrywatnosci"})
        names.addClass<OknoNiedostepne>(name);
}

} // namespace zv
