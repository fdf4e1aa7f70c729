#include "platform/libs/company/Firma.h"

#include "platform/db/Table.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/libs/core/fields/Identifiers.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"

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
        g.declare("Ryczalt", false);
        g.declare("WVat", true);
        g.declare("Ryczalt_KW", Array{false, false, false, false});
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
                                         {"PESEL", FieldType::Character, 11, 0},
                                         {"PIT5L", FieldType::Numeric, 1, 0},
                                         {"PNS2022", FieldType::Logical, 1, 0}};
        const FieldList &fields = std::string(tableName) == "WSPOLNIK" ? partnerFields : def->fields;
        const std::string base = tableBasePath(root, *def, year).string();
        auto table = fs::exists(base + ".dbf") ? Table::open(base) : Table::create(base, fields);
        ASSERT_TRUE(table) << table.status().toString();
        ASSERT_TRUE((*table)->append().isOk());
        for (auto &[field, value] : values)
            ASSERT_TRUE((*table)->set(field, value).isOk());
        ASSERT_TRUE((*table)->close().isOk());
    }
    fs::path root;
    int year = 2026;
};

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

TEST_F(FirmaTest, TaxationIsReadFromTheCompanyRecord)
{
    struct Case {
        const char *name;
        std::vector<const char *> columns; // logical columns set true
        bool pkpir, ryczalt, karta, najem, powrot;
    };
    const Case cases[] = {
        {"the book", {}, true, false, false, false, false},
        {"the flat rate", {"RYCZALT"}, false, true, false, false, false},
        {"the tax card", {"KARTA_POD"}, false, false, true, false, false},
        {"no form, private rental", {"BEZ_F_OPD", "RYCZALT_N"}, false, false, false, true, false},
        {"the flat rate back to the book", {"RYCZALT", "PNS2022"}, false, true, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root / "2026");
        fs::create_directories(root / "2026");
        std::vector<std::pair<const char *, Value>> values{{"ROK", Value(2026)}};
        for (const char *column : c.columns)
            values.push_back({column, Value(true)});
        addRecord("FIRMA", values);
        WYBIERZTAFIRME();
        auto firma = globals().objectAs<Firma>("oFirma");
        EXPECT_EQ(firma->send("pkpir").asLogical(), c.pkpir);
        EXPECT_EQ(firma->send("ryczalt").asLogical(), c.ryczalt);
        EXPECT_EQ(firma->send("kartaPodatkowa").asLogical(), c.karta);
        EXPECT_EQ(firma->send("ewidencjaPrzychoduNaPotrzebyNajmuPrywatnego").asLogical(), c.najem);
        EXPECT_EQ(firma->send("powrotNaPKPiR").asLogical(), c.powrot);
        // The module libraries' mirror follows the company.
        EXPECT_EQ(globals().logical("Ryczalt"), c.ryczalt);
    }
    // A year without a company record keeps no book.
    fs::remove_all(root / "2026");
    WYBIERZTAFIRME();
    EXPECT_FALSE(globals().objectAs<Firma>("oFirma")->send("pkpir").asLogical());
}

TEST_F(FirmaTest, IncomeTaxFormsComeFromTheOwners)
{
    struct Case {
        const char *name;
        int year;
        std::vector<std::pair<long, bool>> owners; // PIT5L code, PNS2022
        bool pit5, pit5l, powrotNaSkale;
    };
    const Case cases[] = {
        {"no owners: the scale", 2026, {}, true, false, false},
        {"both forms", 2026, {{0, false}}, true, true, false},
        {"scale and linear owners", 2026, {{1, false}, {2, false}}, true, true, false},
        {"linear only", 2026, {{2, false}}, false, true, false},
        {"linear back to the scale in 2022", 2022, {{2, true}}, false, true, true},
        {"the return counts only in 2022", 2023, {{2, true}}, false, true, false},
        {"a scale owner does not return", 2022, {{1, true}}, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        year = c.year;
        globals().set("RokKsiegowy", c.year);
        fs::remove_all(root / std::to_string(c.year));
        fs::create_directories(root / std::to_string(c.year));
        addRecord("FIRMA", {{"ROK", Value(c.year)}});
        for (const auto &[code, back] : c.owners)
            addRecord("WSPOLNIK",
                      {{"NAZWISKO", Value("Kowalski")}, {"PIT5L", Value(code)}, {"PNS2022", Value(back)}});
        WYBIERZTAFIRME();
        auto firma = globals().objectAs<Firma>("oFirma");
        EXPECT_EQ(firma->send("PIT5").asLogical(), c.pit5);
        EXPECT_EQ(firma->send("PIT5L").asLogical(), c.pit5l);
        EXPECT_EQ(firma->send("powrotNaSkale").asLogical(), c.powrotNaSkale);
    }
}

TEST_F(FirmaTest, IdentityMembersAndQuarterlyMirrors)
{
    addRecord("FIRMA", {{"ROK", Value(2026)},
                        {"NAZWASKR", Value("Usługi")},
                        {"URZADSKARB", Value("Urząd Skarbowy Kraków-Krowodrza")},
                        {"NIP", Value("5260001246")},
                        {"EMAIL", Value("biuro@example.pl")},
                        {"KOD", Value("30-001")},
                        {"WVAT", Value(false)},
                        {"RYCZ_KW2", Value(true)},
                        {"M_KAS", Value("TTTNNNNNNNNN")}});
    WYBIERZTAFIRME();
    auto firma = globals().objectAs<Firma>("oFirma");
    EXPECT_EQ(text::trim(firma->send("nazwaSkrocona").asText()), "Usługi");
    EXPECT_EQ(text::trim(firma->send("urzadSkarbowy").asText()), "Urząd Skarbowy Kraków-Krowodrza");
    EXPECT_EQ(text::trim(firma->send("nip").asText()), "5260001246");
    EXPECT_EQ(text::trim(firma->send("email").asText()), "biuro@example.pl");
    EXPECT_EQ(text::trim(firma->send("kod").asText()), "30-001");
    EXPECT_EQ(firma->send("MetodaKasowa").asText(), "TTTNNNNNNNNN");
    // No micro-account stored: the one of the NIP.
    EXPECT_EQ(firma->send("mikrorachunek").asText(), ident::microAccountFromNip("5260001246"));
    EXPECT_FALSE(globals().logical("WVat"));
    EXPECT_EQ(globals().get("Ryczalt_KW").asArray()[1].asLogical(), true);
    EXPECT_EQ(globals().get("Ryczalt_KW").asArray()[0].asLogical(), false);

    // A stored micro-account wins; the repair's VAT state reaches the company.
    firma->set("MIKRO_R", " 61109010140000071219812874 ");
    EXPECT_EQ(firma->send("mikrorachunek").asText(), "61109010140000071219812874");
    globals().set("WVat", true);
    firma->send("UaktualnijWVAT");
    EXPECT_TRUE(firma->czyWVat(5));
}

} // namespace
