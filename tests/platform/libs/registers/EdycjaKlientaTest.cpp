// A contractor's new short name carried into the tables that name him: every
// record, or the failure that stopped it, after which the same call finishes
// what is left.
#include "platform/libs/registers/EdycjaKlienta.h"

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/Session.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

using namespace zv;

namespace {

class EdycjaKlientaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        Table::setForceWait(std::chrono::milliseconds(50));
        for (const char *name : {"FAKTURY", "ZAMOWIENIA"})
            paths[name] = (folder.fsPath() / name).string();
        tablePool().setResolver([this](std::string_view name, int) -> Result<TableLocation> {
            const auto found = paths.find(std::string(name));
            if (found == paths.end())
                return Status::notFound(std::string(name) + ": not in the catalogue");
            return TableLocation{found->second, {}, false};
        });
        make("FAKTURY", {" ABC", "XYZ", " ABC"});
        make("ZAMOWIENIA", {" ABC"});
    }
    void TearDown() override
    {
        Table::setForceWait(std::chrono::milliseconds(10000));
        resetSession();
    }

    void make(const char *name, const std::vector<const char *> &contractors)
    {
        auto t = Table::create(paths.at(name), {{"KONTRAHENT", FieldType::Character, 40, 0}});
        ASSERT_TRUE(t) << t.status().message();
        for (const char *contractor : contractors) {
            ASSERT_TRUE((*t)->append().isOk());
            ASSERT_TRUE((*t)->set(0, Value(contractor)).isOk());
        }
        ASSERT_TRUE((*t)->close().isOk());
    }
    std::vector<std::string> names(const char *name) const
    {
        auto t = Table::open(paths.at(name));
        EXPECT_TRUE(t);
        std::vector<std::string> out;
        for (uint32_t r = 1; t && r <= (*t)->recordCount(); ++r) {
            EXPECT_TRUE((*t)->goTo(r).isOk());
            std::string text = (*t)->get(0).asText();
            out.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
        }
        return out;
    }

    zv::testing::TempFolder folder{"zv-klient"};
    std::map<std::string, std::string> paths;
};

TEST_F(EdycjaKlientaTest, ARenameCutShortSaysWhyAndTheSameCallFinishesIt)
{
    const std::vector<std::string> tables{"FAKTURY", "ZAMOWIENIA"};
    // Another workstation holds the order: the invoices are renamed, the
    // order is not, and the failure names the table.
    auto other = Table::open(paths.at("ZAMOWIENIA"));
    ASSERT_TRUE(other);
    ASSERT_TRUE((*other)->lockRecord(1).isOk());
    const Result<int> cut = EdycjaKlienta::renameContractorIn(tables, "ABC", " ABC");
    ASSERT_FALSE(cut) << *cut;
    EXPECT_NE(cut.status().message().find("ZAMOWIENIA"), std::string::npos) << cut.status().message();
    EXPECT_EQ(names("FAKTURY"), (std::vector<std::string>{"ABC", "XYZ", "ABC"}));
    EXPECT_EQ(names("ZAMOWIENIA"), (std::vector<std::string>{" ABC"}));
    EXPECT_EQ(tablePool().openCount(), 0);

    ASSERT_TRUE((*other)->unlockRecord(1).isOk());
    const Result<int> finished = EdycjaKlienta::renameContractorIn(tables, "ABC", " ABC");
    ASSERT_TRUE(finished) << finished.status().message();
    EXPECT_EQ(*finished, 1);
    EXPECT_EQ(names("ZAMOWIENIA"), (std::vector<std::string>{"ABC"}));

    // A table that cannot be opened stops it before anything is renamed.
    make("FAKTURY", {" ABC"});
    paths["BRAK"] = (folder.fsPath() / "nie" / "ma" / "BRAK").string();
    std::filesystem::create_directories(folder.fsPath() / "nie" / "ma");
    std::ofstream((folder.fsPath() / "nie" / "ma" / "BRAK.dbf").string()) << "to nie jest tabela";
    const Result<int> refused = EdycjaKlienta::renameContractorIn({"BRAK", "FAKTURY"}, "ABC", " ABC");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.status().message().find("BRAK"), std::string::npos) << refused.status().message();
    EXPECT_EQ(names("FAKTURY"), (std::vector<std::string>{" ABC"}));
}

} // namespace
