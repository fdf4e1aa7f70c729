// Arbitrary bytes as a macro text: compiling must end in a macro or a syntax
// error, and running it in a run-time error or a value; never a crash, a
// hang or unbounded memory. The session offers only harmless names.
#include "platform/runtime/Object.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/macro/Macro.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using namespace zv;

class Licznik : public Object {
public:
    explicit Licznik(const Args &args) : nStan(fromValue<Decimal>(args.empty() ? Value() : args[0])) {}
    static const ClassInfo &info()
    {
        static const ClassInfo k = ClassBuilder<Licznik>("LICZNIK")
                                       .member("nStan", &Licznik::nStan)
                                       .method("dodaj", &Licznik::dodaj)
                                       .build();
        return k;
    }
    const ClassInfo &classInfo() const override { return info(); }
    Decimal dodaj(Decimal n) { return nStan += n; }
    // A number, not a Value: an object holding itself would never be freed.
    Decimal nStan;
};

// Code blocks may call EVAL from inside themselves; a budget per input keeps
// "{|| EVAL(b), EVAL(b)}" from running 2^32 times.
int g_evalBudget = 0;

Session &fuzzSession()
{
    static Session *session = [] {
        auto *s = new Session;
        PublicNames &names = s->publicNames();
        names.addFunction("SUMA", [](const Args &args) {
            Decimal sum;
            for (const Value &v : args)
                sum += v.asNumber();
            return Value(sum);
        });
        names.addFunction("EVAL", [](const Args &args) {
            if (args.empty() || --g_evalBudget < 0)
                throw RuntimeError("EVAL budget spent");
            return args[0].eval(Args(args.begin() + 1, args.end()));
        });
        names.addClass<Licznik>("LICZNIK");
        s->globals().declare("x", Value(1));
        s->globals().declare("cTekst", Value("Zakład"));
        s->globals().declare("b");
        for (const char *name : {"x", "cTekst", "b"})
            s->globals().setMacroAccess(name, MacroAccess::ReadWrite);
        return s;
    }();
    return *session;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Session &session = fuzzSession();
    // Each input starts from the same globals, so a crash reproduces alone.
    session.globals().set("x", Value(1));
    session.globals().set("cTekst", Value("Zakład"));
    session.globals().set("b", Value());
    g_evalBudget = 1000;

    std::string_view text(reinterpret_cast<const char *>(data), size);
    Result<Macro> macro = compileMacro(text);
    if (!macro)
        return 0;
    try {
        Value result = macro->evaluate(session);
        (void)result.describe();
        if (result.isBlock())
            (void)result.eval();
    } catch (const RuntimeError &) {
        // A run-time error is an expected outcome.
    }
    return 0;
}
