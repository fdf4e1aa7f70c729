// Recomputing every partner's stored contribution table of the working year.
#include "platform/libs/payroll/ZUSWspolnika.h"

#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/os/FaultInjection.h"
#include "platform/runtime/Session.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace zv {
namespace {

namespace k = kolumnaZUS;

class PrzeliczWszystkoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        globals().declare("KatalogKorzenia", dir.path() + "/");
        globals().declare("RokKsiegowy", 2025);
        installDictionary(tablePool());
        const TableDef *def = XDLTABLE("WSPOLNIK");
        ASSERT_NE(def, nullptr);
        path = tableBasePath(dir.path(), *def, 2025).string();
        ASSERT_TRUE(XDLCREATE(path, *def).isOk());
        Table::setForceWait(std::chrono::milliseconds(50));
    }
    void TearDown() override
    {
        Table::setForceWait(std::chrono::milliseconds(10000));
        PULAZBIOROW::zamknijWszystkie();
        resetSession();
    }

    // A table with the full base from January and nothing worked out yet.
    static std::string niepoliczona()
    {
        ZUSWSPOLNIKA z;
        z.nRok = 2025;
        const Value filled = z.wypelnijPodstawePelna(z.toArray(), 1, "S", true, true, Date(), Date(),
                                                     std::string(12, ' '), "");
        z.fromArray(filled.asArrayRef());
        return z.toXML();
    }

    void dodaj(const std::string &surname, const std::string &memo, const std::string &holiday = "")
    {
        auto t = Table::open(path);
        ASSERT_TRUE(t) << t.status().message();
        ASSERT_TRUE((*t)->append().isOk());
        ASSERT_TRUE((*t)->set("NAZWISKO", Value(surname)).isOk());
        ASSERT_TRUE((*t)->set("ZUS_WSP", Value(memo)).isOk());
        if (!holiday.empty()) {
            ASSERT_TRUE((*t)->set("WAKACJEZUS", Value(holiday)).isOk());
        }
        ASSERT_TRUE((*t)->close().isOk());
    }

    std::string memo(uint32_t recno)
    {
        auto t = Table::open(path);
        EXPECT_TRUE(t && (*t)->goTo(recno).isOk());
        return (*t)->get("ZUS_WSP").asText();
    }

    static Decimal emerytalna(const std::string &xml, int month)
    {
        ZUSWSPOLNIKA z;
        EXPECT_TRUE(z.fromXML(xml));
        const ArrayRef months = z.toArray();
        const Value &v = (*months)[static_cast<std::size_t>(month - 1)].asArray()[k::kEmerytalna - 1];
        return v.asNumber();
    }

    testing::TempFolder dir{"zv-przelicz"};
    std::string path;
};

TEST_F(PrzeliczWszystkoTest, EveryPartnersTableIsWorkedOutAndStored)
{
    const std::string stored = niepoliczona();
    ASSERT_EQ(emerytalna(stored, 3), Decimal());
    dodaj("Nowak", stored);
    // A contribution holiday in March stays free of contributions.
    dodaj("Kowalska", stored, "  T         ");
    dodaj("Bez tabeli", "");
    // Text that is not a contribution table is not replaced by a computed one.
    dodaj("Obcy", "notatka");

    const PrzeliczenieWspolnikow done = ZUSWSPOLNIKA::przeliczWszystko();
    EXPECT_TRUE(done.otwarto);
    EXPECT_EQ(done.przeliczone, 3);
    EXPECT_TRUE(done.zablokowane.empty());
    // ... and is named as left as it was, with the reason.
    ASSERT_EQ(done.nieodczytane.size(), 1u);
    EXPECT_EQ(done.nieodczytane[0].rekord, 4u);
    EXPECT_NE(done.nieodczytane[0].powod.message().find("ZUS_WSP"), std::string::npos)
        << done.nieodczytane[0].powod.message();

    EXPECT_EQ(emerytalna(memo(1), 3), *Decimal::parse("1015.78"));
    EXPECT_EQ(emerytalna(memo(2), 2), *Decimal::parse("1015.78"));
    EXPECT_EQ(emerytalna(memo(2), 3), Decimal());
    // A record without a stored table gets one: no social base, so only
    // the health contribution is due.
    EXPECT_EQ(emerytalna(memo(3), 3), Decimal());
    EXPECT_NE(memo(3).find("zdrowotna=\"314.96\""), std::string::npos);
    EXPECT_EQ(memo(4), "notatka");
    // Nothing stays open or locked behind the call.
    EXPECT_EQ(tablePool().openCount(), 0);
    auto t = Table::open(path);
    ASSERT_TRUE(t);
    EXPECT_TRUE((*t)->lockFile().isOk());
}

