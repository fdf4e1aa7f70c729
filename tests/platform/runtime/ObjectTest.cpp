#include "platform/runtime/Object.h"

#include <gtest/gtest.h>

using zv::Args;
using zv::Value;

namespace {

class Konto : public zv::Object {
public:
    static const zv::ClassInfo &info();
    const zv::ClassInfo &classInfo() const override { return info(); }

    zv::Decimal wplac(zv::Decimal kwota, const std::string &opis)
    {
        nSaldo += kwota;
        cOpis = opis;
        return nSaldo;
    }
    bool czyPuste() const { return nSaldo.isZero(); }
    void zeruj() { nSaldo = zv::Decimal(); }

    zv::Decimal nSaldo;
    std::string cOpis;
    long nLicznik = 0;
};

const zv::ClassInfo &Konto::info()
{
    static const zv::ClassInfo k =
        zv::ClassBuilder<Konto>("Konto")
            .method("wplac", &Konto::wplac)
            .method("czyPuste", &Konto::czyPuste)
            .method("zeruj", &Konto::zeruj)
            .method("liczArgumenty", [](Konto &, const Args &args) { return Value(args.size()); })
            .member("nSaldo", &Konto::nSaldo)
            .member("cOpis", &Konto::cOpis)
            .property("nLicznik", [](const Konto &k) { return Value(k.nLicznik); })
            .build();
    return k;
}

class KontoFirmowe : public Konto {
public:
    static const zv::ClassInfo &info();
    const zv::ClassInfo &classInfo() const override { return info(); }
    std::string cFirma = "ACME";
};

const zv::ClassInfo &KontoFirmowe::info()
{
    static const zv::ClassInfo k = zv::ClassBuilder<KontoFirmowe>("KontoFirmowe", &Konto::info())
                                       .member("cFirma", &KontoFirmowe::cFirma)
                                       .build();
    return k;
}

} // namespace

TEST(Object, MessagesAndMembersByNameInAnyCase)
{
    auto konto = std::make_shared<Konto>();
    EXPECT_EQ(konto->send("WPLAC", {Value(100), Value("wpłata")}).asNumber(), zv::Decimal(100));
    EXPECT_EQ(konto->send("wplac", {Value(*zv::Decimal::parse("0.50"))}).asNumber().toString(), "100.50");
    EXPECT_EQ(konto->cOpis, ""); // a missing argument is NIL, read as ""
    EXPECT_FALSE(konto->send("czypuste").asLogical());
    EXPECT_EQ(konto->send("nsaldo").asNumber().toString(), "100.50");
    EXPECT_EQ(konto->send("liczArgumenty", {Value(), Value(), Value()}).asNumber(), zv::Decimal(3));

    konto->set("COPIS", Value("nowy"));
    EXPECT_EQ(konto->cOpis, "nowy");
    konto->send("_cOpis", {Value("przez _")});
    EXPECT_EQ(konto->get("copis").asText(), "przez _");
    EXPECT_TRUE(konto->send("zeruj").isNil());
    EXPECT_TRUE(konto->respondsTo("ZERUJ"));
    EXPECT_FALSE(konto->respondsTo("usun"));
}

TEST(Object, ErrorsNameTheClassAndMessage)
{
    auto konto = std::make_shared<Konto>();
    struct Case {
        std::function<void()> act;
        const char *message;
    } cases[] = {
        {[&] { konto->send("usun"); }, "Nieznany komunikat Konto:usun"},
        {[&] { konto->set("nLicznik", Value(5)); }, "Składowej Konto:nLicznik nie można zmienić"},
        {[&] { konto->get("brak"); }, "Nie ma składowej Konto:brak"},
        {[&] { konto->send("wplac", {Value("sto")}); }, "Oczekiwano liczby, otrzymano 'sto'"},
    };
    for (const Case &c : cases) {
        try {
            c.act();
            ADD_FAILURE() << c.message;
        } catch (const zv::RuntimeError &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(Object, DerivedClassesFindTheBaseNames)
{
    auto konto = std::make_shared<KontoFirmowe>();
    konto->send("wplac", {Value(5), Value("x")});
    EXPECT_EQ(konto->get("cfirma").asText(), "ACME");
    EXPECT_EQ(konto->get("nSaldo").asNumber(), zv::Decimal(5));
    EXPECT_TRUE(konto->classInfo().isKindOf("KONTO"));
    EXPECT_FALSE(Konto::info().isKindOf("KontoFirmowe"));
    Value v(konto);
    EXPECT_NE(v.objectAs<Konto>(), nullptr);
    EXPECT_EQ(v.describe(), "obiekt KontoFirmowe");
}
