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
        {"'it''s'", "error at 5: expected an operator or the end of the text, found text"},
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
        {"1 +", "error at 4: expected an expression, found end of text"},
        {"Foo(1, 2", "error at 9: expected ',' or ')' in the arguments, found end of text"},
        {"Foo(1,,2)", "error at 7: expected an expression, found ','"},
        {"(1, 2", "error at 6: expected ',' or ')', found end of text"},
        {"()", "error at 2: expected an expression, found ')'"},
        {"1 2", "error at 3: expected an operator or the end of the text, found number 2"},
        {"a b", "error at 3: expected an operator or the end of the text, found name b"},
        {"'open", "error at 1: text without its closing quote"},
        {"\"open'", "error at 1: text without its closing quote"},
        {"a $ b", "error at 3: unexpected character"},
        {"ą", "error at 1: unexpected character"},
        {"'Paź' + ;", "error at 9: unexpected character"},
        {"'\xC5' + 1", "error at 2: text is not valid UTF-8"},
        {".X.", "error at 1: unknown dotted keyword"},
        {".AND", "error at 1: unknown dotted keyword"},
        {"12abc", "error at 3: letter after a number"},
        {"1 := 2", "error at 3: ':=' needs a variable or a member on its left"},
        {"Foo() := 2", "error at 7: ':=' needs a variable or a member on its left"},
        {"a:b() := 2", "error at 7: ':=' needs a variable or a member on its left"},
        {"a:", "error at 3: expected a member or method name after ':', found end of text"},
        {"a:1", "error at 3: expected a member or method name after ':', found number 1"},
        {"{|x| x}", "error at 3: code block parameters are not supported"},
        {"{|| 1", "error at 6: expected ',' or '}' to close the code block, found end of text"},
        {"{1, 2", "error at 6: expected ',' or '}' in the array, found end of text"},
        {"a = ", "error at 5: expected an expression, found end of text"},
        {"a )", "error at 3: expected an operator or the end of the text, found ')'"},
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
    EXPECT_EQ(past.error->message, "expression nested too deeply");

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
    EXPECT_EQ(past.error->message, "text longer than 65536 bytes");
}

TEST(MacroParser, ColumnsCountCharactersNotBytes)
{
    EXPECT_EQ(columnAt("Paź + x", 5), 5u); // "ź" is two bytes
    ParsedMacro parsed = parseMacro("'ąę' +");
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error->column, 7u);
    EXPECT_EQ(parsed.error->offset, 8u);
}
