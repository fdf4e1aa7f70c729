// The dictionary's calls work on the session's globals and registry.
#include "platform/db/catalog/Xdl.h"

#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/Xbase.h"

#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/LazyTables.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace zv {
namespace {

namespace fs = std::filesystem;

class XdlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        m_root =
            fs::temp_directory_path() / ("zv-xdl-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        globals().declare("KatalogKorzenia", m_root.string() + "/");
        globals().declare("RokKsiegowy", 2025);
    }
    void TearDown() override
    {
        fs::remove_all(m_root);
        resetSession();
    }
    fs::path m_root;
};

TEST_F(XdlTest, DescriptorsAndBuiltInRows)
{
    EXPECT_EQ(&XDLTABLES(), &catalogTables());
    EXPECT_EQ(XDLTABLE("firma")->name, "FIRMA");
    EXPECT_EQ(XDLTABLE("C:\\Dane\\2024\\WSPOLNIK.DBF", /*byFile=*/true)->name, "WSPOLNIK");
    EXPECT_EQ(XDLTABLE("NOSUCH"), nullptr);

    const auto rows = XDLDATA("WSPLAC");
    ASSERT_FALSE(rows.empty());
    const DataValueRow &first = rows.front();
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first[0].first, "ROK");
    EXPECT_EQ(first[0].second.asNumber(), Decimal(2018LL));
    EXPECT_EQ(first[1].first, "MIESIAC");
    EXPECT_EQ(first[1].second.asNumber(), Decimal(1LL));
    EXPECT_EQ(first[2].second.asNumber(), *Decimal::parse("3554.93"));

    const auto keys = XDLDATA("klawisze");
    ASSERT_EQ(keys.size(), 12u);
    EXPECT_EQ(keys[0][0].second.asText(), "F1");
    EXPECT_EQ(keys[0][1].second.asNumber(), Decimal(65648LL));
    EXPECT_TRUE(XDLDATA("NOSUCH").empty());
}

TEST_F(XdlTest, LazyRegistrationFollowsTheGlobals)
{
    ASSERT_TRUE(XDLREGISTERCREATELAZY("FIRMA"));
    ASSERT_TRUE(XDLREGISTERCREATELAZY("ROK"));
    ASSERT_TRUE(XDLREGISTERCREATELAZY(m_root.string() + "\\2024\\WSPOLNIK"));
    EXPECT_FALSE(XDLREGISTERCREATELAZY("NOSUCH"));
    LazyTables &lazy = session().component<LazyTables>();
    EXPECT_EQ(lazy.size(), 3u);
    EXPECT_EQ(lazy.pending((m_root / "2025" / "FIRMA").string()), findTable("FIRMA"));
    EXPECT_EQ(lazy.pending((m_root / "Tabele" / "ROK").string()), findTable("ROK"));
    EXPECT_EQ(lazy.pending((m_root / "2024" / "WSPOLNIK").string()), findTable("WSPOLNIK"));
    XDLRESETLAZY();
    EXPECT_TRUE(lazy.empty());
}

TEST_F(XdlTest, CreateAndUpdateByNameOrPath)
{
    ASSERT_TRUE(XDLCREATE(m_root.string() + "\\2025\\STVAT", *findTable("STVAT")));
    EXPECT_TRUE(os::fileExists((m_root / "2025" / "STVAT.dbf").string()));
    auto updated = XDLSTRUCTUREUPDATE("ROK");
    ASSERT_TRUE(updated) << updated.status().message();
    EXPECT_TRUE(os::fileExists((m_root / "Tabele" / "ROK.dbf").string()));
    EXPECT_TRUE(XDLCREATEINDEXES((m_root / "Tabele" / "ROK").string(), *findTable("ROK")));
    EXPECT_EQ(XDLSTRUCTUREUPDATE("NOSUCH").status().kind(), Status::Kind::NotFound);
    EXPECT_FALSE(XDLSTRUCTUREUPDATE("FIRMA", /*createMissing=*/false));
}

TEST_F(XdlTest, PoolOpensCatalogueNamesThroughTheDictionary)
{
    TablePool &pool = tablePool();
    installDictionary(pool);
    ASSERT_TRUE(XDLREGISTERCREATELAZY("FIRMA"));
    // A registered table whose file is missing is made at its first opening
    // (in its year's folder, which is there).
    fs::create_directories(m_root / "2025");
    const int area = OTWORZZBIOR("FIRMA");
    EXPECT_GT(area, 0) << pool.lastError().message();
    EXPECT_TRUE(os::fileExists((m_root / "2025" / "FIRMA.dbf").string()));
    ASSERT_NE(pool.table(), nullptr);
    EXPECT_EQ(pool.table()->orderKeys(), std::vector<std::string>{"STR(ROK,4)"});
    ZAMKNIJZBIOR();
    // Unregistered and missing: refused, nothing made.
    EXPECT_EQ(OTWORZZBIOR("STVAT"), -1);
    EXPECT_FALSE(os::fileExists((m_root / "Tabele" / "STVAT.dbf").string()));
    EXPECT_EQ(OTWORZZBIOR("NOSUCH"), -1);
    EXPECT_EQ(pool.lastError().kind(), Status::Kind::NotFound);
    ASSERT_TRUE(pool.closeAll());
}

} // namespace
} // namespace zv

namespace zv {
namespace {

TEST_F(XdlTest, AnOlderBookGainsItsAmountColumnsAndKeepsItsEntries)
{
    // The book as files written before it had amounts: its first seven columns.
    TableDef older = *findTable("WPISY");
    older.fields.resize(7);
    const std::string path = m_root.string() + "/2025/WPISY";
    ASSERT_TRUE(XDLCREATE(path, older));
    ASSERT_GE(OTWORZZBIOR(path), 0);
    Table *t = tablePool().table();
    ASSERT_TRUE(t->append().isOk());
    ASSERT_TRUE(t->set("NUMER_DOK", Value("FV/1")).isOk());
    ASSERT_TRUE(t->set("MIES_KS", Value(3)).isOk());
    ASSERT_TRUE(t->flush().isOk());
    (void)t->unlockAll();
    ZAMKNIJZBIOR();

    auto updated = XDLSTRUCTUREUPDATE(path);
    ASSERT_TRUE(updated) << updated.status().message();
    ASSERT_GE(OTWORZZBIOR(path), 0);
    t = tablePool().table();
    ASSERT_TRUE(t->goTop().isOk());
    EXPECT_EQ(text::trim(textField(*t, "NUMER_DOK")), "FV/1");
    EXPECT_EQ(numberField(*t, "MIES_KS"), Decimal(3));
    for (const char *field : {"SPRZEDAZ", "POZ_PRZYCH", "ZAKUP_TOW", "KOSZTY_UB", "WYNAGRODZ", "POZ_WYDATK",
                              "RYCZALT1", "RYCZALT9"}) {
        EXPECT_GE(t->fieldIndex(field), 0) << field;
        EXPECT_EQ(numberField(*t, field), Decimal()) << field;
    }
    ZAMKNIJZBIOR();
}

} // namespace
} // namespace zv
