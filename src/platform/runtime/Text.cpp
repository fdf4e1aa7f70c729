#include "platform/runtime/Text.h"

namespace zv::text {

namespace {

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Byte length of the character starting at s[i].
std::size_t charBytes(std::string_view s, std::size_t i)
{
    std::size_t j = i + 1;
    while (j < s.size() && j - i < 4 && isContinuation(static_cast<unsigned char>(s[j])))
        ++j;
    return j - i;
}

// Byte offset of character number `n` (0-based), or s.size() past the end.
std::size_t offsetOf(std::string_view s, std::size_t n)
{
    std::size_t i = 0;
    while (n > 0 && i < s.size()) {
        i += charBytes(s, i);
        --n;
    }
    return i;
}

// Reads the character at s[i]; invalid bytes read as themselves.
char32_t readChar(std::string_view s, std::size_t i, std::size_t len)
{
    auto b = static_cast<unsigned char>(s[i]);
    if (len == 1)
        return b;
    char32_t c = len == 2 ? (b & 0x1F) : (len == 3 ? (b & 0x0F) : (b & 0x07));
    for (std::size_t k = 1; k < len; ++k)
        c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return c;
}

void appendChar(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// In Latin Extended-A the pairs are upper at even code points, except in
// these two ranges where the upper letter is odd.
bool upperIsOdd(char32_t c)
{
    return (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E);
}

bool inPairedRange(char32_t c)
{
    return c >= 0x0100 && c <= 0x017E && c != 0x0138 && c != 0x0149 && c != 0x0178;
}

char32_t toUpper(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7)
        return c - 0x20;
    if (inPairedRange(c)) {
        bool odd = c & 1;
        bool isLower = upperIsOdd(c) ? !odd : odd;
        return isLower ? c - 1 : c;
    }
    return c;
}

char32_t toLower(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7)
        return c + 0x20;
    if (inPairedRange(c)) {
        bool odd = c & 1;
        bool isUpper = upperIsOdd(c) ? odd : !odd;
        return isUpper ? c + 1 : c;
    }
    return c;
}

template <char32_t (*map)(char32_t)>
std::string mapChars(std::string_view s)
{
    // The ASCII beginning (all of most names and keys) byte for byte.
    std::size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80)
        ++i;
    std::string out(s.substr(0, i));
    for (char &c : out)
        c = char(map(static_cast<unsigned char>(c)));
    if (i == s.size())
        return out;
    out.reserve(s.size());
    while (i < s.size()) {
        std::size_t len = charBytes(s, i);
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80)
            out += char(map(b));
        else if ((len == 2 && b >= 0xC2) || (len == 3 && b >= 0xE0 && b < 0xF0))
            appendChar(out, map(readChar(s, i, len)));
        else
            out.append(s.substr(i, len)); // not a character we change
        i += len;
    }
    return out;
}

std::string firstChar(std::string_view fill)
{
    return fill.empty() ? std::string(" ") : std::string(fill.substr(0, charBytes(fill, 0)));
}

} // namespace

std::size_t length(std::string_view s)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += charBytes(s, i))
        ++n;
    return n;
}

std::string left(std::string_view s, long n)
{
    if (n <= 0)
        return {};
    return std::string(s.substr(0, offsetOf(s, std::size_t(n))));
}

std::string right(std::string_view s, long n)
{
    if (n <= 0)
        return {};
    long len = long(length(s));
    if (n >= len)
        return std::string(s);
    return std::string(s.substr(offsetOf(s, std::size_t(len - n))));
}

std::string substr(std::string_view s, long start, std::optional<long> count)
{
    long len = long(length(s));
    if (start < 0)
        start = std::max(1L, len + start + 1);
    if (start == 0)
        start = 1;
    if (start > len || (count && *count <= 0))
        return {};
    std::size_t from = offsetOf(s, std::size_t(start - 1));
    if (!count)
        return std::string(s.substr(from));
    std::string_view rest = s.substr(from);
    return std::string(rest.substr(0, offsetOf(rest, std::size_t(*count))));
}

std::string trimLeft(std::string_view s)
{
    std::size_t b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string trimRight(std::string_view s)
{
    std::size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string trim(std::string_view s)
{
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return {};
    std::size_t e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

bool isUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80           ? 1
                                   : (c >> 5) == 0x6  ? 2
                                   : (c >> 4) == 0xE  ? 3
                                   : (c >> 3) == 0x1E ? 4
                                                      : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

bool isBlank(std::string_view s)
{
    return s.find_first_not_of(' ') == std::string_view::npos;
}

std::string padLeft(std::string_view s, long n, std::string_view fill)
{
    if (n <= 0)
        return {};
    long len = long(length(s));
    if (len >= n)
        return left(s, n);
    std::string f = firstChar(fill), out;
    out.reserve(std::size_t(n - len) * f.size() + s.size());
    for (long i = len; i < n; ++i)
        out += f;
    out += s;
    return out;
}

std::string padRight(std::string_view s, long n, std::string_view fill)
{
    if (n <= 0)
        return {};
    long len = long(length(s));
    if (len >= n)
        return left(s, n);
    std::string f = firstChar(fill), out(s);
    for (long i = len; i < n; ++i)
        out += f;
    return out;
}

std::string upper(std::string_view s)
{
    return mapChars<toUpper>(s);
}

std::string lower(std::string_view s)
{
    return mapChars<toLower>(s);
}

bool equal(std::string_view a, std::string_view b)
{
    return a.substr(0, b.size()) == b;
}

bool equalExact(std::string_view a, std::string_view b)
{
    return a == b;
}

std::string fromNumber(const Decimal &n, int decimals)
{
    return n.toString(decimals);
}

Decimal toNumber(std::string_view s)
{
    std::size_t i = s.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return Decimal();
    std::size_t j = i;
    if (s[j] == '-' || s[j] == '+')
        ++j;
    bool point = false, digit = false;
    for (; j < s.size(); ++j) {
        if (s[j] >= '0' && s[j] <= '9') {
            digit = true;
        } else if (s[j] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digit)
        return Decimal();
    std::string_view number = s.substr(i, j - i);
    if (number.back() == '.')
        number.remove_suffix(1);
    return Decimal::parse(number).value_or(Decimal());
}

} // namespace zv::text

namespace zv {

std::string STRTRIM(const Decimal &n, std::optional<int> nLen, std::optional<int> nDec)
{
    if (nDec)
        return n.toString(*nDec);
    if (nLen)
        return n.toString(0);
    return n.toString();
}

} // namespace zv
