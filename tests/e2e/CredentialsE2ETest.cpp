// "zv -f ftps://user:password@host/..." with the switches in any order
// while it runs: the process list shows no password, no file the run leaves
// behind (trace, transcript, settings) holds it, and a crash leaves no core
// file with it.
#include "ZvRun.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

using namespace zv::e2e;
namespace fs = std::filesystem;

namespace {

const std::string kPassword = "Sekret-4821";

// A server on 127.0.0.1 that takes connections and answers nothing: the
// program's transfer waits on it until the test has looked at the process.
class SilentServer {
public:
    SilentServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), size) == 0 &&
            ::listen(m_socket, 8) == 0 &&
            ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(m_socket); }

    int port() const { return m_port; }

    // Waits up to `limit` for the next connection; -1 when none came.
    int accept(std::chrono::milliseconds limit)
    {
        pollfd waiting{m_socket, POLLIN, 0};
        if (::poll(&waiting, 1, static_cast<int>(limit.count())) != 1)
            return -1;
        return ::accept(m_socket, nullptr, nullptr);
    }

private:
    int m_socket = -1;
    int m_port = 0;
};

// Lets this test's children write core files as a crash would ("core" in
// their current folder); false when the system sends cores elsewhere or
// allows none, and nothing about cores can be seen here.
bool coresLandInTheFolder()
{
    const std::string pattern = readFile("/proc/sys/kernel/core_pattern");
    if (pattern.empty() || pattern[0] == '|' || pattern.find('/') != std::string::npos)
        return false;
    rlimit core{};
    if (::getrlimit(RLIMIT_CORE, &core) != 0 || core.rlim_max == 0)
        return false;
    core.rlim_cur = core.rlim_max;
    return ::setrlimit(RLIMIT_CORE, &core) == 0;
}

// Files of the folder that hold `text`, the zv binary aside.
std::vector<std::string> filesHolding(const fs::path &folder, const std::string &text)
{
    std::vector<std::string> found;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() != "zv" &&
            readFile(entry.path()).find(text) != std::string::npos)
            found.push_back(entry.path().string());
    return found;
}

std::vector<std::string> coreFilesIn(const fs::path &folder)
{
    std::vector<std::string> cores;
    for (const auto &entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("core"))
            cores.push_back(entry.path().string());
    return cores;
}

// One order of the start switches around an FTPS source; "SOURCE" stands
// for the source's place.
struct Order {
    const char *what;
    std::vector<std::string> tokens;
};

class CredentialsE2E : public ::testing::TestWithParam<Order> {};

// In every order the source is taken (the check-out reaches the server);
// the process list shows the source without its password, and a crash while
// the password is held leaves no core file (nor any other file) holding it.
TEST_P(CredentialsE2E, ThePasswordLeavesTheProcessListAndNoCoreHoldsIt)
{
    const Order &order = GetParam();
    SilentServer server;
    ASSERT_GT(server.port(), 0);
    ProgramFolder prog("credentials");
    const std::string source =
        "ftps://jan:" + kPassword + "@127.0.0.1:" + std::to_string(server.port()) + "/biuro/Firma.zip";
    std::vector<std::string> tokens = order.tokens;
    std::replace(tokens.begin(), tokens.end(), std::string("SOURCE"), source);
    const bool cores = coresLandInTheFolder();

    auto run = std::async(std::launch::async, [&] { return prog.run(tokens, ""); });
    const int first = server.accept(std::chrono::seconds(60));
    ASSERT_GE(first, 0) << "the source was not taken";
    const fs::path folder = fs::canonical(prog.path());
    const pid_t pid = zvRunningIn(folder);
    ASSERT_GT(pid, 0);
    std::string cmdline = readFile(fs::path("/proc") / std::to_string(pid) / "cmdline");
    std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
    EXPECT_NE(cmdline.find("ftps://jan@127.0.0.1:"), std::string::npos) << cmdline;
    EXPECT_EQ(cmdline.find(kPassword), std::string::npos) << cmdline;

    // A crash in the middle of the transfer.
    ASSERT_EQ(::kill(pid, SIGSEGV), 0);
    ::close(first);
    std::atomic<bool> done = false;
    std::thread closer([&] {
        while (!done) {
            const int next = server.accept(std::chrono::milliseconds(100));
            if (next >= 0)
                ::close(next);
        }
    });
    (void)run.get();
    done = true;
    closer.join();
    EXPECT_EQ(filesHolding(folder, kPassword), std::vector<std::string>{});
    if (cores) {
        EXPECT_EQ(coreFilesIn(folder), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, CredentialsE2E,
                         ::testing::Values(Order{"source right after f", {"-f", "SOURCE", "", "-d"}},
                                           Order{"d before f", {"-d", "-f", "SOURCE"}},
                                           Order{"f then d then the source", {"-f", "-d", "SOURCE"}},
                                           Order{"switches around the source",
                                                 {"-i", "-f", "-d", "SOURCE", "-x"}},
                                           Order{"the source first", {"SOURCE", "-d", "-f"}}),
                         [](const auto &info) {
                             std::string name;
                             for (const char *p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The process whose current folder is `folder`: the zv of this test.
std::string commandLineOfProgramIn(const fs::path &folder)
{
    for (const auto &entry : fs::directory_iterator("/proc")) {
        std::error_code ignored;
        if (fs::read_symlink(entry.path() / "cwd", ignored) == folder)
            return readFile(entry.path() / "cmdline");
    }
    return {};
}

TEST(CredentialsE2E, ThePasswordOfAnFtpSourceLeavesTheProcessListAndEveryFile)
{
    SilentServer server;
    ASSERT_GT(server.port(), 0);
    ProgramFolder prog("credentials");
    const std::string source =
        "ftps://jan:" + kPassword + "@127.0.0.1:" + std::to_string(server.port()) + "/biuro/Firma.zip";

    auto run = std::async(std::launch::async, [&] { return prog.run({"-f", source, "", "-d"}, ""); });

    // The check-out reaches the server: the program is past its start, with
    // its source in its argument list.
    const int first = server.accept(std::chrono::seconds(60));
    ASSERT_GE(first, 0);
    std::string cmdline = commandLineOfProgramIn(fs::canonical(prog.path()));
    ::close(first);
    std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
    EXPECT_NE(cmdline.find("ftps://jan@127.0.0.1:"), std::string::npos) << cmdline;
    EXPECT_EQ(cmdline.find(kPassword), std::string::npos) << cmdline;

    // Every later transfer finds no server answer either; the check of the
    // company's lock on the server ends the program with its message.
    std::atomic<bool> done = false;
    std::thread closer([&] {
        while (!done) {
            const int next = server.accept(std::chrono::milliseconds(100));
            if (next >= 0)
                ::close(next);
        }
    });
    RunResult r = run.get();
    done = true;
    closer.join();
    EXPECT_EQ(r.exitCode, 1) << r.transcriptText();
    EXPECT_TRUE(r.shows("BLADKRYTYCZNY: Nie można sprawdzić blokady danych firmy \"Firma\": Firma.lck: "
                        "połączenie z serwerem zostało przerwane"))
        << r.transcriptText();

    for (const auto &entry : fs::recursive_directory_iterator(prog.path())) {
        if (entry.is_regular_file() && entry.path().filename() != "zv") {
            EXPECT_EQ(readFile(entry.path()).find(kPassword), std::string::npos) << entry.path();
        }
    }
}

} // namespace
