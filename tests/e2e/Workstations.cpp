#include "Workstations.h"

#include "platform/db/Table.h"
#include "platform/runtime/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

namespace zv::e2e {

namespace fs = std::filesystem;

Workstations::Workstations(const std::string &name, const ProgramFolder &from, const fs::path &data)
    : m_share(name + "-share"), m_anna(name + "-anna", from.path()), m_jan(name + "-jan", from.path())
{
    fs::create_directories(m_share.path());
    fs::copy(data, m_share.dataRoot(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const auto &[user, password] : {std::pair{"anna", "a1"}, std::pair{"jan", "j1"}}) {
        const std::string command = "'" + (from.path() / "zv-uzytkownicy").string() + "' '" +
                                    (m_share.path() / "Uzytkownicy.ini").string() + "' dodaj " + user +
                                    " administrator";
        std::FILE *tool = ::popen(command.c_str(), "w");
        EXPECT_NE(tool, nullptr);
        if (!tool)
            continue;
        std::fputs((std::string(password) + "\n").c_str(), tool);
        EXPECT_EQ(::pclose(tool), 0) << command;
    }
}

std::string Workstations::login(const std::string &user, const std::string &password) const
{
    return loginOnly(user, password) + "answer no\n";
}

std::string Workstations::loginOnly(const std::string &user, const std::string &password) const
{
    return "window \"Logowanie\"\nset \"Użytkownik\" \"" + user + "\"\nset \"Hasło\" \"" + password +
           "\"\nset \"Serwer\" \"" + m_share.path().string() + "\"\npress \"Zaloguj\"\n";
}

Workstations::Race Workstations::race(const std::string &annaOpens, const std::string &annaSaves,
                                      const std::string &jan)
{
    // Anna's editor shows what it read ("show"), then she thinks for a
    // while before her OK; the second "show" tells that she got there.
    std::string pause;
    for (int i = 0; i < 16; ++i)
        pause += "event 134217731 nil nil\n";
    Race race;
    std::thread annasWorkstation(
        [&] { race.anna = m_anna.run({"-n"}, annaOpens + "show\n" + pause + "show\n" + annaSaves); });
    const fs::path annasTranscript = m_anna.path() / "transcript-1.txt";
    const auto shows = [&] {
        const std::string text = readFile(annasTranscript);
        size_t n = 0;
        for (size_t at = text.find("WIDOK: "); at != std::string::npos; at = text.find("WIDOK: ", at + 1))
            ++n;
        return n;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (shows() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Her pause need only cover the moment until she is held still (stopped,
    // as an idle user would be) for as long as Jan's run takes: under load
    // his whole run may last longer than any pause.
    const int annasProcess = shows() == 1 ? processWith("ZV_TRANSCRIPT=" + annasTranscript.string()) : 0;
    const bool held = annasProcess > 0 && ::kill(annasProcess, SIGSTOP) == 0;
    race.jan = m_jan.run({"-n"}, jan);
    race.janFirst = shows() == 1;
    if (held)
        ::kill(annasProcess, SIGCONT);
    annasWorkstation.join();
    return race;
}

int processWith(const std::string &entry)
{
    return processWhere([&](const fs::path &process) {
        const std::string environment = readFile(process / "environ");
        for (std::size_t at = 0; at < environment.size();) {
            const std::size_t end = std::min(environment.find('\0', at), environment.size());
            if (environment.compare(at, end - at, entry) == 0)
                return true;
            at = end + 1;
        }
        return false;
    });
}

RestartCaught runCatchingTheRestart(ProgramFolder &prog, const std::vector<std::string> &tokens,
                                    const std::string &script, const std::string &today)
{
    const fs::path exe = prog.path() / "zv";
    const fs::path real = prog.path() / "zv.prawdziwy";
    const fs::path args = prog.path() / "restart.txt";
    fs::remove(args);
    fs::remove(real);
    fs::create_hard_link(exe, real);
    RestartCaught caught;
    std::atomic<bool> ended{false};
    std::thread run([&] {
        caught.run = prog.run(tokens, script, today);
        ended = true;
    });
    // Once the run is zv itself (env(1) has started it), its file can go.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool swapped = false;
    while (!ended && !swapped && std::chrono::steady_clock::now() < deadline) {
        if (zvRunningIn(prog.path()) != 0) {
            const fs::path standIn = prog.path() / "zv.zastepca";
            std::ofstream(standIn) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                                   << args.string() << ".tmp' && mv '" << args.string() << ".tmp' '"
                                   << args.string() << "'\n";
            fs::permissions(standIn, fs::perms::owner_all);
            fs::rename(standIn, exe);
            swapped = true;
        }
        if (!swapped)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.join();
    EXPECT_TRUE(swapped) << "the run ended before its program could be replaced";
    // The restart starts as the run ends.
    const auto restartDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!fs::exists(args) && std::chrono::steady_clock::now() < restartDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (fs::exists(args)) {
        caught.restarted = true;
        std::istringstream lines(readFile(args));
        for (std::string line; std::getline(lines, line);)
            caught.tokens.push_back(line);
    }
    fs::rename(real, exe);
    return caught;
}

std::vector<std::string> recordTexts(const fs::path &table, const std::vector<std::string> &fields)
{
    std::vector<std::string> out;
    auto opened = Table::open(table.string(), OpenOptions{.readOnly = true});
    EXPECT_TRUE(opened.isOk());
    if (!opened.isOk())
        return out;
    Table &t = *opened.value();
    for (uint32_t recno = 1; recno <= t.recordCount(); ++recno) {
        EXPECT_TRUE(t.goTo(recno).isOk());
        std::string line = t.isDeleted() ? "*" : "";
        for (std::size_t i = 0; i < fields.size(); ++i)
            line += (i ? "|" : "") + text::trim(textField(t, fields[i]));
        out.push_back(line);
    }
    return out;
}

} // namespace zv::e2e
