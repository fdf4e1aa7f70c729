#include "platform/runtime/PolishOrder.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zv {
namespace {

// The alphabet, small letters; a letter's place in it is its rank.
constexpr std::array<char32_t, 35> kAlphabet = {U'a', U'ą', U'b', U'c', U'ć', U'd', U'e', U'ę', U'f',
                                                U'g', U'h', U'i', U'j', U'k', U'l', U'ł', U'm', U'n',
                                                U'ń', U'o', U'ó', U'p', U'q', U'r', U's', U'ś', U't',
                                                U'u', U'v', U'w', U'x', U'y', U'z', U'ź', U'ż'};

// The next character of a UTF-8 text from `at`, which it moves past.
char32_t nextCharacter(std::string_view text, std::size_t &at)
{
    const auto lead = static_cast<unsigned char>(text[at++]);
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t c = more == 0 ? lead : lead & (0x3F >> more);
    for (; more > 0 && at < text.size(); --more)
        c = (c << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    return c;
}

char32_t small(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c + (U'a' - U'A');
    switch (c) {
    case U'Ą': return U'ą';
    case U'Ć': return U'ć';
    case U'Ę': return U'ę';
    case U'Ł': return U'ł';
    case U'Ń': return U'ń';
    case U'Ó': return U'ó';
    case U'Ś': return U'ś';
    case U'Ź': return U'ź';
    case U'Ż': return U'ż';
    default: return c;
    }
}

// Letters after everything else, in the alphabet's order.
std::uint32_t rank(char32_t c)
{
    c = small(c);
    const auto *at = std::find(kAlphabet.begin(), kAlphabet.end(), c);
    if (at != kAlphabet.end())
        return 0x110000 + static_cast<std::uint32_t>(at - kAlphabet.begin());
    return static_cast<std::uint32_t>(c);
}

} // namespace

bool polishAlphabetical(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const std::uint32_t x = rank(nextCharacter(a, i)), y = rank(nextCharacter(b, j));
        if (x != y)
            return x < y;
    }
    return i >= a.size() && j < b.size();
}

} // namespace zv
