#include "shell/PierwszyStartUslugi.h"

#include "platform/libs/appframe/Aplikacja.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/PublicNames.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "shell/EdycjaSkrotu.h"
#include "shell/HistoriaZmian.h"
#include "shell/Nowosci.h"
#include "shell/OknoEdycjiPaskaNarzedzi.h"
#include "shell/PierwszyStart.h"
#include "shell/PlanSkrotow.h"
#include "shell/PowiadomienieOAktualizacjach.h"
#include "shell/PowiadomienieOArchiwum.h"
#include "shell/Skroty.h"

#include <algorithm>
#include <map>

namespace zv {

namespace {

std::string tekstGlobalny(std::string_view name)
{
    const Value *v = globals().find(name);
    return v && v->isText() ? v->asText() : std::string();
}

} // namespace

std::string katalogProgramu()
{
    return tekstGlobalny("KatalogProgramu");
}

std::string numerWersji()
{
    const Value *app = globals().find("oApp");
    if (app && app->isObject())
        if (auto application = app->objectAs<Aplikacja>())
            return application->cNumerWersji;
    return std::string();
}

std::string nazwaProgramu()
{
    return tekstGlobalny("NazwaProgramu");
}

std::string opcjaNowosci()
{
    auto opcje = globals().objectAs<Opcje>("Opcje");
    return opcje ? opcje->text("Nowosci") : std::string();
}

void ustawOpcjeNowosci(const std::string &value)
{
    if (auto opcje = globals().objectAs<Opcje>("Opcje"))
        opcje->setText("Nowosci", value);
}

int maxIloscIkonPaska()
{
    auto opcje = globals().objectAs<Opcje>("Opcje");
    return opcje ? std::max(0, static_cast<int>(opcje->number("maxIloscIkonPaskaNarzedzi"))) : 20;
}

void otworzOknaStartowe(bool trybBiura)
{
    gui().open<PowiadomienieOAktualizacjach>();
    gui().open<HistoriaZmian>(false);
    if (!trybBiura)
        gui().open<PowiadomienieOArchiwum>();
    if (Nowosci::czyPokazac())
        gui().open<Nowosci>();
}

} // namespace zv

// ---- Public names ----

