// The local SMTP server of tests/support/smtp_server.py (Debian's
// python3-aiosmtpd under /usr/bin/python3), started on a free port of
// 127.0.0.1 and stopped with the object, also when a test fails. With a
// certificate it requires STARTTLS; the certificate is made for the run and
// CURL_CA_BUNDLE points the program at it.
#pragma once

#include "support/PdfTools.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace zv::testing {

class SmtpServer {
public:
    // `folder` receives the messages (<n>.eml) and, with TLS, the certificate.
    SmtpServer(const std::string &folder, const std::string &user = "", const std::string &password = "",
               bool tls = false)
        : m_folder(folder)
    {
        std::filesystem::create_directories(folder + "/poczta");
        std::vector<std::string> argv = {"/usr/bin/python3",
                                         std::string(ZV_SOURCE_DIR) + "/tests/support/smtp_server.py",
                                         folder + "/poczta"};
        if (!user.empty() || tls)
            argv.insert(argv.end(), {user.empty() ? "-" : user, password});
        if (tls) {
            m_certificate = folder + "/serwer.crt";
            const std::string key = folder + "/serwer.key";
            runTool({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost",
                     "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-days", "1", "-keyout", key,
                     "-out", m_certificate});
            argv.insert(argv.end(), {m_certificate, key});
        }
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            for (int fd : {in[0], in[1], out[0], out[1]})
                ::close(fd);
            std::vector<char *> args;
            for (const std::string &a : argv)
                args.push_back(const_cast<char *>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        m_stdin = in[1];
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        m_port = std::atoi(line.c_str());
    }
    ~SmtpServer()
    {
        if (m_stdin >= 0)
            ::close(m_stdin);
        if (m_pid > 0) {
            for (int i = 0; i < 50; ++i) {
                if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    SmtpServer(const SmtpServer &) = delete;
    SmtpServer &operator=(const SmtpServer &) = delete;

    int port() const { return m_port; }
    const std::string &certificate() const { return m_certificate; }

    // The messages received so far, in order.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (int n = 1;; ++n) {
            std::ifstream in(m_folder + "/poczta/" + std::to_string(n) + ".eml", std::ios::binary);
            if (!in)
                return out;
            std::ostringstream text;
            text << in.rdbuf();
            out.push_back(text.str());
        }
    }

private:
    std::string m_folder;
    std::string m_certificate;
    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_port = 0;
};

// The parts of a received message, decoded, through Python's own mail
// parser: "header:<name>=<value>" lines, "text=<body>" and
// "file:<name>=<path>" for each attachment written into `folder`.
inline std::string parsedMessage(const std::string &eml, const std::string &folder)
{
    const std::string file = folder + "/wiadomosc.eml";
    {
        std::ofstream out(file, std::ios::binary);
        out << eml;
    }
    const std::string script =
        "import email,sys,os\n"
        "from email import policy\n"
        "m=email.message_from_binary_file(open(sys.argv[1],'rb'),policy=policy.default)\n"
        "for h in ('From','To','Subject','Message-ID'): print('header:%s=%s'%(h,m[h]))\n"
        "b=m.get_body(('plain',))\n"
        "print('text='+b.get_content().replace('\\r\\n','|').replace('\\n','|'))\n"
        "for a in m.iter_attachments():\n"
        "  p=os.path.join(sys.argv[2],a.get_filename())\n"
        "  open(p,'wb').write(a.get_payload(decode=True))\n"
        "  print('file:%s=%s'%(a.get_filename(),p))\n";
    return runTool({"/usr/bin/python3", "-c", script, file, folder}).out;
}

} // namespace zv::testing
