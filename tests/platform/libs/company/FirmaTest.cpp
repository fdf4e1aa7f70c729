#include "platform/libs/company/Firma.h"

#include "platform/db/Table.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/runtime/Session.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zv;
namespace fs = std::filesystem;

namespace {

class FirmaTest : public ::testing::Test {
protected:
    zv::testing::TempFolder tmp{"firma-test"};
    void SetUp() override
    {
        resetSession();
        root = tmp.fsPath() / "firma-test";
        fs::remove_all(root);
        fs::create_directories(root / "2026");
        Globals &g = globals();
        g.declare("KatalogKorzenia", root.string() + "/");
        g.declare("RokKsiegowy", 2026);
        g.declare("oFirma", std::make_shared<Firma>());
        g.declare("oUstawieniaFirmy", std::make_shared<UstawieniaFirmy>());
        g.declare("FirmaPelna", "");
    }
    void TearDown() override
    {
        fs::remove_all(root);
        resetSession();
    }
    // The partner table holds only the fields the company reads from it.
    void addRecord(const char *tableName, std::vector<std::pair<const char *, Value>> values)
    {
        const TableDef *def = findTable(tableName);
        const FieldList partnerFields = {{"NAZWISKO", FieldType::Character, 30, 0},
                                         {"PESEL", FieldType::Character, 11, 0}};
        const FieldList &fields = std::string(tableName) == "WSPOLNIK" ? partnerFields : def->fields;
        const std::string base = tableBasePath(root, *def, 2026).string();
        auto table = fs::exists(base + ".dbf") ? Table::open(base) : Table::create(base, fields);
        ASSERT_TRUE(table) << table.status().toString();
        ASSERT_TRUE((*table)->append().isOk());
        for (auto &[field, value] : values)
            ASSERT_TRUE((*table)->set(field, value).isOk());
        ASSERT_TRUE((*table)->close().isOk());
    }
    fs::path root;
};

} // namespace

TEST_F(FirmaTest, ReopeningFillsTheCompanyFromItsTables)
{
    addRecord("FIRMA", {{"NAZWAPELNA", "Usługi Kowalski"}, {"FORMA_PRAW", "F"}});
    addRecord("WSPOLNIK", {{"NAZWISKO", "Kowalski"}, {"PESEL", "80010112345"}});
    addRecord("WSPOLNIK", {{"NAZWISKO", "Spółka"}});
    WYBIERZTAFIRME();
    auto firma = globals().objectAs<Firma>("oFirma");
    EXPECT_EQ(firma->formaPrawna(), "F");
    EXPECT_EQ(firma->IloscWspolnikow, 2);
    EXPECT_EQ(firma->IloscOsobFizycznych, 1);
    EXPECT_EQ(firma->send("formaPrawna").asText(), "F");
    EXPECT_EQ(globals().text("FirmaPelna"), "Usługi Kowalski");
    // Members named like fields; one never stored reads empty.
    EXPECT_TRUE(firma->get("NIEMA_TAKIEGO").isNil());
}

TEST_F(FirmaTest, YearWithoutCompanyLeavesItEmpty)
{
    WYBIERZTAFIRME();
    auto firma = globals().objectAs<Firma>("oFirma");
    EXPECT_EQ(firma->IloscWspolnikow, 0);
    EXPECT_EQ(firma->formaPrawna(), "");
}

TEST_F(FirmaTest, CompanySettingsAreStoredPerDataRoot)
{
    auto settings = globals().objectAs<UstawieniaFirmy>("oUstawieniaFirmy");
    EXPECT_TRUE(settings->get("ARCH_EMAIL").isNil());
    settings->set("ARCH_EMAIL", "biuro@example.pl");
    ASSERT_TRUE(settings->zapisz(root.string()).isOk());
    settings->clearFields();
    WYBIERZTAFIRME();
    EXPECT_EQ(globals().objectAs<UstawieniaFirmy>("oUstawieniaFirmy")->text("arch_email"),
              "biuro@example.pl");
}
