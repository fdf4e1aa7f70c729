#include "platform/os/Terminal.h"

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
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        (void)::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        (void)::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << '\n';
    }
    if (!read)
        return Status::notFound("the input has ended");
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace zv::os
