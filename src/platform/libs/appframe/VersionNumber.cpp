#include "platform/libs/appframe/VersionNumber.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace zv {

namespace {

// The numeric parts of a version; a part too long to be a number saturates.
std::vector<unsigned long long> numericParts(std::string_view text)
{
    std::vector<unsigned long long> parts;
    bool inNumber = false;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            if (!inNumber)
                parts.push_back(0);
            inNumber = true;
            unsigned long long &p = parts.back();
            if (p < 100000000000000000ULL)
                p = p * 10 + static_cast<unsigned>(c - '0');
        } else {
            inNumber = false;
        }
    }
    return parts;
}

} // namespace

std::string normalizujNumerWersji(std::string_view cVersion, std::string_view, int parts)
{
    std::vector<unsigned long long> p = numericParts(cVersion);
    if (parts < 1)
        parts = 1;
    p.resize(static_cast<std::size_t>(parts), 0);
    std::string out;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (i)
            out += '.';
        out += std::to_string(p[i]);
    }
    return out;
}

bool nowszyNumerWersji(std::string_view program, std::string_view other)
{
    std::vector<unsigned long long> a = numericParts(program);
    std::vector<unsigned long long> b = numericParts(other);
    std::size_t n = std::max(a.size(), b.size());
    a.resize(n, 0);
    b.resize(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return b[i] > a[i];
    return false;
}

} // namespace zv
