// Keyboard shortcuts: the executor, trying a binding out, and the editor's
// checks.
#include "ShellFixture.h"

#include "platform/db/Table.h"
#include "platform/runtime/Text.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PolePrzegladarki.h"
#include "platform/ui/ProstaPrzegladarka.h"
#include "shell/EdycjaSkrotu.h"
#include "shell/PlanSkrotow.h"
#include "shell/Skroty.h"

namespace zv::test {
namespace {

class SkrotyTest : public ShellTest {
protected:
    void bind(const std::string &key, int code, const std::string &function, const std::string &macro)
    {
        ASSERT_GE(OTWORZZBIOR("SKROTY"), 0) << tablePool().lastError().message();
        Table *t = tablePool().table();
        ASSERT_TRUE(t->append().isOk());
        ASSERT_TRUE(t->set("KLAWISZ", Value(key)).isOk());
        ASSERT_TRUE(t->set("KOD", Value(code)).isOk());
        ASSERT_TRUE(t->set("FUNKCJA", Value(function)).isOk());
        ASSERT_TRUE(t->set("MAKRO", Value(macro)).isOk());
        ASSERT_TRUE(t->flush().isOk());
        (void)t->unlockAll();
        ZAMKNIJZBIOR();
    }
};

TEST_F(SkrotyTest, ExecutorRunsTheBoundMacroAndPassesOtherKeys)
{
    int runs = 0;
    publicNames().addFunction("ZLICZ", [&runs](const Args &) {
        ++runs;
        return Value(true);
    });
    bind("F5", keys::kF5, "Licznik", "Zlicz()");
    WykonawcaSkrotow executor;
    EXPECT_TRUE(executor.obsluz(EventParam(keys::kF5), {}, kNoTarget));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(executor.obsluz(EventParam(keys::kF6), {}, kNoTarget));
    EXPECT_FALSE(executor.obsluz(EventParam("F5"), {}, kNoTarget));
    EXPECT_EQ(runs, 1);
    // The lookup leaves no work area behind.
    EXPECT_EQ(tablePool().openCount(), 0);
}

TEST_F(SkrotyTest, FailingMacroIsReportedWithItsTrimmedText)
{
    bind("F7", keys::kF7, "Zepsuta", "  NieMaTakiejFunkcji()  ");
    HeadlessFrontEnd &run = script("");
    bool handlerCalled = false;
    ErrorHandler previous = session().setErrorHandler([&](const RuntimeError &) { handlerCalled = true; });
    auto plan = gui().open<PlanSkrotow>(nullptr);
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->Przegladarka->rowCount(), 1);
    plan->Przegladarka->idzDo(1);
    plan->Uruchom();
    EXPECT_FALSE(handlerCalled);
    const std::string expected =
        "NIEPOWODZENIE: Wystąpił problem ze skrótem (\"NieMaTakiejFunkcji()\"). Jeśli "
        "problem będzie się powtarzał skontaktuj się z producentem oprogramowania.";
    ASSERT_FALSE(run.transcript().empty());
    EXPECT_EQ(run.transcript().back(), expected);
    // The try-out's own handling is gone afterwards: the session's handler is the one set here.
    session().errorHandler()(RuntimeError("x"));
    EXPECT_TRUE(handlerCalled);
    session().setErrorHandler(previous);
    plan->destroy();
}

TEST_F(SkrotyTest, AKeyAlreadyBoundIsRefused)
{
    bind("F4", keys::kF4, "Dane firmy", "EdycjaFirmy():new()");
    HeadlessFrontEnd &run = script("");
    auto plan = gui().open<PlanSkrotow>(nullptr);
    ASSERT_NE(plan, nullptr);
    plan->nowy();
    auto editor = std::dynamic_pointer_cast<EdycjaSkrotu>(gui().findWindow("Nowy skrót klawiszowy"));
    ASSERT_NE(editor, nullptr);
    editor->poleKlawisza()->UstawDana("F4");
    editor->poleFunkcji()->UstawDana("Stawki VAT");
    editor->zatwierdz();
    EXPECT_EQ(run.transcript().back(),
              "NIEPOWODZENIE: Do tego klawisza przypisana jest już funkcja, usuń najpierw asocjację tego "
              "klawisza, lub edytuj ją");
    EXPECT_EQ(plan->Przegladarka->rowCount(), 1);

    // Another key saves, with the function's macro text copied.
    editor->poleKlawisza()->UstawDana("F9");
    editor->zatwierdz();
    EXPECT_EQ(editor->status(), 0);
    ASSERT_EQ(plan->Przegladarka->rowCount(), 2);
    EXPECT_EQ(WykonawcaSkrotow::makroKlawisza(keys::kF9), "PlanStawekVAT():new(GOkno)");
    plan->destroy();
}

TEST_F(SkrotyTest, EditingKeepsItsOwnKeyAndComparesKeysExactly)
{
    bind("F10", keys::kF10, "Dane firmy", "EdycjaFirmy():new()");
    script("");
    auto plan = gui().open<PlanSkrotow>(nullptr);
    ASSERT_NE(plan, nullptr);
    plan->Przegladarka->idzDo(1);
    plan->edycja();
    auto editor = std::dynamic_pointer_cast<EdycjaSkrotu>(gui().findWindow("Edycja skrótu klawiszowego"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->poleKlawisza()->PobierzDana(), "F10");

    struct Case {
        const char *key;
        const char *function;
        bool changed;
    };
    for (const Case &c : {Case{"F10", "Dane firmy", false}, Case{"F1", "Dane firmy", true},
                          Case{"F10", "Dane", true}, Case{"F10", "Stawki VAT", true}}) {
        editor->poleKlawisza()->UstawDana(c.key);
        editor->poleFunkcji()->UstawDana(c.function);
        EXPECT_EQ(editor->SaZmiany(), c.changed) << c.key << " / " << c.function;
    }
    // Keeping the own key passes the duplicate check.
    editor->poleKlawisza()->UstawDana("F10");
    editor->poleFunkcji()->UstawDana("Stawki VAT");
    editor->zatwierdz();
    EXPECT_EQ(editor->status(), 0);
    EXPECT_EQ(WykonawcaSkrotow::makroKlawisza(keys::kF10), "PlanStawekVAT():new(GOkno)");
    plan->destroy();
}

TEST_F(SkrotyTest, EmptyListIgnoresEditDeleteAndTry)
{
    HeadlessFrontEnd &run = script("");
    auto plan = gui().open<PlanSkrotow>(nullptr);
    ASSERT_NE(plan, nullptr);
    plan->edycja();
    plan->usun();
    plan->Uruchom();
    EXPECT_TRUE(run.transcript().size() <= 1); // the list window itself
    EXPECT_EQ(gui().findWindow("Edycja skrótu klawiszowego"), nullptr);
    plan->destroy();
}

} // namespace
} // namespace zv::test

