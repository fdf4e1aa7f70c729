#include "platform/services/PdfCellText.h"

namespace zv {
namespace {

// The blanks of the C locale: space, tab, line feed, vertical tab, form
// feed and carriage return.
bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t skipBlanks(std::string_view s, std::size_t i)
{
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return i;
}

std::size_t skipDigits(std::string_view s, std::size_t i)
{
    while (i < s.size() && isDigit(s[i]))
        ++i;
    return i;
}

// After the whole number: an optional fraction, blanks, an optional unit,
// blanks, and nothing else.
bool endsAsAmount(std::string_view s, std::size_t i)
{
    if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
        const std::size_t digits = skipDigits(s, i + 1);
        if (digits == i + 1)
            return false;
        i = digits;
    }
    i = skipBlanks(s, i);
    if (s.substr(i).starts_with("zł"))
        i += std::string_view("zł").size();
    else if (i < s.size() && s[i] == '%')
        ++i;
    return skipBlanks(s, i) == s.size();
}

} // namespace

bool readsAsAmount(std::string_view s)
{
    std::size_t i = skipBlanks(s, 0);
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    const std::size_t start = i;
    i = skipDigits(s, i);
    if (i == start)
        return false;
    // One to three digits may go on in groups of three, each after one
    // space; a group cut short, or digits after the last group, leave a
    // digit where only the ending may stand, so every whole group is taken.
    if (i - start <= 3)
        while (i + 3 < s.size() && s[i] == ' ' && isDigit(s[i + 1]) && isDigit(s[i + 2]) && isDigit(s[i + 3]))
            i += 4;
    return endsAsAmount(s, i);
}

bool readsAsIdentifier(std::string_view s)
{
    std::size_t i = skipBlanks(s, 0);
    for (int letters = 0; letters < 2 && i < s.size() && s[i] >= 'A' && s[i] <= 'Z'; ++letters)
        ++i;
    if (i < s.size() && isBlank(s[i]))
        ++i;
    if (i >= s.size() || !isDigit(s[i]))
        return false;
    // Digits and separators, then only blanks (a space counts as either).
    ++i;
    while (i < s.size() &&
           (isDigit(s[i]) || s[i] == ' ' || s[i] == '.' || s[i] == ',' || s[i] == '/' || s[i] == '-'))
        ++i;
    return skipBlanks(s, i) == s.size();
}

} // namespace zv
