// A real FTPS server on 127.0.0.1 for one test: pyftpdlib with explicit TLS
// (tests/support/ftps_server.py under /usr/bin/python3), a certificate made
// for it with openssl, a free port and its own folder; stopped at the end.
#pragma once

#include "support/TempFolder.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zv::testing {

struct FtpsServerOptions {
    std::string user = "biuro";
    std::string password = "Tajne hasło";
    long dieOnDownloadAfter = 0; // bytes of one transfer; 0: never
    long dieOnUploadAfter = 0;
};

class FtpsServer {
public:
    using Options = FtpsServerOptions;

    explicit FtpsServer(const Options &options = {}) : m_options(options)
    {
        std::filesystem::create_directories(root());
        const std::string made = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
                                 "-keyout '" +
                                 m_folder / "key.pem" + "' -out '" + caFile() +
                                 "' -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 "
                                 ">/dev/null 2>&1";
        if (std::system(made.c_str()) != 0)
            return;
        std::vector<std::string> args = {"/usr/bin/python3",
                                         std::string(ZV_SOURCE_DIR) + "/tests/support/ftps_server.py",
                                         "--root",
                                         root().string(),
                                         "--cert",
                                         caFile(),
                                         "--key",
                                         m_folder / "key.pem",
                                         "--user",
                                         options.user,
                                         "--password",
                                         options.password,
                                         "--port-file",
                                         m_folder / "port",
                                         "--log",
                                         logFile(),
                                         "--die-on-download",
                                         std::to_string(options.dieOnDownloadAfter),
                                         "--die-on-upload",
                                         std::to_string(options.dieOnUploadAfter)};
        m_pid = ::fork();
        if (m_pid == 0) {
            std::vector<char *> argv;
            for (std::string &a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        // Up to 20 s: the machine may be busy.
        for (int i = 0; i < 400 && m_port == 0 && running(); ++i) {
            std::ifstream in(m_folder / "port");
            if (!(in >> m_port))
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~FtpsServer() { stop(); }
    FtpsServer(const FtpsServer &) = delete;
    FtpsServer &operator=(const FtpsServer &) = delete;

    bool started() const { return m_port != 0; }
    int port() const { return m_port; }
    // The folder the server serves.
    std::filesystem::path root() const { return m_folder.fsPath() / "root"; }
    // The server's certificate, which is its own certificate authority.
    std::string caFile() const { return m_folder / "cert.pem"; }
    // "ftps://user:password@127.0.0.1:port/" + path, the password
    // percent-encoded as an address needs it.
    std::string address(const std::string &path, const std::string &password = "") const
    {
        std::string encoded;
        for (char c : password.empty() ? m_options.password : password)
            encoded += c == ' ' ? std::string("%20") : std::string(1, c);
        return "ftps://" + m_options.user + ":" + encoded + "@127.0.0.1:" + std::to_string(m_port) + "/" +
               path;
    }
    // The file commands the server received, one a line ("RETR name", ...).
    std::vector<std::string> log() const
    {
        std::vector<std::string> lines;
        std::ifstream in(logFile());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // True once the server's process has ended; a server that dies on its
    // own is given `grace` to finish dying.
    bool endsWithin(std::chrono::milliseconds grace = std::chrono::seconds(10))
    {
        for (auto until = std::chrono::steady_clock::now() + grace;
             running() && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return !running();
    }
    bool running()
    {
        if (m_pid <= 0)
            return false;
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = 0;
            return false;
        }
        return true;
    }
    void stop()
    {
        if (!running())
            return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

private:
    std::string logFile() const { return m_folder / "log.txt"; }

    Options m_options;
    TempFolder m_folder{"zv-ftps"};
    pid_t m_pid = 0;
    int m_port = 0;
};

} // namespace zv::testing
