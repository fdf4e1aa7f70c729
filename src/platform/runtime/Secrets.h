// Objects that keep passwords (the options) show them masked to whoever
// reads their members by name, macro texts included; the program's own code
// that needs a password in clear (to log in to a mail server) asks here.
#pragma once

#include <string>
#include <string_view>

namespace zv {

class KeepsSecrets {
public:
    virtual ~KeepsSecrets() = default;
    // The text stored under this member's name, in clear.
    virtual std::string secret(std::string_view member) const = 0;
};

} // namespace zv
