#include "MacroFixture.h"

#include "platform/runtime/Object.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"

namespace zv::macrotest {

namespace {

class Konto : public Object {
public:
    explicit Konto(const Args &args)
        : nazwa(fromValue<std::string>(args.size() > 0 ? args[0] : Value())),
          saldo(fromValue<Decimal>(args.size() > 1 ? args[1] : Value()))
    {}

    static const ClassInfo &info()
    {
        static const ClassInfo k =
            ClassBuilder<Konto>("KONTO")
                .member("nazwa", &Konto::nazwa)
                .member("saldo", &Konto::saldo)
                .method("wplac",
                        std::function<Value(Konto &, const Args &)>([](Konto &self, const Args &args) {
                            self.saldo += fromValue<Decimal>(args.empty() ? Value() : args[0]);
                            return Value(self.shared_from_this());
                        }))
                .method("opis", &Konto::opis)
                .build();
        return k;
    }
    const ClassInfo &classInfo() const override { return info(); }

    std::string opis() const { return nazwa + ": " + saldo.toString(); }

    std::string nazwa;
    Decimal saldo;
};

class PlanSkrotow : public Object {
public:
    explicit PlanSkrotow(const Args &args) : oRodzic(args.empty() ? Value() : args[0]) {}

    static const ClassInfo &info()
    {
        static const ClassInfo k =
            ClassBuilder<PlanSkrotow>("PLANSKROTOW").member("oRodzic", &PlanSkrotow::oRodzic).build();
        return k;
    }
    const ClassInfo &classInfo() const override { return info(); }

    Value oRodzic;
};

class Indeksowanie : public Object {
public:
    static const ClassInfo &info()
    {
        static const ClassInfo k = ClassBuilder<Indeksowanie>("INDEKSOWANIE").build();
        return k;
    }
    const ClassInfo &classInfo() const override { return info(); }
};

// The class side of INDEKSOWANIE: Indeksuj is sent to the class, not to an instance.
class IndeksowanieKlasa : public Object {
public:
    explicit IndeksowanieKlasa(Session &session) : m_session(session) {}

    static const ClassInfo &info()
    {
        static const ClassInfo k = ClassBuilder<IndeksowanieKlasa>("INDEKSOWANIE")
                                       .method("Indeksuj", &IndeksowanieKlasa::Indeksuj)
                                       .build();
        return k;
    }
    const ClassInfo &classInfo() const override { return info(); }

    bool Indeksuj(Value xLata, bool lPelne)
    {
        m_session.globals().set("cOstatnie", "Indeksuj " + xLata.describe() + (lPelne ? " .T." : " .F."));
        return true;
    }

private:
    Session &m_session;
};

const Value &arg(const Args &args, std::size_t i)
{
    static const Value kNil;
    return i < args.size() ? args[i] : kNil;
}

} // namespace

void registerTestNames(Session &session)
{
    PublicNames &names = session.publicNames();
    names.addFunction("SUMA", [](const Args &args) {
        Decimal sum;
        for (const Value &v : args)
            sum += v.asNumber();
        return Value(sum);
    });
    names.addFunction("DLUGOSC", [](const Args &args) {
        return Value(static_cast<long long>(text::length(arg(args, 0).asText())));
    });
    names.addFunction("BLAD", [](const Args &args) -> Value { throw RuntimeError(arg(args, 0).asText()); });
    names.addFunction("BLADPLIKU", [](const Args &args) -> Value {
        throw RuntimeError(arg(args, 0).asText(), "PLIK.DBF");
    });
    names.addFunction("LICZNIK", [&session](const Args &) {
        Globals &globals = session.globals();
        Value next(globals.number("nWywolan") + Decimal(1));
        globals.set("nWywolan", next);
        return next;
    });
    names.addFunction("EVAL", [](const Args &args) {
        Args rest(args.begin() + (args.empty() ? 0 : 1), args.end());
        return arg(args, 0).eval(rest);
    });
    names.addClass<Konto>("KONTO");
    names.addClass<PlanSkrotow>("PLANSKROTOW");
    names.addClass<Indeksowanie>("INDEKSOWANIE", std::make_shared<IndeksowanieKlasa>(session));

    Globals &globals = session.globals();
    globals.declare("RokKsiegowy", Value(2024));
    globals.declare("GOkno", Value(std::make_shared<Konto>(Args{Value("Okno")})));
    globals.declare("nWywolan", Value(0));
    globals.declare("cPusty", Value(""));
    globals.declare("cNazwa");
    globals.declare("lFlaga", Value(false));
    globals.declare("cOstatnie");
    globals.declare("oKonto");
    globals.declare("bBlok");
    globals.declare("bRek");
    globals.declare("cDuzy");
    // The variables above are the test's allow-list; the two below show a
    // protected folder and a secret.
    for (const std::string &name : globals.names())
        globals.setMacroAccess(name, MacroAccess::ReadWrite);
    globals.declare("KatalogKorzenia", Value("/dane/"));
    globals.declare("cHaslo", Value("tajne"));
    globals.setMacroAccess("cHaslo", MacroAccess::None);
}

std::string show(const Value &value)
{
    switch (value.kind()) {
    case ValueKind::Array: {
        std::string out = "{";
        const Array &elements = value.asArray();
        for (std::size_t i = 0; i < elements.size(); ++i)
            out += (i ? ", " : "") + show(elements[i]);
        return out + "}";
    }
    case ValueKind::Object: return "<" + value.asObject()->className() + ">";
    case ValueKind::Block: return "{|| ...}";
    default: return value.describe();
    }
}

} // namespace zv::macrotest