TEST_F(PrzeliczWszystkoTest, ALockedRecordIsLeftWholeAndTheOthersGoOn)
{
    const std::string stored = niepoliczona();
    dodaj("Nowak", stored);
    dodaj("Kowalski", stored);
    dodaj("Wiśniewska", stored);

    auto other = Table::open(path);
    ASSERT_TRUE(other);
    ASSERT_TRUE((*other)->lockRecord(2).isOk());

    const PrzeliczenieWspolnikow done = ZUSWSPOLNIKA::przeliczWszystko();
    EXPECT_EQ(done.przeliczone, 2);
    EXPECT_EQ(done.zablokowane, std::vector<uint32_t>{2});
    EXPECT_EQ(memo(2), stored);
    EXPECT_EQ(emerytalna(memo(1), 1), *Decimal::parse("1015.78"));
    EXPECT_EQ(emerytalna(memo(3), 12), *Decimal::parse("1015.78"));
}

// A write that fails (the first of the memo, the first of the record)
// stops the recomputation and is told; nothing after it is counted.
TEST_F(PrzeliczWszystkoTest, AFailedWriteStopsItAndIsTold)
{
    const std::string stored = niepoliczona();
    dodaj("Nowak", stored);
    dodaj("Kowalski", stored);
    for (int failing : {1, 2}) {
        SCOPED_TRACE(failing);
        os::failNthOperation(os::FaultPoint::Write, failing);
        const PrzeliczenieWspolnikow done = ZUSWSPOLNIKA::przeliczWszystko();
        os::clearFaults();
        EXPECT_FALSE(done.blad.isOk());
        EXPECT_NE(done.blad.message().find("WSPOLNIK"), std::string::npos) << done.blad.message();
        EXPECT_EQ(done.przeliczone, 0);
        PULAZBIOROW::zamknijWszystkie();
    }
}

// A partner table that is there and does not open, and stored tables that
// cannot be read: nothing is worked out from an empty table in their place,
// and the failure names the file.
TEST_F(PrzeliczWszystkoTest, ATableOrMemoThatCannotBeReadIsToldAndLeftAsItWas)
{
    const std::string stored = niepoliczona();
    dodaj("Nowak", stored);
    dodaj("Kowalski", stored);

    os::failOpensOf("WSPOLNIK.dbf");
    const PrzeliczenieWspolnikow refused = ZUSWSPOLNIKA::przeliczWszystko();
    os::clearFaults();
    EXPECT_FALSE(refused.otwarto);
    EXPECT_NE(refused.blad.message().find("WSPOLNIK.dbf"), std::string::npos) << refused.blad.message();
    EXPECT_EQ(refused.przeliczone, 0);

    os::failReadsOf("WSPOLNIK.dbt", 512);
    const PrzeliczenieWspolnikow unread = ZUSWSPOLNIKA::przeliczWszystko();
    os::clearFaults();
    EXPECT_TRUE(unread.blad.isOk()) << unread.blad.message();
    EXPECT_EQ(unread.przeliczone, 0);
    ASSERT_EQ(unread.nieodczytane.size(), 2u);
    EXPECT_NE(unread.nieodczytane[0].powod.message().find("WSPOLNIK.dbt"), std::string::npos)
        << unread.nieodczytane[0].powod.message();
    EXPECT_EQ(memo(1), stored);
    EXPECT_EQ(memo(2), stored);
    EXPECT_EQ(tablePool().openCount(), 0);
}

TEST_F(PrzeliczWszystkoTest, AYearWithoutThePartnerTableDoesNothing)
{
    globals().set("RokKsiegowy", 2031);
    const PrzeliczenieWspolnikow done = ZUSWSPOLNIKA::przeliczWszystko();
    EXPECT_EQ(done.przeliczone, 0);
    EXPECT_TRUE(done.zablokowane.empty());
    EXPECT_TRUE(done.blad.isOk()) << done.blad.message();
}

} // namespace
} // namespace zv
