#include "platform/os/Clock.h"
#include "platform/runtime/Guarded.h"
#include "platform/runtime/Session.h"

#include <gtest/gtest.h>

using zv::Args;
using zv::Value;

namespace {

class Fresh : public ::testing::Test {
protected:
    void SetUp() override { zv::resetSession(); }
    void TearDown() override { zv::resetSession(); }
};

class Okienko : public zv::Object {
public:
    explicit Okienko(const Args &args) : cTytul(args.empty() ? "" : args[0].asText()) {}
    static const zv::ClassInfo &info()
    {
        static const zv::ClassInfo k =
            zv::ClassBuilder<Okienko>("Okienko").member("cTytul", &Okienko::cTytul).build();
        return k;
    }
    const zv::ClassInfo &classInfo() const override { return info(); }
    std::string cTytul;
};

using GlobalsTest = Fresh;
using PublicNamesTest = Fresh;
using SessionTest = Fresh;

TEST_F(GlobalsTest, DeclarationRules)
{
    zv::Globals &g = zv::globals();
    g.declare("GOkno");
    EXPECT_TRUE(g.exists("gokno"));
    EXPECT_TRUE(g.get("GOKNO").isNil()); // declared without a value: empty
    EXPECT_EQ(g.text("GOkno"), "");
    EXPECT_EQ(g.object("GOkno"), nullptr);

    g.declare("RokKsiegowy", Value(2025));
    g.declare("ROKKSIEGOWY"); // again without a value: keeps it
    EXPECT_EQ(g.integer("rokksiegowy"), 2025);
    g.declare("rokKsiegowy", Value(2026)); // again with a value: takes it
    EXPECT_EQ(g.integer("RokKsiegowy"), 2026);
    g.set("ROKksiegowy", Value(2024));
    EXPECT_EQ(g.number("RokKsiegowy"), zv::Decimal(2024));
    EXPECT_EQ(g.names(), (std::vector<std::string>{"GOkno", "RokKsiegowy"}));
}

TEST_F(GlobalsTest, UndeclaredAndMistypedAreRuntimeErrors)
{
    zv::Globals &g = zv::globals();
    g.declare("cNazwa", Value("Firma"));
    EXPECT_EQ(g.find("brak"), nullptr);
    EXPECT_THROW((void)g.get("brak"), zv::RuntimeError);
    EXPECT_THROW(g.set("brak", Value(1)), zv::RuntimeError);
    EXPECT_THROW((void)g.number("cNazwa"), zv::RuntimeError);
    EXPECT_EQ(g.text("CNAZWA"), "Firma");
}

TEST_F(PublicNamesTest, ClassesAndFunctionsByNameInAnyCase)
{
    zv::PublicNames &names = zv::publicNames();
    names.addClass<Okienko>("Okienko");
    names.addFunction("Suma", [](const Args &args) {
        zv::Decimal total;
        for (const Value &v : args)
            total += v.asNumber();
        return Value(total);
    });
    EXPECT_EQ(names.names(), (std::vector<std::string>{"OKIENKO", "SUMA"}));
    for (const char *spelling : {"OKIENKO", "okienko", "OkIeNkO"}) {
        EXPECT_TRUE(names.isClass(spelling));
        EXPECT_FALSE(names.isFunction(spelling));
    }
    EXPECT_EQ(names.call("suma", {Value(1), Value(2)}).asNumber(), zv::Decimal(3));

    // Klasa():new(...) as a macro text does it.
    auto cls = names.classObject("okienko");
    ASSERT_NE(cls, nullptr);
    Value okno = cls->send("new", {Value("Firma")});
    EXPECT_EQ(okno.asObject()->get("ctytul").asText(), "Firma");
    EXPECT_EQ(names.create("OKIENKO")->className(), "Okienko");

    EXPECT_THROW(names.call("brak"), zv::RuntimeError);
    EXPECT_THROW((void)names.create("Suma"), zv::RuntimeError);
    EXPECT_THROW(cls->send("metodaKlasy"), zv::RuntimeError);
}

TEST_F(PublicNamesTest, ClassSideAnswersClassMessages)
{
    auto side = std::make_shared<Okienko>(Args{Value("klasa")});
    zv::publicNames().addClass<Okienko>("OKIENKO", side);
    auto cls = zv::publicNames().classObject("Okienko");
    EXPECT_EQ(cls->send("cTytul").asText(), "klasa");
    cls->set("cTytul", Value("zmieniony"));
    EXPECT_EQ(side->cTytul, "zmieniony");
}

struct Pula {
    int nOtwarte = 0;
};
struct Kolejka {
    Kolejka() { zv::session().component<Pula>().nOtwarte = 7; } // may use another component
    static inline std::vector<std::string> *destroyed = nullptr;
    ~Kolejka()
    {
        if (destroyed)
            destroyed->push_back("Kolejka");
    }
};

TEST_F(SessionTest, ComponentsAreMadeOnFirstUseAndEndWithTheSession)
{
    EXPECT_EQ(zv::session().findComponent<Pula>(), nullptr);
    zv::session().component<Kolejka>();
    EXPECT_EQ(zv::session().component<Pula>().nOtwarte, 7);
    std::vector<std::string> destroyed;
    Kolejka::destroyed = &destroyed;
    zv::globals().declare("x", Value(1));
    zv::resetSession();
    Kolejka::destroyed = nullptr;
    EXPECT_EQ(destroyed, std::vector<std::string>{"Kolejka"});
    EXPECT_EQ(zv::session().findComponent<Pula>(), nullptr);
    EXPECT_FALSE(zv::globals().exists("x"));

    auto fake = std::make_unique<Pula>();
    fake->nOtwarte = 3;
    zv::session().setComponent(std::move(fake));
    EXPECT_EQ(zv::session().component<Pula>().nOtwarte, 3);
}

TEST_F(SessionTest, ClockCanBeSet)
{
    EXPECT_FALSE(zv::today().isEmpty());
    // The os layer's process clock.
    zv::os::processClock().setToday(
        std::chrono::year_month_day{std::chrono::year(2025), std::chrono::December, std::chrono::day(31)});
    EXPECT_EQ(zv::today(), zv::Date::fromYmd(2025, 12, 31));
    zv::os::processClock().reset();
}

TEST_F(SessionTest, GuardedSectionsHandOverErrors)
{
    std::vector<std::string> seen;
    auto record = [&](const zv::RuntimeError &e) { seen.push_back(e.describe()); };

    EXPECT_TRUE(zv::guarded([] {}, record));
    EXPECT_FALSE(zv::guarded([] { throw zv::RuntimeError("Division by zero", "1/0"); }, record));
    EXPECT_FALSE(zv::guarded([] { throw std::out_of_range("vector"); }, record));
    {
        zv::ScopedErrorHandler scope(record);
        EXPECT_FALSE(zv::guarded([] { throw zv::RuntimeError("in scope"); }));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Division by zero (1/0)", "vector", "in scope"}));
    // With no handler installed the error goes on to the caller.
    EXPECT_THROW(zv::guarded([] { throw zv::RuntimeError("lost?"); }), zv::RuntimeError);
}

} // namespace
