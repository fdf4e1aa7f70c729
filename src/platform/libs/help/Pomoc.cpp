#include "platform/libs/help/Pomoc.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/runtime/MacroScope.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/OknoModalne.h"
#include "platform/ui/PoleOpisu.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/PrzyciskZIkona.h"

#include "BuildId.h"

#include <sstream>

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

// The open-source licences window; `new` opens it over the index the build
// laid into the program folder (see licencjeOpenSource()).
class LicencjeOpenSource : public Object {
public:
    explicit LicencjeOpenSource(const Args &)
    {
        const Result<std::vector<Licencja>> spis = licencjeOpenSource();
        if (!spis) {
            NIEPOWODZENIE(spis.status().message());
            return;
        }
        auto okno = gui().open<OknoModalne>(Size{640, 460}, "Licencje open source");
        if (!okno)
            return;
        okno->create();
        Widget *area = okno->drawingArea();
        make<Napis>(area, Point{10, 425}, "Składnik");
        auto *wybor = make<PoleZwijane>(area, Point{90, 265}, Size{540, 180});
        auto *tekst = make<PoleOpisu>(area, Point{10, 45}, Size{620, 370});
        for (const Licencja &l : *spis)
            wybor->addItem(l.skladnik + " - " + l.doCzego);
        auto pokaz = [wybor, tekst, spis = *spis] {
            const int n = wybor->position();
            if (n < 1 || n > static_cast<int>(spis.size()))
                return;
            const Result<std::string> licencja = os::readWholeFile(spis[n - 1].plik);
            tekst->ustawDana(licencja ? *licencja
                                      : "Nie można odczytać pliku " + spis[n - 1].plik + ": " +
                                            licencja.status().message());
        };
        wybor->itemSelected = pokaz;
        wybor->ustawDana(Value(Decimal(1)));
        pokaz();
        std::weak_ptr<OknoModalne> slabe = okno;
        auto *ok = make<PrzyciskZIkona>(area, Point{530, 10}, Size{100, 25}, "OK", 9);
        ok->activate = [slabe](const EventParam &, const EventParam &, PrzyciskZIkona &) {
            if (auto w = slabe.lock())
                w->destroy();
        };
        okno->show();
    }
    static const ClassInfo &info()
    {
        static const ClassInfo k = ClassBuilder<LicencjeOpenSource>("LicencjeOpenSource").build();
        return k;
    }
    const ClassInfo &classInfo() const override { return info(); }
};

} // namespace

Result<std::vector<Licencja>> licencjeOpenSource()
{
    const std::string folder = os::joinPath(tekstZmiennej("KatalogProgramu"), "licencje");
    const std::string index = os::joinPath(folder, "spis.txt");
    const Result<std::string> spis = os::readWholeFile(index);
    if (!spis)
        return Status::notFound("Brak spisu licencji w folderze programu (" + index +
                                "). Zainstaluj program ponownie.");
    std::vector<Licencja> out;
    std::istringstream lines(*spis);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t a = line.find('\t');
        const std::size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos)
            continue;
        out.push_back(
            {line.substr(0, a), os::joinPath(folder, line.substr(a + 1, b - a - 1)), line.substr(b + 1)});
    }
    if (out.empty())
        return Status::notFound("Spis licencji w folderze programu (" + index + ") jest pusty.");
    return out;
}

std::string tekstOProgramie()
{
    std::string text = "Zelvora \"Vintrel\"";
    std::string wersja = wersjaProgramu();
    if (!wersja.empty())
        text += "\r\nWersja " + wersja;
    text += "\r\nKompilacja " ZV_BUILD_COMMIT;
    if (!std::string_view(ZV_BUILD_DATE).empty())
        text += " z " ZV_BUILD_DATE;
    text += "\r\n\r\nSkładniki open source i ich licencje: menu Pomoc, \"Licencje open source\".";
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
    gui().frontEnd().showDocument(text::trim(address));
    return true;
}

void OTWORZINSTRUKCJE()
{
    const std::string plik = os::joinPath(tekstZmiennej("KatalogProgramu"), kPlikInstrukcji);
    if (os::fileExists(plik)) {
        gui().frontEnd().showDocument(plik);
        return;
    }
    // Without the manual the maker's web site stands in for it; when that
    // cannot be opened either, the user learns where the manual belongs.
    if (Status opened = gui().frontEnd().openDocument(kAdresStrony); !opened)
        NIEPOWODZENIE("Nie ma instrukcji programu: powinna być w pliku " + plik +
                      ".\r\n\r\nNie można też otworzyć strony " + kAdresStrony + ": " + opened.message());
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
    names.addClass<LicencjeOpenSource>("LicencjeOpenSource");
    names.addClass<OknoNiedostepne>("PolitykaPrywatnosci");
}

} // namespace zv
