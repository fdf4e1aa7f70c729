#include "platform/libs/warehouse/Magazyn.h"
#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"

#include "platform/libs/company/Firma.h"
#include "support/MainWindow.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

using namespace zv;

namespace {

class MagazynTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        // A company with a record: its stock is kept, the label shows the warehouse.
        auto firma = std::make_shared<Firma>();
        firma->set("ROK", Value(2025));
        globals().declare("oFirma", Value(ObjectRef(firma)));
        okno = zv::testing::openMainWindow();
        okno->Aktualizuj(); // the toolbar with its labels
        globals().declare("cDomyslnyMagazyn", Value("MAG"));
        registerWarehousePublicNames(publicNames());
    }
    void TearDown() override
    {
        Gui::reset();
        resetSession();
    }
    std::string magazyn() const { return globals().get("cDomyslnyMagazyn").asText(); }

    std::shared_ptr<Okno> okno;
};

TEST_F(MagazynTest, TheEnteredCodeBecomesTheDefaultWarehouse)
{
    struct Case {
        const char *script;
        const char *code;
        int refreshes;
    };
    for (const Case &c : {Case{"set \"Magazyn:\" \" hurt \"\npress \"OK\"", "HURT", 1},
                          Case{"set \"Magazyn:\" \"\"\npress \"OK\"\npress \"Anuluj\"", "MAG", 0},
                          Case{"set \"Magazyn:\" \"X\"\npress \"Anuluj\"", "MAG", 0}}) {
        SCOPED_TRACE(c.script);
        globals().set("cDomyslnyMagazyn", Value("MAG"));
        const int before = okno->ileUkladowPaska();
        const std::string shown = okno->etykiety()[1];
        auto fe =
            HeadlessFrontEnd::fromScriptText(std::string("window \"Domyślny magazyn\"\n") + c.script + "\n");
        ASSERT_TRUE(fe);
        HeadlessFrontEnd *raw = fe->get();
        gui().setFrontEnd(std::move(*fe));
        publicNames().call("ZMIENMAGAZYN");
        auto w = gui().findWindow("Domyślny magazyn");
        ASSERT_TRUE(w);
        try {
            EVENTLOOP(*w);
        } catch (const ScriptError &e) {
            FAIL() << e.what();
        }
        EXPECT_TRUE(raw->finish().isOk()) << raw->failure();
        EXPECT_EQ(magazyn(), c.code);
        EXPECT_EQ(okno->ileUkladowPaska() - before, c.refreshes);
        EXPECT_EQ(okno->etykiety()[1], c.refreshes ? std::string(c.code) : shown);
    }
}

TEST_F(MagazynTest, WarehousesTheGoodsNameAreChosenFromAList)
{
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("zv-magazyny-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    globals().declare("KatalogKorzenia", Value(root.string() + "/"));
    globals().declare("RokKsiegowy", Value(2025));
    installDictionary(tablePool());
    EXPECT_TRUE(listaMagazynow().empty()) << "no goods table yet";

    const TableDef *def = XDLTABLE("TOWAR");
    ASSERT_NE(def, nullptr);
    ASSERT_TRUE(XDLCREATE(tableBasePath(root, *def, 2025).string(), *def).isOk());
    ASSERT_GE(OTWORZZBIOR("TOWAR"), 0) << tablePool().lastError().message();
    Table *t = tablePool().table();
    for (const char *code : {"hurt", "DETAL", "HURT ", ""}) {
        ASSERT_TRUE(t->append().isOk());
        ASSERT_TRUE(t->set("MAGAZYN", Value(code)).isOk());
        ASSERT_TRUE(t->flush().isOk());
    }
    (void)t->unlockAll();
    ZAMKNIJZBIOR();
    EXPECT_EQ(listaMagazynow(), (std::vector<std::string>{"DETAL", "HURT", "MAG"}));

    auto fe = HeadlessFrontEnd::fromScriptText(
        "window \"Domyślny magazyn\"\npick \"Magazyn:\" \"HURT\"\npress \"OK\"\n");
    ASSERT_TRUE(fe);
    HeadlessFrontEnd *raw = fe->get();
    gui().setFrontEnd(std::move(*fe));
    publicNames().call("ZMIENMAGAZYN");
    auto w = gui().findWindow("Domyślny magazyn");
    ASSERT_TRUE(w);
    EVENTLOOP(*w);
    EXPECT_TRUE(raw->finish().isOk()) << raw->failure();
    EXPECT_EQ(magazyn(), "HURT");
    EXPECT_EQ(tablePool().openCount(), 0);
    PULAZBIOROW::zamknijWszystkie();
    std::filesystem::remove_all(root);
}

TEST_F(MagazynTest, CodesLongerThanTheFieldAreRefused)
{
    EXPECT_FALSE(ustawDomyslnyMagazyn("ABCDEFGHIJK"));
    EXPECT_FALSE(ustawDomyslnyMagazyn("   "));
    EXPECT_EQ(magazyn(), "MAG");
    EXPECT_TRUE(ustawDomyslnyMagazyn("abcdefghij"));
    EXPECT_EQ(magazyn(), "ABCDEFGHIJ");
}

TEST_F(MagazynTest, DocumentWindowNeverReachesTheCreatedState)
{
    ObjectRef doc = publicNames().create("NOWYDOKUMENTMAGAZYNU");
    ASSERT_TRUE(doc);
    EXPECT_NE(doc->send("status").asNumber().toInteger(), 1);
}

} // namespace
