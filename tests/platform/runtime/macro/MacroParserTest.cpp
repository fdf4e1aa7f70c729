// Parse trees and syntax errors of macro texts.
#include "platform/runtime/macro/MacroParser.h"

#include <gtest/gtest.h>

#include <string>

using namespace zv;

namespace {

std::string tree(std::string_view text)
{
    ParsedMacro parsed = parseMacro(text);
    if (parsed.error)
        return "error at " + std::to_string(parsed.error->column) + ": " + parsed.error->message;
    return dumpTree(*parsed.root);
}

// "" when the text parses, else the message.
std::string errorOf(const std::string &text)
{
    ParsedMacro parsed = parseMacro(text);
    return parsed.error ? parsed.error->message : std::string();
}

std::string repeat(std::string_view piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace

TEST(MacroParser, BuildsTreesWithPrecedenceAndAssociativity)
{
    struct Case {
        const char *text;
        const char *tree;
    } cases[] = {
        {"", "(list)"},
        {"  \r\n\t ", "(list)"},
        {"4000.00", "(list (num 4000.00))"},
        {".5", "(list (num .5))"},
        {"'it''s'", "error at 5: oczekiwano operatora lub końca tekstu, napotkano: tekst"},
        {"\"it's\"", "(list (text \"it's\"))"},
        {"'say \"hi\"'", "(list (text \"say \"hi\"\"))"},
        {"'Paź'", "(list (text \"Paź\"))"},
        {".t., .F., nil, NiL", "(list (true) (false) (nil) (nil))"},
        {"1 + 2 * 3 - 4 / 5", "(list (- (+ (num 1) (* (num 2) (num 3))) (/ (num 4) (num 5))))"},
        {"(1 + 2) * 3", "(list (* (+ (num 1) (num 2)) (num 3)))"},
        {"-x * -(1)", "(list (* (neg (var x)) (neg (num 1))))"},
        {"+1", "(list (num 1))"},
        {"a = b == c", "(list (== (= (var a) (var b)) (var c)))"},
        {"a != b, a <> b, a # b", "(list (!= (var a) (var b)) (!= (var a) (var b)) (!= (var a) (var b)))"},
        {"a<b .or. a<=b .AND. a>b .Or. a>=b", "(list (or (or (< (var a) (var b)) (and (<= (var a) (var b)) "
                                              "(> (var a) (var b)))) (>= (var a) (var b))))"},
        {"!a = b", "(list (not (= (var a) (var b))))"},
        {".NOT. .not. a .and. !b", "(list (and (not (not (var a))) (not (var b))))"},
        {"x=1.AND.y=2", "(list (and (= (var x) (num 1)) (= (var y) (num 2))))"},
        {"a := b := 3", "(list (assign (var a) (assign (var b) (num 3))))"},
        {"a := 1 + 2, a", "(list (assign (var a) (+ (num 1) (num 2))) (var a))"},
        {"PlanSkrotow():new(GOkno)", "(list (send new (call PlanSkrotow) (var GOkno)))"},
        {"Indeksowanie():Indeksuj(RokKsiegowy, .T.)",
         "(list (send Indeksuj (call Indeksowanie) (var RokKsiegowy) (true)))"},
        {"Opcje:sql:edytuj()", "(list (send edytuj (member sql (var Opcje))))"},
        {"oApp:tytul := 'x' + oApp:tytul",
         "(list (assign (member tytul (var oApp)) (+ (text \"x\") (member tytul (var oApp)))))"},
        {"SKROTYKLAWISZOWE():obsluz(mp1, mp2, oTarget)",
         "(list (send obsluz (call SKROTYKLAWISZOWE) (var mp1) (var mp2) (var oTarget)))"},
        {"{1, 'a', {}, {NIL}}", "(list (array (num 1) (text \"a\") (array) (array (nil))))"},
        {"{|| Foo(), 2}", "(list (block (list (call Foo) (num 2))))"},
        {"{ | | }", "(list (block (list)))"},
        {"(a, b), c", "(list (list (var a) (var b)) (var c))"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tree(c.text), c.tree) << c.text;
}

TEST(MacroParser, ReportsTheFirstErrorWithItsColumn)
{
    struct Case {
        const char *text;
        const char *error;
    } cases[] = {
        {"1 +", "error at 4: oczekiwano wyrażenia, napotkano: koniec tekstu"},
        {"Foo(1, 2", "error at 9: oczekiwano ',' lub ')' w argumentach, napotkano: koniec tekstu"},
        {"Foo(1,,2)", "error at 7: oczekiwano wyrażenia, napotkano: ','"},
        {"(1, 2", "error at 6: oczekiwano ',' lub ')', napotkano: koniec tekstu"},
        {"()", "error at 2: oczekiwano wyrażenia, napotkano: ')'"},
        {"1 2", "error at 3: oczekiwano operatora lub końca tekstu, napotkano: liczba 2"},
        {"a b", "error at 3: oczekiwano operatora lub końca tekstu, napotkano: nazwa b"},
        {"'open", "error at 1: tekst bez zamykającego cudzysłowu"},
        {"\"open'", "error at 1: tekst bez zamykającego cudzysłowu"},
        {"a $ b", "error at 3: nieoczekiwany znak"},
        {"ą", "error at 1: nieoczekiwany znak"},
        {"'Paź' + ;", "error at 9: nieoczekiwany znak"},
        {"'\xC5' + 1", "error at 2: tekst nie jest poprawnym UTF-8"},
        {".X.", "error at 1: nieznane słowo z kropkami"},
        {".AND", "error at 1: nieznane słowo z kropkami"},
        {"12abc", "error at 3: litera po liczbie"},
        {"1 := 2", "error at 3: po lewej stronie ':=' musi stać zmienna lub składowa"},
        {"Foo() := 2", "error at 7: po lewej stronie ':=' musi stać zmienna lub składowa"},
        {"a:b() := 2", "error at 7: po lewej stronie ':=' musi stać zmienna lub składowa"},
        {"a:", "error at 3: oczekiwano nazwy składowej lub metody po ':', napotkano: koniec tekstu"},
        {"a:1", "error at 3: oczekiwano nazwy składowej lub metody po ':', napotkano: liczba 1"},
        {"{|x| x}", "error at 3: blok kodu nie może mieć parametrów"},
        {"{|| 1", "error at 6: oczekiwano ',' lub '}' zamykającego blok kodu, napotkano: koniec tekstu"},
        {"{1, 2", "error at 6: oczekiwano ',' lub '}' w tablicy, napotkano: koniec tekstu"},
        {"a = ", "error at 5: oczekiwano wyrażenia, napotkano: koniec tekstu"},
        {"a )", "error at 3: oczekiwano operatora lub końca tekstu, napotkano: ')'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tree(c.text), c.error) << c.text;
}

// The tree of a valid text is kept whole; parsing never recurses deeper than
// the nesting limit, whatever the text.
TEST(MacroParser, NestingLimitHoldsAtTheLimitAndFailsOnePast)
{
    // "(list (neg (neg ... (num 1))))": the list, n negations and the number.
    const int allowed = kMaxMacroNesting - 2;
    EXPECT_EQ(errorOf(repeat("-", allowed) + "1"), "");
    ParsedMacro past = parseMacro(repeat("-", allowed + 1) + "1");
    ASSERT_TRUE(past.error);
    EXPECT_EQ(past.error->message, "wyrażenie zbyt głęboko zagnieżdżone");

    // Left-associative chains grow the tree without recursion.
    const std::string chain = "1" + repeat("+1", kMaxMacroNesting - 2);
    EXPECT_EQ(errorOf(chain), "");
    EXPECT_NE(errorOf(chain + "+1"), "");

    // Parentheses add no tree level but do recurse.
    EXPECT_EQ(errorOf(repeat("(", kMaxMacroNesting - 1) + "1" + repeat(")", kMaxMacroNesting - 1)), "");
    EXPECT_NE(errorOf(repeat("(", kMaxMacroNesting) + "1" + repeat(")", kMaxMacroNesting)), "");

    // Far past the limit the text is refused, not a crash.
    EXPECT_NE(errorOf(repeat("(", 60000)), "");
    EXPECT_NE(errorOf(repeat("!", 60000) + "a"), "");
    EXPECT_NE(errorOf(repeat("{", 60000)), "");
    EXPECT_NE(errorOf(repeat("F(", 30000)), "");
    EXPECT_NE(errorOf(repeat("a:=", 20000) + "1"), "");
}

TEST(MacroParser, LengthLimitHoldsAtTheLimitAndFailsOnePast)
{
    std::string atLimit = "'" + std::string(kMaxMacroLength - 2, 'x') + "'";
    EXPECT_EQ(errorOf(atLimit), "");
    ParsedMacro past = parseMacro(atLimit + " ");
    ASSERT_TRUE(past.error);
    EXPECT_EQ(past.error->message, "tekst dłuższy niż 65536 bajtów");
}

TEST(MacroParser, ColumnsCountCharactersNotBytes)
{
    EXPECT_EQ(columnAt("Paź + x", 5), 5u); // "ź" is two bytes
    ParsedMacro parsed = parseMacro("'ąę' +");
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error->column, 7u);
    EXPECT_EQ(parsed.error->offset, 8u);
}
