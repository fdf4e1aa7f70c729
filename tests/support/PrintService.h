// A private print service for tests: a cupsd of its own on 127.0.0.1 with
// one stopped printer, "Biuro", so that every job stays in its spool where
// the test can read what arrived. Stopped when the object goes.
#pragma once

#include "support/TempFolder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace zv::testing {

// A port nothing listens on right now.
inline int freePort()
{
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
}

inline bool listeningOn(int port)
{
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    ::close(s);
    return ok;
}

inline void writeTextFile(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readTextFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class PrintService {
public:
    static constexpr const char *kProgram = "/usr/sbin/cupsd";

    // Refusing: the printer takes no jobs (as a print service an
    // administrator closed).
    enum class Printer { Stopped, Refusing };

    explicit PrintService(Printer printer = Printer::Stopped) : m_port(freePort())
    {
        namespace fs = std::filesystem;
        const fs::path root = m_folder.path();
        for (const char *sub : {"conf", "spool", "cache", "state", "tmp", "log"})
            fs::create_directories(root / sub);
        // The scheduler runs its helpers as "lp", which must reach the folders.
        fs::permissions(root, fs::perms::all);
        for (const char *sub : {"spool", "cache", "state", "tmp", "log"})
            fs::permissions(root / sub, fs::perms::all);
        const std::string r = root.string();
        writeTextFile(root / "conf/cupsd.conf",
                      "Listen 127.0.0.1:" + std::to_string(m_port) +
                          "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                          "DefaultAuthType None\nPreserveJobFiles Yes\n"
                          "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                          "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n"
                          "</Policy>\n");
        writeTextFile(root / "conf/cups-files.conf",
                      "ServerRoot " + r + "/conf\nRequestRoot " + r + "/spool\nCacheDir " + r +
                          "/cache\nStateDir " + r + "/state\nTempDir " + r + "/tmp\nErrorLog " + r +
                          "/log/error_log\nAccessLog " + r + "/log/access_log\nPageLog " + r +
                          "/log/page_log\nServerBin /usr/lib/cups\n"
                          "DataDir /usr/share/cups\nUser lp\nGroup lp\n");
        // Stopped: jobs are taken and kept, never sent to the device.
        writeTextFile(root / "conf/printers.conf",
                      std::string("<DefaultPrinter Biuro>\nInfo Biuro\nDeviceURI file:///dev/null\n"
                                  "State Stopped\nAccepting ") +
                          (printer == Printer::Refusing ? "No" : "Yes") + "\nShared No\n</DefaultPrinter>\n");
        if (!fs::exists(kProgram))
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            const std::string conf = r + "/conf/cupsd.conf", files = r + "/conf/cups-files.conf";
            ::execl(kProgram, "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
            ::_exit(127);
        }
        for (int i = 0; i < 200 && !listeningOn(m_port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~PrintService()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    PrintService(const PrintService &) = delete;
    PrintService &operator=(const PrintService &) = delete;

    bool running() const { return m_pid > 0 && listeningOn(m_port); }
    // What CUPS_SERVER names to reach it.
    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }
    // The documents the service keeps, in the order they came.
    std::vector<std::string> documents() const
    {
        namespace fs = std::filesystem;
        std::vector<fs::path> names;
        for (const auto &entry : fs::directory_iterator(fs::path(m_folder.path()) / "spool")) {
            if (entry.path().filename().string().rfind("d", 0) == 0)
                names.push_back(entry.path());
        }
        std::sort(names.begin(), names.end());
        std::vector<std::string> contents;
        for (const fs::path &name : names)
            contents.push_back(readTextFile(name));
        return contents;
    }
    const std::string &folder() const { return m_folder.path(); }

private:
    TempFolder m_folder{"zv-cups"};
    int m_port;
    pid_t m_pid = -1;
};

} // namespace zv::testing