namespace zv {

namespace {

// A window as macro texts and other libraries see it.
class OknoObiekt : public Object {
public:
    OknoObiekt(const ClassInfo &info, std::shared_ptr<Window> window) : okno(std::move(window)), m_info(info)
    {}
    const ClassInfo &classInfo() const override { return m_info; }
    std::shared_ptr<Window> okno;

private:
    const ClassInfo &m_info;
};

template <class T>
T *oknoZ(Object &o)
{
    auto *w = dynamic_cast<OknoObiekt *>(&o);
    return w ? dynamic_cast<T *>(w->okno.get()) : nullptr;
}

// A class side answering the given class methods.
class StronaKlasy : public Object {
public:
    explicit StronaKlasy(const ClassInfo &info) : m_info(info) {}
    const ClassInfo &classInfo() const override { return m_info; }

private:
    const ClassInfo &m_info;
};

ClassInfo &info(const std::string &name)
{
    static std::map<std::string, ClassInfo> infos;
    return infos.try_emplace(name, name).first->second;
}

std::string tekstArg(const Args &args, std::size_t i)
{
    return i < args.size() && args[i].isText() ? args[i].asText() : std::string();
}

long liczbaArg(const Args &args, std::size_t i)
{
    return i < args.size() && args[i].isNumber() ? static_cast<long>(args[i].asNumber().toInteger()) : 0;
}

template <class T, class Open>
void okno(PublicNames &names, const std::string &name, Open open, ObjectRef classSide = nullptr)
{
    ClassInfo &k = info(name);
    names.addClass(
        name,
        [&k, open](const Args &args) -> ObjectRef { return std::make_shared<OknoObiekt>(k, open(args)); },
        std::move(classSide));
}

class SkrotyObiekt : public Object {
public:
    static const ClassInfo &klasa()
    {
        static const ClassInfo k =
            ClassBuilder<SkrotyObiekt>("SKROTYKLAWISZOWE")
                .method("obsluz", std::function<Value(SkrotyObiekt &, const Args &)>(
                                      [](SkrotyObiekt &, const Args &args) -> Value {
                                          const long code = liczbaArg(args, 0);
                                          return Value(WykonawcaSkrotow().obsluz(
                                              EventParam(static_cast<std::int64_t>(code)), {}, kNoTarget));
                                      }))
                .build();
        return k;
    }
    const ClassInfo &classInfo() const override { return klasa(); }
};

} // namespace

void registerShell2PublicNames(PublicNames &names)
{
    {
        ClassInfo &side = info("OKNOEDYCJIPASKANARZEDZI class");
        side.addMethod("dodajElement", [](Object &o, const Args &args) {
            OknoEdycjiPaskaNarzedzi::dodajElement(tekstArg(args, 0));
            return Value(o.shared_from_this());
        });
        side.addMethod("usunElement", [](Object &o, const Args &args) {
            OknoEdycjiPaskaNarzedzi::usunElement(tekstArg(args, 0));
            return Value(o.shared_from_this());
        });
        side.addMethod("dodajUsun", [](Object &o, const Args &) {
            OknoEdycjiPaskaNarzedzi::dodajUsun(nullptr);
            return Value(o.shared_from_this());
        });
        okno<OknoEdycjiPaskaNarzedzi>(
            names, "OKNOEDYCJIPASKANARZEDZI",
            [](const Args &) -> std::shared_ptr<Window> { return gui().open<OknoEdycjiPaskaNarzedzi>(); },
            std::make_shared<StronaKlasy>(side));
    }
    {
        ClassInfo &k = info("PLANSKROTOW");
        k.addMethod("nowy", [](Object &o, const Args &) {
            if (auto *w = oknoZ<PlanSkrotow>(o))
                w->nowy();
            return Value(o.shared_from_this());
        });
        k.addMethod("edycja", [](Object &o, const Args &) {
            if (auto *w = oknoZ<PlanSkrotow>(o))
                w->edycja();
            return Value(o.shared_from_this());
        });
        k.addMethod("usun", [](Object &o, const Args &) {
            if (auto *w = oknoZ<PlanSkrotow>(o))
                w->usun();
            return Value(o.shared_from_this());
        });
        k.addMethod("Uruchom", [](Object &o, const Args &) {
            if (auto *w = oknoZ<PlanSkrotow>(o))
                w->Uruchom();
            return Value(o.shared_from_this());
        });
        okno<PlanSkrotow>(names, "PLANSKROTOW", [](const Args &) -> std::shared_ptr<Window> {
            return gui().open<PlanSkrotow>(nullptr);
        });
    }
    okno<EdycjaSkrotu>(names, "EDYCJASKROTU", [](const Args &args) -> std::shared_ptr<Window> {
        return gui().open<EdycjaSkrotu>(tekstArg(args, 0), static_cast<int>(liczbaArg(args, 1)),
                                        liczbaArg(args, 2), nullptr);
    });
    names.addClass<SkrotyObiekt>("SKROTYKLAWISZOWE");
    const auto firstStart = [&names]<class T>(const char *name) {
        ClassInfo &k = info(name);
        k.addMethod("showDialog", [](Object &o, const Args &) {
            auto *w = oknoZ<PierwszyStart>(o);
            return Value(w ? w->showDialog() : 3);
        });
        k.addMember("dialogResult", [](const Object &o) {
            auto *w = oknoZ<PierwszyStart>(const_cast<Object &>(o));
            return Value(w ? w->dialogResult : 3);
        });
        okno<T>(names, name, [](const Args &) -> std::shared_ptr<Window> { return gui().open<T>(); });
    };
    firstStart.operator()<PierwszyStart>("PIERWSZYSTART");
    firstStart.operator()<ArchiwumWChmurzePierwszyStart>("ARCHIWUMWCHMURZEPIERWSZYSTART");
    {
        ClassInfo &side = info("NOWOSCI class");
        side.addMethod("czyPokazac", [](Object &, const Args &) { return Value(Nowosci::czyPokazac()); });
        okno<Nowosci>(
            names, "NOWOSCI", [](const Args &) -> std::shared_ptr<Window> { return gui().open<Nowosci>(); },
            std::make_shared<StronaKlasy>(side));
    }
    okno<HistoriaZmian>(names, "HISTORIAZMIAN", [](const Args &args) -> std::shared_ptr<Window> {
        const bool menu = !args.empty() && args[0].isLogical() && args[0].asLogical();
        return gui().open<HistoriaZmian>(menu);
    });
    okno<PowiadomienieOAktualizacjach>(
        names, "POWIADOMIENIEOAKTUALIZACJACH",
        [](const Args &) -> std::shared_ptr<Window> { return gui().open<PowiadomienieOAktualizacjach>(); });
    okno<PowiadomienieOArchiwum>(
        names, "POWIADOMIENIEOARCHIWUM",
        [](const Args &) -> std::shared_ptr<Window> { return gui().open<PowiadomienieOArchiwum>(); });
}

} // namespace zv
