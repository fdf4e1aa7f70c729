#include "platform/os/Terminal.h"

#include "platform/os/ErrnoStatus.h"

#include <cerrno>
#include <iostream>

#include <termios.h>
#include <unistd.h>

namespace zv::os {

bool inputIsTerminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}

Result<std::string> readSecretLine(std::string_view prompt)
{
    termios saved{};
    const bool terminal = inputIsTerminal() && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal)
        std::cerr << prompt << std::flush;
    // A secret is never read where the terminal would show it.
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0)
            return errnoStatus("terminal", "nie można ukryć wpisywanego tekstu", errno);
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        const bool restored = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved) == 0;
        const int err = errno;
        std::cerr << '\n';
        if (!restored)
            return errnoStatus(
                "terminal",
                "nie można przywrócić wyświetlania wpisywanego tekstu (przywraca je \"stty echo\")", err);
    }
    if (!read)
        return Status::notFound("the input has ended");
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace zv::os
