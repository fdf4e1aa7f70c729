#include "platform/runtime/Value.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/RuntimeError.h"

#include <gtest/gtest.h>

using zv::Array;
using zv::Date;
using zv::Decimal;
using zv::Value;

TEST(Value, EmptyAsTheProgramTestsIt)
{
    struct Case {
        Value value;
        bool empty;
    } cases[] = {
        {Value(), true},
        {Value(false), true},
        {Value(true), false},
        {Value(0), true},
        {Value(*Decimal::parse("0.00")), true},
        {Value(*Decimal::parse("-0.01")), false},
        {Value(""), true},
        {Value("   "), true},
        {Value(" x "), false},
        {Value(Date()), true},
        {Value(Date::fromYmd(2025, 1, 1)), false},
        {Value(Array{}), true},
        {Value(Array{Value()}), false},
        {Value(std::make_shared<zv::Object>()), false},
        {Value::block([](const zv::Args &) { return Value(); }), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zv::isEmpty(c.value), c.empty) << c.value.describe();
}

TEST(Value, EqualIsNonExactOnTextOnly)
{
    Value arr(Array{Value(1)});
    struct Case {
        Value a, b;
        bool equal, exact;
    } cases[] = {
        {Value("Kowalski"), Value("Kowal"), true, false},
        {Value("Kowal"), Value("Kowalski"), false, false},
        {Value("abc"), Value(""), true, false},
        {Value("abc"), Value("abc"), true, true},
        {Value(*Decimal::parse("4000.00")), Value(4000), true, true},
        {Value(1), Value("1"), false, false},
        {Value(), Value(), true, true},
        {Value(), Value(false), false, false},
        {Value(Date::fromYmd(2024, 2, 29)), Value(Date::fromYmd(2024, 2, 29)), true, true},
        {arr, arr, true, true},
        {arr, Value(Array{Value(1)}), false, false}, // arrays compare by identity
    };
    for (const Case &c : cases) {
        EXPECT_EQ(zv::equal(c.a, c.b), c.equal) << c.a.describe() << " = " << c.b.describe();
        EXPECT_EQ(zv::equalExact(c.a, c.b), c.exact) << c.a.describe() << " == " << c.b.describe();
    }
    EXPECT_TRUE(zv::compare(Value(1), Value(2)) < 0);
    EXPECT_TRUE(zv::compare(Value("b"), Value("a")) > 0);
    EXPECT_THROW((void)zv::compare(Value(1), Value("a")), zv::RuntimeError);
}

TEST(Value, ArraysAreSharedAndMutable)
{
    Value a(Array{Value(1), Value("x")});
    Value b = a;
    b.asArray().push_back(Value(true));
    EXPECT_EQ(a.asArray().size(), 3u);
    a.asArray()[0] = Value("changed");
    EXPECT_EQ(b.asArray()[0].asText(), "changed");
}

TEST(Value, WrongKindIsARuntimeError)
{
    EXPECT_THROW((void)Value(1).asText(), zv::RuntimeError);
    EXPECT_THROW((void)Value().asNumber(), zv::RuntimeError);
    EXPECT_THROW((void)Value("x").eval(), zv::RuntimeError);
    try {
        (void)Value("abc").asLogical();
        FAIL();
    } catch (const zv::RuntimeError &e) {
        EXPECT_STREQ(e.what(), "Oczekiwano wartości logicznej, otrzymano 'abc'");
    }
}

TEST(Value, CodeBlocksRunWithArguments)
{
    Value sum = Value::block(
        [](const zv::Args &args) { return Value(args.at(0).asNumber() + args.at(1).asNumber()); }, "a + b");
    EXPECT_EQ(sum.eval({Value(2), Value(*Decimal::parse("0.5"))}).asNumber().toString(), "2.5");
    EXPECT_EQ(sum.describe(), "{|| a + b}");
}
