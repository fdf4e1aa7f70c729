// The partner windows and classes as other libraries and macro texts reach
// them by name.
#include "partners/OknoOkresowZwolnieniaWspolnika.h"
#include "partners/PlanWspolnikow.h"
#include "platform/libs/payroll/PlanWspolczynnikowPlac.h"
#include "platform/runtime/PublicNames.h"
#include "startup/WindowObject.h"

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
    names.addClass("PLANWSPOLCZYNNIKOWPLAC", [](const Args &) -> ObjectRef {
        auto window = PLANWSPOLCZYNNIKOWPLAC::otworz();
        return window ? std::make_shared<WindowObject>(window) : nullptr;
    });
}

} // namespace zv
