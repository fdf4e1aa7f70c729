// The illness and absence codes an exemption period of incapacity for work
// can carry, each a number and its description.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zv {

struct CHOROBA {
    static const std::vector<std::pair<int, std::string>> &aKodyChorob();
};

} // namespace zv
