// Compiling and evaluating macro texts: compile once and run many times,
// the errors' texts, code blocks, and the limits at and one past the limit.
#include "MacroFixture.h"

#include "platform/runtime/MacroScope.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/macro/Macro.h"
#include "platform/runtime/macro/MacroParser.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <string>

using namespace zv;

namespace {

class MacroTest : public ::testing::Test {
protected:
    MacroTest() { macrotest::registerTestNames(m_session); }

    // The error's message, or "no error".
    std::string errorOf(std::string_view text)
    {
        try {
            evalMacro(m_session, text);
        } catch (const RuntimeError &e) {
            EXPECT_EQ(e.context(), text);
            return e.what();
        }
        return "no error";
    }

    Session m_session;
};

TEST_F(MacroTest, CompiledOnceRunsManyTimes)
{
    Result<Macro> macro = compileMacro("LICZNIK() * 10");
    ASSERT_TRUE(macro);
    EXPECT_EQ(macro->text(), "LICZNIK() * 10");
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(macrotest::show(macro->evaluate(m_session)), std::to_string(i * 10));

    // A copy shares the compiled text; an array literal is a new array each run.
    Macro copy = *macro;
    EXPECT_EQ(macrotest::show(copy.evaluate(m_session)), "40");
    Result<Macro> array = compileMacro("{1, 2}");
    ASSERT_TRUE(array);
    Value first = array->evaluate(m_session);
    first.asArray().push_back(Value(3));
    EXPECT_EQ(macrotest::show(array->evaluate(m_session)), "{1, 2}");
}

TEST_F(MacroTest, SyntaxErrorIsReportedWithTextAndColumnAndNothingRuns)
{
    Result<Macro> macro = compileMacro("LICZNIK(), Konto():new('x'");
    ASSERT_FALSE(macro);
    EXPECT_EQ(macro.status().kind(), Status::Kind::InvalidArgument);
    EXPECT_EQ(macro.status().message(),
              "Błąd składni w kolumnie 27: oczekiwano ',' lub ')' w argumentach, napotkano: koniec "
              "tekstu (LICZNIK(), Konto():new('x')");
    EXPECT_EQ(errorOf("LICZNIK(), Konto():new('x'"),
              "Błąd składni w kolumnie 27: oczekiwano ',' lub ')' w argumentach, napotkano: koniec tekstu");
    EXPECT_EQ(m_session.globals().number("nWywolan"), Decimal(0));
}

TEST_F(MacroTest, RunTimeErrorsCarryTheMacroText)
{
    struct Case {
        const char *text;
        const char *message;
    } cases[] = {
        {"NIEMA()", "Nie ma funkcji NIEMA w kolumnie 1"},
        {"1 + Niema", "Nie ma zmiennej Niema w kolumnie 5"},
        {"SUMA(1, 2) + 'x'", "Niezgodne typy w '+': liczba i tekst w kolumnie 12"},
        {"BLAD('Brak pliku')", "Brak pliku"},
        // A context of the callee's own moves into the message.
        {"BLADPLIKU('Uszkodzony nagłówek')", "Uszkodzony nagłówek (PLIK.DBF)"},
        // An error inside a block names the block's macro.
        {"EVAL({|| 1 / 0})", "Dzielenie przez zero"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorOf(c.text), c.message) << c.text;
}

TEST_F(MacroTest, ErrorOfAStoredBlockNamesBothMacros)
{
    evalMacro(m_session, "bBlok := {|| NIEMA()}");
    EXPECT_EQ(errorOf("EVAL(bBlok)"), "Nie ma funkcji NIEMA w kolumnie 14 (bBlok := {|| NIEMA()})");
}

// The toolbar makes a macro text the body of a code block without
// parameters and runs that block: the same outcome as running the text.
TEST_F(MacroTest, TextAsBodyOfABlockRunsLikeTheText)
{
    const std::string text = "PlanSkrotow():new(GOkno), LICZNIK(), RokKsiegowy + nWywolan";
    Value block = evalMacro(m_session, "{|| " + text + " }");
    ASSERT_TRUE(block.isBlock());
    EXPECT_EQ(block.asBlock()->source, text);
    EXPECT_EQ(macrotest::show(block.eval()), "2025");
    EXPECT_EQ(macrotest::show(evalMacro(m_session, text)), "2026");

    // The block keeps its compiled text alive after the Macro is gone, and
    // its errors carry that text.
    Value failing;
    {
        Result<Macro> macro = compileMacro("{|| BLAD('w bloku') }");
        ASSERT_TRUE(macro);
        failing = macro->evaluate(m_session);
    }
    try {
        failing.eval();
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError &e) {
        EXPECT_STREQ(e.what(), "w bloku");
        EXPECT_EQ(e.context(), "{|| BLAD('w bloku') }");
    }
}

TEST_F(MacroTest, MacrosRunningMacrosNestAtMostToTheLimit)
{
    // The macro itself is one level; each block run through EVAL is one more.
    auto recurse = [&](int blocks) {
        m_session.globals().set("nWywolan", Value(0));
        return errorOf("bRek := {|| LICZNIK() >= " + std::to_string(blocks) +
                       " .OR. EVAL(bRek)}, EVAL(bRek)");
    };
    EXPECT_EQ(recurse(kMaxMacroCallDepth - 1), "no error");
    EXPECT_EQ(recurse(kMaxMacroCallDepth), "Zbyt głęboko zagnieżdżone wywołania makr");
    // Endless recursion ends in the same error, not in a stack overflow.
    EXPECT_NE(errorOf("bRek := {|| EVAL(bRek)}, EVAL(bRek)").find("Zbyt głęboko zagnieżdżone wywołania makr"),
              std::string::npos);
}

TEST_F(MacroTest, TextBuiltByOneRunStaysWithinTheLimit)
{
    m_session.globals().set("cDuzy", Value(std::string(kMaxMacroTextResult / 2, 'x')));
    EXPECT_EQ(evalMacro(m_session, "cDuzy + cDuzy").asText().size(), kMaxMacroTextResult);
    EXPECT_EQ(errorOf("cDuzy + cDuzy + 'x'"), "Makro zbudowało ponad 1048576 bajtów tekstu w kolumnie 15");
    // Many results below the limit count together.
    EXPECT_EQ(errorOf("{cDuzy + 'x', cDuzy + 'x'}"),
              "Makro zbudowało ponad 1048576 bajtów tekstu w kolumnie 21");
    // Doubling through assignments stops too.
    std::string doubling = "cDuzy := 'x'";
    for (int i = 0; i < 40; ++i)
        doubling += ", cDuzy := cDuzy + cDuzy";
    EXPECT_NE(errorOf(doubling).find("bajtów tekstu"), std::string::npos);
    // Each run has its own allowance.
    m_session.globals().set("cDuzy", Value(std::string(kMaxMacroTextResult / 2, 'x')));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(errorOf("cDuzy + cDuzy"), "no error");
}

// Runs `work` on a thread whose stack is `bytes` large, as some systems give
// their programs' threads 1 MiB.
void onStackOf(std::size_t bytes, const std::function<void()> &work)
{
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread;
    auto run = [](void *argument) -> void * {
        (*static_cast<const std::function<void()> *>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()> *>(&work)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST_F(MacroTest, TheDeepestTextsEndInAnErrorOnAOneMebibyteStack)
{
    // Every level of the tree and every macro run inside a macro at once:
    // a block that calls itself at the bottom of the deepest expression.
    std::string deepCall = "EVAL(bRek)";
    for (int i = 0; i < kMaxMacroNesting - 10; ++i)
        deepCall = "-(" + deepCall + ")";
    const std::string recursion = "bRek := {|| " + deepCall + "}, EVAL(bRek)";
    const std::string deepText =
        std::string(kMaxMacroNesting - 2, '(') + "1" + std::string(kMaxMacroNesting - 2, ')');
    std::string recursionError, deepTextError;
    onStackOf(1 << 20, [&] {
        recursionError = errorOf(recursion);
        deepTextError = errorOf(deepText);
    });
    EXPECT_TRUE(recursionError.find("zbyt głęboko zagnieżdżon") != std::string::npos) << recursionError;
    // A text within the limits needs little enough to run even there.
#if defined(__SANITIZE_ADDRESS__)
    // Under the address sanitizer every frame carries guard zones and is
    // several times larger: there such a text may be refused, but with the
    // error, never by overflowing the stack.
    if (deepTextError != "no error") {
        EXPECT_NE(deepTextError.find("wyrażenie zbyt głęboko zagnieżdżone"), std::string::npos)
            << deepTextError;
    }
#else
    EXPECT_EQ(deepTextError, "no error");
#endif
}

TEST_F(MacroTest, DeepTextsAreRefusedAtCompileTime)
{
    std::string deep(60000, '(');
    EXPECT_NE(errorOf(deep).find("wyrażenie zbyt głęboko zagnieżdżone"), std::string::npos);
    std::string longText(kMaxMacroLength + 1, ' ');
    EXPECT_EQ(errorOf(longText), "Błąd składni w kolumnie 1: tekst dłuższy niż 65536 bajtów");
}

TEST_F(MacroTest, WhatAMacroRunsActsForTheMacroUntilTheUserActs)
{
    // KTO() tells who the code it runs acts for; an operation reserved to the
    // program refuses the macro with its own message.
    m_session.publicNames().addFunction(
        "KTO", [](const Args &) { return Value(runningForMacro() ? "makro" : "program"); });
    m_session.publicNames().addFunction("TYLKOPROGRAM", [](const Args &) {
        refuseForMacro("Tego nie można wywołać z makra.");
        return Value(true);
    });
    EXPECT_FALSE(runningForMacro());
    EXPECT_EQ(macrotest::show(evalMacro(m_session, "KTO()")), "'makro'");
    EXPECT_FALSE(runningForMacro());
    EXPECT_EQ(errorOf("TYLKOPROGRAM()"), "Tego nie można wywołać z makra.");

    // A block a macro made runs for the macro whoever calls it; the user's
    // own input (an event loop handing it on) acts for the user.
    Value block = evalMacro(m_session, "{|| KTO()}");
    EXPECT_EQ(macrotest::show(block.eval()), "'makro'");
    {
        MacroScope macro;
        UserScope user;
        EXPECT_FALSE(runningForMacro());
        EXPECT_EQ(macrotest::show(block.eval()), "'makro'");
        EXPECT_FALSE(runningForMacro());
    }
    EXPECT_FALSE(runningForMacro());
}

TEST_F(MacroTest, ConvenienceRunsAgainstTheCurrentSession)
{
    resetSession();
    session().globals().declare("nLicznik", Value(41));
    session().globals().setMacroAccess("nLicznik", MacroAccess::ReadWrite);
    EXPECT_EQ(macrotest::show(evalMacro("nLicznik := nLicznik + 1")), "42");
    EXPECT_EQ(session().globals().number("nLicznik"), Decimal(42));
    resetSession();
}

} // namespace
