// A fresh session with a data root in a temporary folder, the catalogue
// behind the table pool, the scripted front-end, the program's main window,
// options object and company object.
#pragma once

#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/libs/company/Firma.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/libs/settings/OptionsFile.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"
#include "support/MainWindow.h"
#include "support/ScriptedFrontEnd.h"
#include "support/Today.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

namespace zv::test {

namespace fs = std::filesystem;

class YearsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        base = fs::temp_directory_path() / ("zv-years-" + std::to_string(::getpid()) + "-" +
                                            std::string(info->test_suite_name()) + "-" + info->name());
        fs::remove_all(base);
        root = base / "Dane";
        fs::create_directories(root);
        Globals &g = globals();
        g.declare("KatalogKorzenia", root.string() + "/");
        g.declare("RokKsiegowy", 2025);
        g.declare("MiesiacKsiegowy", 3);
        g.declare("KatalogDanych", root.string() + "/2025/");
        g.declare("Ryczalt", false);
        installDictionary(tablePool());
        g.declare("KatalogProgramu", base.string());
        g.declare("FirmaPelna", "");
        g.declare("oFirma", std::make_shared<Firma>());
        g.declare("oUstawieniaFirmy", std::make_shared<UstawieniaFirmy>());
        opcje = std::make_shared<Opcje>();
        g.declare("Opcje", opcje);
        okno = zv::testing::openMainWindow();
        setProcessEnd([](int code) { throw ProcessEnded{code}; });
    }
    void TearDown() override
    {
        others.clear();
        okno.reset();
        Gui::reset();
        resetQuitState();
        PULAZBIOROW::zamknijWszystkie();
        resetSession();
        fs::remove_all(base);
    }

    HeadlessFrontEnd &script(std::string_view text) { return zv::testing::useScript(text); }

    // The table at a path without extension, created from the catalogue when
    // missing, with these records appended.
    using Record = std::map<std::string, Value>;
    void addRecords(const fs::path &path, const std::string &table, const std::vector<Record> &records)
    {
        const TableDef *def = XDLTABLE(table);
        ASSERT_NE(def, nullptr) << table;
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(XDLCREATE(path.string(), *def).isOk()) << table;
        auto t = Table::open(path.string());
        ASSERT_TRUE(t) << t.status().message();
        for (const Record &r : records) {
            ASSERT_TRUE((*t)->append().isOk());
            for (const auto &[field, value] : r)
                ASSERT_TRUE((*t)->set(field, value).isOk()) << table << "." << field;
        }
        ASSERT_TRUE((*t)->close().isOk());
    }
    // Every record of the table at a path without extension.
    std::vector<Record> records(const fs::path &path)
    {
        std::vector<Record> out;
        auto t = Table::open(path.string());
        EXPECT_TRUE(t) << path << ": " << t.status().message();
        if (!t)
            return out;
        for (Status s = (*t)->goTop(); s.isOk() && !(*t)->eof(); s = (*t)->skip()) {
            Record r;
            for (const FieldDef &f : (*t)->fields())
                r[f.name] = (*t)->get(f.name);
            out.push_back(std::move(r));
        }
        (void)(*t)->close();
        return out;
    }
    static std::string text(const Value &v) { return v.isText() ? v.asText() : std::string(); }
    static Decimal number(const Value &v) { return v.isNumber() ? v.asNumber() : Decimal(-999); }
    static bool logical(const Value &v) { return v.isLogical() && v.asLogical(); }

    // Opens windows besides the main window, as the user would have them.
    void openWindows(int count)
    {
        for (const auto &w : others)
            w->destroy();
        others.clear();
        for (int i = 0; i < count; ++i)
            others.push_back(zv::testing::openOtherWindow());
    }
    // Whether every window opened beside the main window was closed.
    bool windowsClosed() const
    {
        for (const auto &w : others)
            if (!w->isDestroyed())
                return false;
        return !others.empty();
    }
    // The working year the options file holds, 0 without one.
    int savedYear() const
    {
        OptionsFile file;
        if (!file.load((root / Opcje::kFileName).string()))
            return 0;
        const std::optional<std::string> year = file.get("Praca", "Rok");
        return year ? std::atoi(year->c_str()) : 0;
    }

    fs::path base;
    fs::path root;
    std::shared_ptr<Opcje> opcje;
    std::shared_ptr<Okno> okno;
    std::vector<std::shared_ptr<Window>> others;
    Date dzis = Date::fromYmd(2025, 11, 20);
    zv::testing::FixedToday fixedToday{dzis};
};

} // namespace zv::test