namespace zv::test {
namespace {

TEST_F(SkrotyTest, KeyAndFunctionAreLookupFieldsTypedOrPickedFromTheirLists)
{
    HeadlessFrontEnd &run = script(R"(window "Skróty klawiszowe"
press F2
window "Nowy skrót klawiszowy"
set "Klawisz" "Nie ma takiego"
set "Funkcja" "Stawki VAT"
press "OK"
press "..."
window "Klawisz"
pick list 2
press "OK"
window "Nowy skrót klawiszowy"
press "OK"
window "Skróty klawiszowe"
close
)");
    auto plan = gui().open<PlanSkrotow>(nullptr);
    ASSERT_NE(plan, nullptr);
    EVENTLOOP(*plan);
    EXPECT_TRUE(run.finish()) << run.finish().message();
    ASSERT_GE(run.transcript().size(), 3u);
    EXPECT_EQ(run.transcript()[2], "NIEPOWODZENIE: Pole klawisza nie zostało wypełnione")
        << "a typed key that is no catalogue row";

    // A key of the catalogue with its own code, and the function's macro text.
    ASSERT_GE(OTWORZZBIOR("SKROTY"), 0);
    Table *t = tablePool().table();
    ASSERT_TRUE(t->goTop().isOk());
    ASSERT_FALSE(t->eof());
    const std::string key = text::trim(t->get("KLAWISZ").asText());
    const Decimal code = t->get("KOD").asNumber();
    EXPECT_EQ(text::trim(t->get("MAKRO").asText()), "PlanStawekVAT():new(GOkno)");
    ZAMKNIJZBIOR();
    EXPECT_FALSE(key.empty());
    ASSERT_GE(OTWORZZBIOR("KLAWISZE"), 0);
    Table *keys = tablePool().table();
    bool found = false;
    for (Status st = keys->goTop(); st.isOk() && !keys->eof(); st = keys->skip(1)) {
        if (text::trim(keys->get("KLAWISZ").asText()) == key) {
            found = true;
            EXPECT_EQ(keys->get("KOD").asNumber(), code) << key;
        }
    }
    EXPECT_TRUE(found) << key;
    ZAMKNIJZBIOR();
}

} // namespace
} // namespace zv::test
