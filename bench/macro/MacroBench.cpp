// Compiling and evaluating typical toolbar and shortcut macro texts against a
// session whose public classes do nothing but answer.
#include "platform/runtime/Object.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/macro/Macro.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zv;

const char *const kToolbarMacros[] = {
    "PlanSkrotow():new(GOkno)",
    "Indeksowanie():Indeksuj(RokKsiegowy, .T.)",
    "gFirma:nazwa = 'Kow' .AND. .NOT. (RokKsiegowy < 2020 .OR. Licznik # NIL)",
};

class Okno : public Object {
public:
    explicit Okno(const Args &args) : oRodzic(args.empty() ? Value() : args[0]) {}
    static const ClassInfo &info()
    {
        static const ClassInfo k = ClassBuilder<Okno>("OKNO")
                                       .member("oRodzic", &Okno::oRodzic)
                                       .member("nazwa", &Okno::nazwa)
                                       .build();
        return k;
    }
    const ClassInfo &classInfo() const override { return info(); }
    Value oRodzic;
    std::string nazwa = "Kowalski sp. j.";
};

class IndeksowanieKlasa : public Object {
public:
    static const ClassInfo &info()
    {
        static const ClassInfo k = ClassBuilder<IndeksowanieKlasa>("INDEKSOWANIE")
                                       .method("Indeksuj", &IndeksowanieKlasa::Indeksuj)
                                       .build();
        return k;
    }
    const ClassInfo &classInfo() const override { return info(); }
    bool Indeksuj(Value, bool lPelne) { return lPelne; }
};

void setUp(Session &session)
{
    session.publicNames().addClass<Okno>("PLANSKROTOW");
    session.publicNames().addClass<Okno>("INDEKSOWANIE", std::make_shared<IndeksowanieKlasa>());
    session.globals().declare("GOkno", Value(std::make_shared<Okno>(Args{})));
    session.globals().declare("gFirma", Value(std::make_shared<Okno>(Args{})));
    session.globals().declare("RokKsiegowy", Value(2024));
    session.globals().declare("Licznik");
}

void compileToolbarMacro(benchmark::State &state)
{
    const char *text = kToolbarMacros[state.range(0)];
    for (auto _ : state) {
        Result<Macro> macro = compileMacro(text);
        benchmark::DoNotOptimize(macro);
    }
    state.SetLabel(text);
}
BENCHMARK(compileToolbarMacro)->DenseRange(0, 2);

void evaluateToolbarMacro(benchmark::State &state)
{
    Session session;
    setUp(session);
    const char *text = kToolbarMacros[state.range(0)];
    Result<Macro> macro = compileMacro(text);
    if (!macro) {
        state.SkipWithError(macro.status().message().c_str());
        return;
    }
    for (auto _ : state) {
        Value v = macro->evaluate(session);
        benchmark::DoNotOptimize(v);
    }
    state.SetLabel(text);
}
BENCHMARK(evaluateToolbarMacro)->DenseRange(0, 2);

} // namespace
