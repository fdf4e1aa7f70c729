#include "startup/Globals.h"
#include "platform/libs/appframe/Aplikacja.h"
#include "platform/libs/company/Firma.h"
#include "platform/os/Process.h"
#include "platform/runtime/Session.h"

#include "support/TempFolder.h"
#include "support/Today.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace zv;
namespace fs = std::filesystem;

namespace {

class GlobalsTest : public ::testing::Test {
protected:
    zv::testing::TempFolder tmp{"globals"};
    zv::testing::FixedToday fixedToday{Date::fromYmd(2026, 6, 15)};
    void SetUp() override
    {
        resetSession();
        start = fs::current_path();
        prog = tmp.fsPath() / "globals-prog";
        fs::remove_all(prog);
        fs::create_directories(prog);
        fs::current_path(prog);
        config = tmp.fsPath() / "globals-config";
        fs::remove_all(config);
        ASSERT_TRUE(os::setEnvironmentVariable("XDG_CONFIG_HOME", config.string()));
        globals().declare("oApp", std::make_shared<Aplikacja>("2026.5.4.5199"));
        declareRunFlags(globals());
    }
    void TearDown() override
    {
        fs::current_path(start);
        fs::remove_all(prog);
        fs::remove_all(config);
        resetSession();
    }
    std::string progText() const { return fs::canonical(prog).string(); }
    fs::path start, prog, config;
};

TEST_F(GlobalsTest, CatalogueWithInitialValues)
{
    DEFINICJE();
    Globals &g = globals();
    const std::vector<std::string> names = g.names();
    auto at = [&](const char *name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    // Created in the catalogue's order, the folders resolved in between.
    EXPECT_LT(at("GOkno"), at("MiesiacE"));
    EXPECT_LT(at("KatalogDanych"), at("TypNumeracji"));
    EXPECT_LT(at("oFirma"), at("WdgBitmapYes"));

    EXPECT_TRUE(g.get("GOkno").isNil());
    EXPECT_EQ(g.get("MiesiacE").asArray().at(0).asText(), "Styczeń");
    EXPECT_EQ(g.get("MiesiacE").asArray().at(11).asText(), "Grudzień");
    EXPECT_EQ(g.get("LICZBY_RZYMSKIE").asArray().size(), 12u);
    EXPECT_EQ(g.get("KWARTALY").asArray().at(3).asText(), "Kwartał IV");
    EXPECT_EQ(g.get("POLOWY_ROKU").asArray().at(1).asText(), "II połowa roku");
    EXPECT_EQ(g.get("NumeracjaMiesiaca").asArray().size(), 12u);
    EXPECT_EQ(g.integer("RokKsiegowy"), 2026);
    EXPECT_EQ(g.integer("MiesiacKsiegowy"), 1);
    EXPECT_TRUE(g.logical("WVat"));
    EXPECT_TRUE(g.logical("lNiepowodzenie"));
    EXPECT_FALSE(g.logical("Ryczalt"));
    EXPECT_EQ(g.text("cKontrahentBrak"), "#");
    EXPECT_EQ(g.get("Vat_Kw").asArray().size(), 4u);
    EXPECT_TRUE(g.get("aWVat").asArray().empty());
    EXPECT_TRUE(g.objectAs<Firma>("oFirma"));
    EXPECT_TRUE(g.objectAs<UstawieniaFirmy>("oUstawieniaFirmy"));
    EXPECT_TRUE(g.get("oSqlManager").isNil());
    // Names ignore letter case.
    EXPECT_EQ(g.integer("rokksiegowy"), 2026);

    EXPECT_EQ(g.text("KatalogProgramu"), progText());
    EXPECT_EQ(g.text("KatalogKorzenia"), progText() + "/Dane/");
    EXPECT_EQ(g.text("KatalogCore"), progText() + "/Core/ZV/");
    EXPECT_EQ(g.text("KatalogBiura"), progText() + "/Biuro");
    EXPECT_EQ(g.text("KatalogDanych"), progText() + "/Dane/");
    EXPECT_TRUE(fs::is_directory(prog / "Biuro"));
}

TEST_F(GlobalsTest, DeclaringOptionsAgainKeepsThem)
{
    globals().declare("Opcje", "the options object");
    DEFINICJE();
    EXPECT_EQ(globals().text("Opcje"), "the options object");
}

TEST_F(GlobalsTest, InstallationFolderFromTheRegistryWhenNotStartedThere)
{
    const fs::path install = tmp.fsPath() / "globals-install";
    fs::create_directories(install);
    fs::create_directories(config / "zv");
    std::ofstream(config / "zv" / "registry.ini")
        << "[Software\\Zelvora Vintrel]\nInstPath=" << install.string() << "\n";
    DEFINICJE();
    REJESTRUJ();
    EXPECT_EQ(globals().text("KatalogProgramu"), install.string());
    EXPECT_EQ(globals().text("KatalogKorzenia"), install.string() + "/Dane/");
    EXPECT_EQ(fs::current_path(), fs::canonical(install));
    fs::current_path(prog);
    fs::remove_all(install);
}

TEST_F(GlobalsTest, RegistryNotReadWhenTheProgramIsInItsFolder)
{
    std::ofstream(prog / "zv") << "";
    fs::create_directories(config / "zv");
    std::ofstream(config / "zv" / "registry.ini") << "[Software\\Zelvora Vintrel]\nInstPath=/elsewhere\n";
    DEFINICJE();
    REJESTRUJ();
    EXPECT_EQ(globals().text("KatalogProgramu"), progText());
}

TEST_F(GlobalsTest, RegistryValueNamingNoFolderLeavesTheProgramFolder)
{
    fs::create_directories(config / "zv");
    std::ofstream(config / "zv" / "registry.ini")
        << "[Software\\Zelvora Vintrel]\nInstPath=/no/such/folder\n";
    DEFINICJE();
    REJESTRUJ();
    EXPECT_EQ(globals().text("KatalogProgramu"), progText());
    EXPECT_EQ(globals().text("KatalogKorzenia"), progText() + "/Dane/");
}

TEST_F(GlobalsTest, WorkingYearFollowsTheDataRoot)
{
    DEFINICJE();
    setWorkingYear(globals(), 2025);
    EXPECT_EQ(globals().text("KatalogDanych"), progText() + "/Dane/2025/");
    globals().set("oApp", [] {
        auto app = std::make_shared<Aplikacja>("1");
        app->aParametry = {"-c"};
        return app;
    }());
    ODSWIEZSCIEZKI();
    EXPECT_EQ(globals().text("KatalogKorzenia"), progText() + "/DaneLokalne/");
    EXPECT_EQ(globals().text("KatalogDanych"), progText() + "/DaneLokalne/2025/");
}

} // namespace
