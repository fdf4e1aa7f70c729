// Password-protected PDF files opened by common tools, as a person would:
// `qpdf --check` for the structure and the encryption, `pdftotext -upw` for
// the text. Passwords go through files and arguments, never a shell.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace zv::testing {

struct ToolRun {
    int exitCode = -1;
    std::string out;
};

// Runs the program with its arguments (no shell) and collects its output.
inline ToolRun runTool(const std::vector<std::string> &argv)
{
    ToolRun run;
    int fds[2];
    if (::pipe(fds) != 0)
        return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        std::FILE *null = std::fopen("/dev/null", "w");
        if (null)
            ::dup2(fileno(null), 2);
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::array<char, 4096> buf;
    for (ssize_t n; (n = ::read(fds[0], buf.data(), buf.size())) > 0;)
        run.out.append(buf.data(), static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The tool reports the file sound and encrypted with AES-256 (revision 6)
// when opened with the password.
inline bool qpdfChecksEncrypted(const std::string &file, const std::string &password)
{
    const ToolRun check = runTool({"qpdf", "--password=" + password, "--check", file});
    const ToolRun show = runTool({"qpdf", "--password=" + password, "--show-encryption", file});
    return check.exitCode == 0 && show.exitCode == 0 && show.out.find("R = 6") != std::string::npos &&
           show.out.find("AESv3") != std::string::npos;
}

// The text of the file opened with the user password; none when it does
// not open. pdftotext reads at most 32 characters of a password: a longer
// one opens the file through qpdf, which then hands it on decrypted.
inline std::optional<std::string> pdfText(const std::string &file, const std::string &password = "")
{
    std::string source = file;
    std::vector<std::string> argv = {"pdftotext", "-layout"};
    if (password.size() > 32) {
        source = file + ".odszyfrowany.pdf";
        if (runTool({"qpdf", "--password=" + password, "--decrypt", file, source}).exitCode != 0)
            return std::nullopt;
    } else if (!password.empty()) {
        argv.insert(argv.end(), {"-upw", password});
    }
    argv.insert(argv.end(), {source, "-"});
    ToolRun run = runTool(argv);
    if (run.exitCode != 0)
        return std::nullopt;
    return run.out;
}

} // namespace zv::testing
