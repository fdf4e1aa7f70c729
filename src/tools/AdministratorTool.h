// What the office administrator's tools (zv-sql, zv-uzytkownicy) share at
// their start: the arguments after the program's name, the usage when too
// few are given (exit code 2), and a failure said on the standard error as
// "<tool>: <reason>" (exit code 1).
#pragma once

#include <cstddef>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace zv::tools {

struct AdministratorTool {
    const char *name;  // as the administrator types it: "zv-sql"
    const char *usage; // printed when the arguments are not understood

    int fail(const std::string &message) const
    {
        std::cerr << name << ": " << message << "\n";
        return 1;
    }
    int refuseArguments() const
    {
        std::cerr << usage;
        return 2;
    }
    // `body` on the arguments after the program's name, when at least
    // `least` were given.
    int run(int argc, char **argv, std::size_t least,
            const std::function<int(const std::vector<std::string> &)> &body) const
    {
        if (argc < 1 || static_cast<std::size_t>(argc - 1) < least)
            return refuseArguments();
        return body(std::vector<std::string>(argv + 1, argv + argc));
    }
};

} // namespace zv::tools
