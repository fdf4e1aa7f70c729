// For the main window's tests: a session with a recording front-end, a data root and a core folder in a
// temporary folder, an options object and the globals the main window reads.
#pragma once

#include "platform/db/Xbase.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Session.h"
#include "platform/services/Ustawienia.h"
#include "platform/ui/Gui.h"
#include "shell/Okno.h"

#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace zv::oknotest {

using Recorder = zv::testing::MessageRecorder;

class OknoFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        auto fe = std::make_unique<Recorder>();
        recorder = fe.get();
        gui().setFrontEnd(std::move(fe));
        dir = std::filesystem::temp_directory_path() /
              ("zv_shell_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "Core/ZV/Ustawienia");
        std::filesystem::create_directories(dir / "dane/Tabele");
        Globals &g = globals();
        g.declare("KatalogCore", (dir / "Core/ZV").string() + "/");
        g.declare("KatalogKorzenia", (dir / "dane").string() + "/");
        g.declare("RokKsiegowy", 2024);
        g.declare("MiesiacKsiegowy", 10);
        g.declare("MiesiacE",
                  Value(Array{"Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec", "Lipiec",
                              "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"}));
        g.declare("NazwaProgramu", "Vintrel ");
        g.declare("FirmaPelna", "Firma Testowa  ");
        opcje = std::make_shared<Opcje>();
        opcje->set("maxIloscIkonPaskaNarzedzi", Value(10));
        g.declare("Opcje", Value(ObjectRef(opcje)));
        installDictionary(tablePool());
        session().setErrorHandler([this](const RuntimeError &e) { errors.push_back(e.describe()); });
    }
    void TearDown() override
    {
        Gui::reset();
        resetSession();
        std::filesystem::remove_all(dir);
    }

    // The function catalogue with these rows {name, macro, image, condition}.
    void catalogue(const std::vector<std::array<std::string, 4>> &rows)
    {
        const TableDef *def = XDLTABLE("FUNKCJE");
        ASSERT_TRUE(XDLCREATE((dir / "dane/Tabele/FUNKCJE").string(), *def).isOk());
        ASSERT_GT(OTWORZZBIOR("FUNKCJE"), 0) << tablePool().lastError().message();
        Table *t = tablePool().table();
        for (const auto &r : rows) {
            ASSERT_TRUE(t->append().isOk());
            ASSERT_TRUE(t->set("FUNKCJA", Value(r[0])).isOk());
            ASSERT_TRUE(t->set("MAKRO", Value(r[1])).isOk());
            ASSERT_TRUE(t->set("IMAGE", Value(std::stoi(r[2]))).isOk());
            ASSERT_TRUE(t->set("WARUNEK", Value(r[3])).isOk());
            ASSERT_TRUE(t->flush().isOk());
            ASSERT_TRUE(t->unlockRecord().isOk());
        }
        ZAMKNIJZBIOR();
    }
    void store(const std::vector<std::string> &entries)
    {
        SettingsStore s(USTAWIENIA::plik("Pasek Narzedzi"));
        for (std::size_t i = 0; i < 12; ++i)
            s.update("Pasek Narzędzi", "Przycisk " + std::to_string(i + 1),
                     i < entries.size() ? entries[i] : "");
        ASSERT_TRUE(s.save().isOk());
    }
    std::shared_ptr<Okno> mainWindow()
    {
        auto w = gui().open<Okno>(true);
        Okno::ustawGlowne(w);
        w->Show();
        return w;
    }

    Recorder *recorder = nullptr;
    std::filesystem::path dir;
    std::shared_ptr<Opcje> opcje;
    std::vector<std::string> errors;
};

} // namespace zv::oknotest
