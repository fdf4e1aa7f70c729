// The partner windows and classes as other libraries and macro texts reach
// them by name.
#include "partners/OknoOkresowZwolnieniaWspolnika.h"
#include "partners/PlanWspolnikow.h"
#include "partners/PolaUstawienWspolnika.h"
#include "partners/PrzegladarkaUstawienUbezpieczeniaZdrowotnegoWspolnika.h"
#include "platform/libs/payroll/PlanWspolczynnikowPlac.h"
#include "platform/runtime/PublicNames.h"
#include "platform/ui/WindowObject.h"

namespace zv {
namespace {

// The class side of PLANWSPOLNIKOW: the share check and its two class variables.
class KlasaPlanuWspolnikow : public Object {
public:
    static const ClassInfo &info()
    {
        static const ClassInfo k = [] {
            ClassInfo c("PLANWSPOLNIKOW class");
            c.addMethod("SprawdzSumeUdzialow", [](Object &, const Args &args) {
                const auto errors = !args.empty() && args[0].isNumber()
                                        ? PlanWspolnikow::SprawdzSumeUdzialow(args[0].asNumber())
                                        : PlanWspolnikow::SprawdzSumeUdzialow();
                Array texts;
                for (const std::string &e : errors)
                    texts.push_back(Value(e));
                return Value(std::move(texts));
            });
            c.addMember("lUdzialyWspolnikowNieSumujaSie",
                        [](const Object &) { return Value(PlanWspolnikow::lUdzialyWspolnikowNieSumujaSie); });
            c.addMember("cUdzialyWspolnikowNieSumujaSie",
                        [](const Object &) { return Value(PlanWspolnikow::cUdzialyWspolnikowNieSumujaSie); });
            return c;
        }();
        return k;
    }
    const ClassInfo &classInfo() const override { return info(); }
};

// The owner entry leaves nothing to talk to: an empty object.
class ObiektPlanuWlasciciela : public Object {
public:
    static const ClassInfo &info()
    {
        static const ClassInfo k("PLANWLASCICIELA");
        return k;
    }
    const ClassInfo &classInfo() const override { return info(); }
};

// A field or browser made by name: its parent is a window object's drawing
// area, its position and size pairs of numbers. The object answers
// pobierzDana (a drop-down's value) and aArray (a browser's rows).
class ObiektPola : public Object {
public:
    explicit ObiektPola(Widget *widget) : m_widget(widget) {}
    static const ClassInfo &info()
    {
        static const ClassInfo k = [] {
            ClassInfo c("POLE");
            c.addMethod("pobierzDana", [](Object &o, const Args &) -> Value {
                Widget *w = static_cast<ObiektPola &>(o).m_widget;
                if (auto *f = dynamic_cast<PoleRozliczeniePodatkuDochodowego *>(w))
                    return Value(f->pobierzDana());
                if (auto *f = dynamic_cast<KsiegowanieZUSdoPKPiR *>(w))
                    return Value(f->pobierzDana());
                if (auto *f = dynamic_cast<KsiegowanieFPdoPKPiR *>(w))
                    return Value(f->pobierzDana());
                if (auto *f = dynamic_cast<KsiegowanieZdrowotneDoPKPiR *>(w))
                    return Value(f->pobierzDana());
                if (auto *f = dynamic_cast<SkladkiOdliczaneWDanymMiesiacu *>(w))
                    return Value(f->pobierzDana());
                return {};
            });
            c.addMember("aArray", [](const Object &o) -> Value {
                if (auto *b = dynamic_cast<Przegladarka *>(static_cast<const ObiektPola &>(o).m_widget))
                    return Value(b->aArray);
                return {};
            });
            return c;
        }();
        return k;
    }
    const ClassInfo &classInfo() const override { return info(); }

private:
    Widget *m_widget;
};

std::optional<std::pair<int, int>> pair(const Args &args, std::size_t i)
{
    if (i >= args.size() || !args[i].isArray() || args[i].asArray().size() < 2)
        return std::nullopt;
    const Array &a = args[i].asArray();
    if (!a[0].isNumber() || !a[1].isNumber())
        return std::nullopt;
    return std::pair{static_cast<int>(a[0].asNumber().toInteger()),
                     static_cast<int>(a[1].asNumber().toInteger())};
}

template <class T>
void pole(PublicNames &names, const char *name)
{
    names.addClass(name, [](const Args &args) -> ObjectRef {
        auto parent = !args.empty() ? args[0].objectAs<WindowObject>() : nullptr;
        auto pos = pair(args, 1);
        auto size = pair(args, 2);
        if (!parent || !pos || !size)
            return nullptr;
        Widget *area = parent->window().drawingArea();
        const Point p{pos->first, pos->second};
        const Size s{size->first, size->second};
        if constexpr (std::is_same_v<T, PrzegladarkaUstawienUbezpieczeniaZdrowotnegoWspolnika>) {
            ArrayRef rows =
                args.size() > 3 && args[3].isArray() ? args[3].asArrayRef() : std::make_shared<Array>();
            return std::make_shared<ObiektPola>(make<T>(area, p, s, rows));
        } else {
            return std::make_shared<ObiektPola>(make<T>(area, p, s));
        }
    });
}

std::optional<bool> optionalLogical(const Args &args, std::size_t i)
{
    if (i < args.size() && args[i].isLogical())
        return args[i].asLogical();
    return std::nullopt;
}

} // namespace

void registerPartnersPublicNames(PublicNames &names)
{
    names.addClass(
        "PLANWSPOLNIKOW",
        [](const Args &) -> ObjectRef {
            auto window = PlanWspolnikow::otworz();
            return window ? std::make_shared<WindowObject>(window) : nullptr;
        },
        std::make_shared<KlasaPlanuWspolnikow>());
    names.addClass("PLANWLASCICIELA", [](const Args &args) -> ObjectRef {
        const int tab =
            args.size() > 2 && args[2].isNumber() ? static_cast<int>(args[2].asNumber().toInteger()) : 0;
        PlanWlasciciela entry(optionalLogical(args, 1), tab);
        return std::make_shared<ObiektPlanuWlasciciela>();
    });
    names.addClass("OKNOOKRESOWZWOLNIENIAWSPOLNIKA", [](const Args &args) -> ObjectRef {
        Array periods = !args.empty() && args[0].isArray() ? args[0].asArray() : Array();
        OknoOkresowZwolnieniaWspolnika::Wpisz write;
        if (args.size() > 1 && args[1].isBlock()) {
            Value block = args[1];
            write = [block](const ArrayRef &result) { block.eval({Value(result)}); };
        }
        auto window = OknoOkresowZwolnieniaWspolnika::otworz(periods, write);
        return window ? std::make_shared<WindowObject>(window) : nullptr;
    });
    pole<KsiegowanieZUSdoPKPiR>(names, "KSIEGOWANIEZUSDOPKPIR");
    pole<KsiegowanieFPdoPKPiR>(names, "KSIEGOWANIEFPDOPKPIR");
    pole<KsiegowanieZdrowotneDoPKPiR>(names, "KSIEGOWANIEZDROWOTNEDOPKPIR");
    pole<SkladkiOdliczaneWDanymMiesiacu>(names, "SKLADKIODLICZANEWDANYMMIESIACU");
    pole<PoleRozliczeniePodatkuDochodowego>(names, "POLEROZLICZENIEPODATKUDOCHODOWEGO");
    pole<PrzegladarkaUstawienUbezpieczeniaZdrowotnegoWspolnika>(
        names, "PRZEGLADARKAUSTAWIENUBEZPIECZENIAZDROWOTNEGOWSPOLNIKA");
    names.addClass("PLANWSPOLCZYNNIKOWPLAC", [](const Args &) -> ObjectRef {
        auto window = PLANWSPOLCZYNNIKOWPLAC::otworz();
        return window ? std::make_shared<WindowObject>(window) : nullptr;
    });
}

} // namespace zv
