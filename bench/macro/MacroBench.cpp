// Compiling typical toolbar and shortcut macro texts.
#include "platform/runtime/macro/MacroParser.h"

#include <benchmark/benchmark.h>

namespace {

const char *const kToolbarMacros[] = {
    "PlanSkrotow():new(GOkno)",
    "Indeksowanie():Indeksuj(RokKsiegowy, .T.)",
    "gFirma:nazwa = 'Kow' .AND. .NOT. (RokKsiegowy < 2020 .OR. Licznik # NIL)",
};

void parseToolbarMacro(benchmark::State &state)
{
    const char *text = kToolbarMacros[state.range(0)];
    for (auto _ : state) {
        zv::ParsedMacro parsed = zv::parseMacro(text);
        benchmark::DoNotOptimize(parsed.root);
    }
    state.SetLabel(text);
}
BENCHMARK(parseToolbarMacro)->DenseRange(0, 2);

} // namespace
