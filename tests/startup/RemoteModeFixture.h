// A program folder in a temporary directory with the start's globals, the
// scripted front-end and a process end that tests can watch: the ground of
// the office and cloud mode tests.
#pragma once

#include "platform/libs/appframe/Aplikacja.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/os/Process.h"
#include "platform/runtime/Session.h"
#include "platform/services/Archive.h"
#include "platform/ui/Gui.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"
#include "startup/Globals.h"

#include "support/ScriptedFrontEnd.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zv::test {

namespace fs = std::filesystem;

class RemoteModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        resetQuitState();
        setProcessEnd([this](int code) { ended = code; });
        start = fs::current_path();
        program = tmp.fsPath() / "prog";
        fs::create_directories(program);
        fs::current_path(program);
        ASSERT_TRUE(os::setEnvironmentVariable("XDG_CONFIG_HOME", (tmp.fsPath() / "config").string()));
        globals().declare("oApp", std::make_shared<Aplikacja>("2026.5.4.5199"));
        globals().declare("NazwaProgramu", kNazwaProgramu);
        declareRunFlags(globals());
        DEFINICJE();
    }
    // A fresh front-end and no ending seen, for the next case of a test.
    void restart()
    {
        Gui::reset();
        resetQuitState();
        ended = -1;
        setProcessEnd([this](int code) { ended = code; });
    }
    void TearDown() override
    {
        Gui::reset();
        fs::current_path(start);
        resetSession();
        resetQuitState();
    }

    HeadlessFrontEnd &script(std::string_view text) { return zv::testing::useScript(text); }

    // The transcript, one line after another.
    static std::string shown(const HeadlessFrontEnd &run)
    {
        std::string text;
        for (const std::string &line : run.transcript())
            text += line + "\n";
        return text;
    }
    static void writeFile(const fs::path &path, std::string_view bytes)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string readFile(const fs::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A small company data root packed into `archive`.
    static void makeCompanyArchive(const fs::path &archive, const std::string &notes = "notatki")
    {
        zv::testing::TempFolder company("company");
        writeFile(company.fsPath() / "Tabele" / "a.dbf", "tabela");
        writeFile(company.fsPath() / "2026" / "b.dbf", "rok");
        writeFile(company.fsPath() / "Notatki.txt", notes);
        fs::create_directories(archive.parent_path());
        ASSERT_GT(ZIP(archive.string(), company.path() + "/*.*", "", true), 0);
    }

    // Runs `body`, which may end the program; the exit code, or -1.
    template <class Body>
    int runToEnd(Body body)
    {
        try {
            body();
        } catch (const ProcessEnded &end) {
            return end.exitCode;
        } catch (const ProgramEnd &end) {
            return end.exitCode;
        }
        return ended;
    }

    zv::testing::TempFolder tmp{"remote"};
    fs::path start, program;
    int ended = -1;
};

} // namespace zv::test
