// A fresh session with a data root, a core folder and a program folder in a
// temporary directory, the catalogue behind the table pool and the scripted
// front-end.
#pragma once

#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/libs/appframe/Aplikacja.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"
#include "shell/PierwszyStartUslugi.h"
#include "support/MainWindow.h"
#include "support/Today.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <unistd.h>

namespace zv::test {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        resetQuitState();
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() /
               ("zv-shell2-" + std::to_string(::getpid()) + "-" + std::string(info->test_suite_name()) + "-" +
                info->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Dane");
        std::filesystem::create_directories(root / "Core" / "ZV" / "Ustawienia");
        globals().declare("KatalogKorzenia", (root / "Dane").string() + "/");
        globals().declare("RokKsiegowy", 2025);
        globals().declare("KatalogCore", (root / "Core" / "ZV").string() + "/");
        globals().declare("KatalogProgramu", root.string());
        installDictionary(tablePool());
        // The shell's tables, the two catalogues with their built-in rows.
        for (const char *name : {"SKROTY", "FUNKCJE", "KLAWISZE"}) {
            const TableDef *def = XDLTABLE(name);
            ASSERT_NE(def, nullptr);
            ASSERT_TRUE(XDLCREATE(tableBasePath(root / "Dane", *def, 2025).string(), *def).isOk());
            ASSERT_GE(OTWORZZBIOR(name), 0) << tablePool().lastError().message();
            Table *t = tablePool().table();
            for (const DataValueRow &row : XDLDATA(name)) {
                ASSERT_TRUE(t->append().isOk());
                for (const auto &[field, value] : row)
                    ASSERT_TRUE(t->set(field, value).isOk());
            }
            ASSERT_TRUE(t->flush().isOk());
            (void)t->unlockAll();
            ZAMKNIJZBIOR();
        }
        auto application = std::make_shared<Aplikacja>("2026.1");
        globals().declare("oApp", application);
        auto opcje = std::make_shared<Opcje>();
        opcje->setNumber("maxIloscIkonPaskaNarzedzi", maxIcons);
        globals().declare("Opcje", opcje);
        globals().declare("NazwaProgramu", "Zelvora");
        okno = zv::testing::openMainWindow();
        builtAtStart = okno->ileBudowPaska();
        ustawDzis(dzis);
    }
    void TearDown() override
    {
        Gui::reset();
        PULAZBIOROW::zamknijWszystkie();
        resetSession();
        resetQuitState();
        std::filesystem::remove_all(root);
    }

    HeadlessFrontEnd &script(std::string_view text)
    {
        auto fe = HeadlessFrontEnd::fromScriptText(text);
        EXPECT_TRUE(fe) << fe.status().message();
        HeadlessFrontEnd *raw = fe->get();
        gui().setFrontEnd(std::move(*fe));
        return *raw;
    }

    void writeFile(const std::filesystem::path &path, std::string_view bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }

    // The builds of the main window's toolbar since the test began.
    int rebuilds() const { return okno->ileBudowPaska() - builtAtStart; }

    std::filesystem::path root;
    int maxIcons = 7;
    std::shared_ptr<Okno> okno;
    int builtAtStart = 0;
    Date dzis = Date::fromYmd(2026, 3, 10);
    std::optional<zv::testing::FixedToday> fixedToday;
    void ustawDzis(const Date &date)
    {
        dzis = date;
        fixedToday.reset();
        fixedToday.emplace(date);
    }
};

} // namespace zv::test
