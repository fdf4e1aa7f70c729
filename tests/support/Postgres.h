// A private PostgreSQL server for the tests: Debian's PostgreSQL 15 (initdb
// and pg_ctl) in a fresh temporary folder, listening on 127.0.0.1 on a free
// port and on a socket in that folder, with a password login for the user
// "zv". The server refuses to run as root, so under root the folder and the
// server belong to the unprivileged "postgres" account that Debian's
// postgresql package makes (scripts/setup.sh installs it).
//
// One server serves a whole ctest run: the fixture test "postgres_start"
// starts it and writes where it listens to <build>/tests/postgres.txt, the
// fixture "postgres_stop" stops it; every test makes its own database
// (TestDatabase). A test program started by hand without that file starts a
// server of its own. Either way a watchdog process stops the server and
// removes its folder as soon as the process that started it (ctest, or the
// test program) is gone, even after a crash.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zv::testing {

struct PgServer {
    std::string host = "127.0.0.1";
    std::string port;
    std::string user = "zv";
    std::string password;
    std::string folder; // the server's data, log and socket
    long watchdog = 0;  // the watchdog's process id
};

namespace pg_detail {

inline const char *kBin = "/usr/lib/postgresql/15/bin/";

// The account the server runs as: ours, or "postgres" under root.
inline const passwd *serverAccount()
{
    if (::geteuid() != 0)
        return ::getpwuid(::geteuid());
    const passwd *pw = ::getpwnam("postgres");
    if (!pw)
        throw std::runtime_error("no 'postgres' account to run the test server as: run scripts/setup.sh");
    return pw;
}

// Runs a program as the server's account, its output appended to `log`.
inline int runAsServer(const std::vector<std::string> &args, const std::string &log)
{
    const passwd *pw = serverAccount();
    const uid_t uid = pw->pw_uid;
    const gid_t gid = pw->pw_gid;
    pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        int in = ::open("/dev/null", O_RDONLY);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        if (in >= 0)
            ::dup2(in, 0);
        if (::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(126);
        }
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline std::string freePort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
        throw std::runtime_error("no free port on 127.0.0.1");
    ::close(fd);
    return std::to_string(ntohs(addr.sin_port));
}

inline std::string readLog(const std::string &folder)
{
    std::ifstream in(folder + "/setup.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void stopServer(const std::string &folder)
{
    if (std::filesystem::exists(folder + "/data/postmaster.pid"))
        (void)runAsServer(
            {std::string(kBin) + "pg_ctl", "-D", folder + "/data", "-m", "immediate", "-w", "stop"},
            folder + "/setup.log");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// A process of its own that stops the server once `watched` has ended.
inline long startWatchdog(const std::string &folder, pid_t watched)
{
    pid_t child = ::fork();
    if (child != 0)
        return child;
    ::setsid();
    int null = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd)
        ::dup2(null, fd);
    for (int fd = 3; fd < 1024; ++fd)
        ::close(fd);
    ::signal(SIGTERM, SIG_DFL);
    while (::kill(watched, 0) == 0 || errno != ESRCH) {
        if (!std::filesystem::exists(folder + "/data"))
            ::_exit(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    stopServer(folder);
    ::_exit(0);
}

} // namespace pg_detail

// Starts a server; a watchdog stops it when `watched` ends.
inline PgServer startPostgres(pid_t watched)
{
    using namespace pg_detail;
    const passwd *account = serverAccount();
    std::string pattern = (std::filesystem::temp_directory_path() / "zv-pg-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("no temporary folder for the test server");
    PgServer server;
    server.folder = pattern;
    ::chmod(server.folder.c_str(), 0700);
    if (::chown(server.folder.c_str(), account->pw_uid, account->pw_gid) != 0)
        throw std::runtime_error("cannot hand " + server.folder + " to the server's account");

    std::mt19937_64 random(std::random_device{}());
    server.password = "pw" + std::to_string(random());
    const std::string pwFile = server.folder + "/pw";
    {
        std::ofstream(pwFile) << server.password << "\n";
        ::chmod(pwFile.c_str(), 0600);
        if (::chown(pwFile.c_str(), account->pw_uid, account->pw_gid) != 0)
            throw std::runtime_error("cannot hand the password file to the server's account");
    }
    const std::string log = server.folder + "/setup.log";
    if (runAsServer({std::string(kBin) + "initdb", "-D", server.folder + "/data", "-U", server.user,
                     "--pwfile=" + pwFile, "-A", "scram-sha-256", "-E", "UTF8", "--locale=C", "--no-sync",
                     "--no-instructions"},
                    log) != 0) {
        std::string why = readLog(server.folder);
        pg_detail::stopServer(server.folder);
        throw std::runtime_error("initdb failed:\n" + why);
    }
    std::filesystem::remove(pwFile);
    server.watchdog = startWatchdog(server.folder, watched);
    // Another program may take the port between the probe and the start.
    for (int attempt = 0; attempt < 5; ++attempt) {
        server.port = freePort();
        const std::string options = "-p " + server.port + " -k " + server.folder +
                                    " -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off"
                                    " -c full_page_writes=off -c max_connections=200";
        if (runAsServer({std::string(kBin) + "pg_ctl", "-D", server.folder + "/data", "-l",
                         server.folder + "/server.log", "-o", options, "-w", "-t", "60", "start"},
                        log) == 0)
            return server;
    }
    std::string why = readLog(server.folder);
    pg_detail::stopServer(server.folder);
    throw std::runtime_error("pg_ctl start failed:\n" + why);
}

inline void stopPostgres(const PgServer &server)
{
    pg_detail::stopServer(server.folder);
    if (server.watchdog > 0) {
        ::kill(static_cast<pid_t>(server.watchdog), SIGTERM);
        ::waitpid(static_cast<pid_t>(server.watchdog), nullptr, WNOHANG);
    }
}

inline std::string sharedServerFile()
{
    return std::string(ZV_BINARY_DIR) + "/tests/postgres.txt";
}

inline void writeServerFile(const std::string &path, const PgServer &s)
{
    std::ofstream out(path + ".tmp");
    out << "host=" << s.host << "\nport=" << s.port << "\nuser=" << s.user << "\npassword=" << s.password
        << "\nfolder=" << s.folder << "\nwatchdog=" << s.watchdog << "\n";
    out.close();
    std::filesystem::rename(path + ".tmp", path);
}

inline bool readServerFile(const std::string &path, PgServer &s)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::map<std::string, std::string> kv;
    for (std::string line; std::getline(in, line);) {
        auto eq = line.find('=');
        if (eq != std::string::npos)
            kv[line.substr(0, eq)] = line.substr(eq + 1);
    }
    s.host = kv["host"];
    s.port = kv["port"];
    s.user = kv["user"];
    s.password = kv["password"];
    s.folder = kv["folder"];
    s.watchdog = std::atol(kv["watchdog"].c_str());
    return !s.port.empty() && std::filesystem::exists(s.folder + "/data/postmaster.pid");
}

// The server of this ctest run, or one started for this process.
inline const PgServer &testPostgres()
{
    static const PgServer server = [] {
        PgServer shared;
        if (readServerFile(sharedServerFile(), shared))
            return shared;
        PgServer own = startPostgres(::getpid());
        static struct Stopper {
            PgServer s;
            ~Stopper() { stopPostgres(s); }
        } stopper{own};
        return own;
    }();
    return server;
}

} // namespace zv::testing
