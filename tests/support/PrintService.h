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

    // Stopped: jobs are taken and kept, never sent to the device (as by an
    // administrator who paused the printer). Refusing: the printer takes no
    // jobs (as a print service an administrator closed). Failing: the
    // printer runs, and its device fails, which stops it. Unprepared: the
    // printer runs, and the service lacks the program that joins the files
    // of a job, so a job of several files stops. `reason` is the
    // administrator's message, when one is set.
    enum class Printer { Stopped, Refusing, Failing, Unprepared };

    explicit PrintService(Printer printer = Printer::Stopped, const std::string &reason = "")
        : m_port(freePort())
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
        // A failing device: a backend of its own that says why and has the
        // service stop the printer (exit code 4), as a printer gone offline.
        const bool failing = printer == Printer::Failing;
        const bool ownPrograms = failing || printer == Printer::Unprepared;
        writeTextFile(root / "conf/cups-files.conf",
                      "ServerRoot " + r + "/conf\nRequestRoot " + r + "/spool\nCacheDir " + r +
                          "/cache\nStateDir " + r + "/state\nTempDir " + r + "/tmp\nErrorLog " + r +
                          "/log/error_log\nAccessLog " + r + "/log/access_log\nPageLog " + r +
                          "/log/page_log\nServerBin " +
                          (ownPrograms ? r + "/bin" : std::string("/usr/lib/cups")) +
                          "\nDataDir /usr/share/cups\nUser lp\nGroup lp\n");
        if (ownPrograms) {
            fs::create_directories(root / "bin/backend");
            fs::create_symlink("/usr/lib/cups/daemon", root / "bin/daemon");
            fs::create_symlink("/usr/lib/cups/notifier", root / "bin/notifier");
            std::vector<std::string> programs = {"bin", "bin/backend"};
            if (failing) {
                writeTextFile(
                    root / "bin/backend/zepsute",
                    "#!/bin/sh\n[ $# -eq 0 ] && { echo 'direct zepsute \"Unknown\" \"Zepsute\"'; exit 0; }\n"
                    "[ -z \"$6\" ] && cat >/dev/null\n"
                    "echo 'ERROR: Urządzenie nie odpowiada' >&2\nexit 4\n");
                // The files of a job go to the device one after another.
                fs::create_directories(root / "bin/filter");
                writeTextFile(root / "bin/filter/gziptoany",
                              "#!/bin/sh\nif [ -n \"$6\" ]; then exec cat \"$6\"; fi\nexec cat\n");
                programs.insert(programs.end(),
                                {"bin/backend/zepsute", "bin/filter", "bin/filter/gziptoany"});
            }
            // The service runs only programs no one but their owner may change.
            for (const std::string &path : programs)
                fs::permissions(root / path, fs::perms::owner_all | fs::perms::group_read |
                                                 fs::perms::group_exec | fs::perms::others_read |
                                                 fs::perms::others_exec);
        }
        writeTextFile(root / "conf/printers.conf",
                      std::string("<DefaultPrinter Biuro>\nInfo Biuro\nDeviceURI ") +
                          (failing ? "zepsute:/drukarka" : "file:///dev/null") + "\nState " +
                          (ownPrograms ? "Idle" : "Stopped") + "\nAccepting " +
                          (printer == Printer::Refusing ? "No" : "Yes") +
                          (reason.empty() ? std::string() : "\nStateMessage " + reason) +
                          "\nShared No\n</DefaultPrinter>\n");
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
