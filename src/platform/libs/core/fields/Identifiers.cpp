#include "platform/libs/core/fields/Identifiers.h"

#include <array>
#include <cctype>

namespace zv::ident {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int digit(const std::string &s, std::size_t i)
{
    return s[i] - '0';
}

template <std::size_t N>
int weighted(const std::string &digits, const std::array<int, N> &weights)
{
    int sum = 0;
    for (std::size_t i = 0; i < N; ++i)
        sum += digit(digits, i) * weights[i];
    return sum;
}

// ISO 7064 mod 97-10 of a text of digits and upper-case letters (A = 10).
int mod97(std::string_view text)
{
    int rest = 0;
    for (char c : text) {
        if (isDigit(c)) {
            rest = (rest * 10 + (c - '0')) % 97;
        } else {
            int value = std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
            rest = (rest * 100 + value) % 97;
        }
    }
    return rest;
}

constexpr std::string_view kMicroAccountBank = "10100071"; // the central bank's settlement number
constexpr std::string_view kMicroAccountFixed = "222";
constexpr std::string_view kMicroAccountByNip = "2"; // identifier kind: 1 PESEL, 2 NIP
constexpr std::string_view kInsurerBank = "60000002";
constexpr std::string_view kInsurerFixed = "026";

} // namespace

std::optional<std::string> digitsOf(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (isDigit(c))
            out += c;
        else if (c != ' ' && c != '-')
            return std::nullopt;
    }
    return out;
}

bool isNip(std::string_view text)
{
    auto d = digitsOf(text);
    if (!d || d->size() != 10)
        return false;
    int rest = weighted(*d, std::array{6, 5, 7, 2, 3, 4, 5, 6, 7}) % 11;
    return rest != 10 && rest == digit(*d, 9);
}

bool isRegon(std::string_view text)
{
    auto d = digitsOf(text);
    if (!d)
        return false;
    int rest = -1;
    std::size_t last = 0;
    if (d->size() == 9) {
        rest = weighted(*d, std::array{8, 9, 2, 3, 4, 5, 6, 7}) % 11;
        last = 8;
    } else if (d->size() == 14) {
        rest = weighted(*d, std::array{2, 4, 8, 5, 0, 9, 7, 3, 6, 1, 2, 4, 8}) % 11;
        last = 13;
    } else {
        return false;
    }
    return rest % 10 == digit(*d, last);
}

Date peselBirthDate(std::string_view text)
{
    if (text.size() != 11)
        return Date();
    for (char c : text) {
        if (!isDigit(c))
            return Date();
    }
    std::string d(text);
    int year = digit(d, 0) * 10 + digit(d, 1);
    int month = digit(d, 2) * 10 + digit(d, 3);
    int day = digit(d, 4) * 10 + digit(d, 5);
    // The month's tens say the century.
    static constexpr std::array<int, 5> kCenturies{1900, 2000, 2100, 2200, 1800};
    int band = month / 20;
    if (band > 4)
        return Date();
    return Date::fromYmd(kCenturies[band] + year, month - band * 20, day);
}

bool isPesel(std::string_view text)
{
    if (peselBirthDate(text).isEmpty())
        return false;
    std::string d(text);
    int check = (10 - weighted(d, std::array{1, 3, 7, 9, 1, 3, 7, 9, 1, 3}) % 10) % 10;
    return check == digit(d, 10);
}

bool isEan13(std::string_view text)
{
    if (text.size() != 13)
        return false;
    for (char c : text) {
        if (!isDigit(c))
            return false;
    }
    std::string d(text);
    int sum = weighted(d, std::array{1, 3, 1, 3, 1, 3, 1, 3, 1, 3, 1, 3});
    return (10 - sum % 10) % 10 == digit(d, 12);
}

bool isNrb(std::string_view text)
{
    std::string_view rest = text;
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (rest.size() >= 2 && (rest[0] == 'P' || rest[0] == 'p') && (rest[1] == 'L' || rest[1] == 'l'))
        rest.remove_prefix(2);
    auto d = digitsOf(rest);
    if (!d || d->size() != 26)
        return false;
    return mod97(d->substr(2) + "PL" + d->substr(0, 2)) == 1;
}

bool isPostcode(std::string_view text)
{
    if (text.size() != 6 || text[2] != '-')
        return false;
    for (std::size_t i : {0, 1, 3, 4, 5}) {
        if (!isDigit(text[i]))
            return false;
    }
    return true;
}

bool isEmail(std::string_view text)
{
    std::size_t at = text.find('@');
    if (at == std::string_view::npos || at == 0 || text.find('@', at + 1) != std::string_view::npos)
        return false;
    for (char c : text) {
        if (c == ' ' || c == ',' || c == ';' || static_cast<unsigned char>(c) < 32)
            return false;
    }
    std::string_view domain = text.substr(at + 1);
    std::size_t dot = domain.rfind('.');
    return dot != std::string_view::npos && dot > 0 && dot + 1 < domain.size() && domain.front() != '.' &&
           domain.find("..") == std::string_view::npos;
}

bool isEori(std::string_view text)
{
    if (text.size() < 3 || text.size() > 17 || !isAsciiLetter(text[0]) || !isAsciiLetter(text[1]))
        return false;
    for (char c : text.substr(2)) {
        if (!isDigit(c) && !isAsciiLetter(c))
            return false;
    }
    return true;
}

bool isInsuranceTitleCode(std::string_view text)
{
    if (text.size() != 6)
        return false;
    for (char c : text) {
        if (!isDigit(c))
            return false;
    }
    return text[4] <= '2' && text[5] <= '3';
}

std::string nrbCheckDigits(std::string_view bban)
{
    int check = 98 - mod97(std::string(bban) + "PL00");
    return {char('0' + check / 10), char('0' + check % 10)};
}

std::string formatNrb(std::string_view digits26)
{
    std::string out(digits26.substr(0, 2));
    for (std::size_t i = 2; i < digits26.size(); i += 4) {
        out += ' ';
        out += digits26.substr(i, 4);
    }
    return out;
}

std::string microAccountFromNip(std::string_view nip)
{
    if (!isNip(nip))
        return {};
    std::string bban = std::string(kMicroAccountBank) + std::string(kMicroAccountFixed) +
                       std::string(kMicroAccountByNip) + *digitsOf(nip) + "00";
    return formatNrb(nrbCheckDigits(bban) + bban);
}

std::string contributionAccountFromNip(std::string_view nip, std::string_view range)
{
    auto rangeDigits = digitsOf(range);
    if (!isNip(nip) || !rangeDigits || rangeDigits->size() != 3)
        return {};
    std::string bban = std::string(kInsurerBank) + std::string(kInsurerFixed) + *rangeDigits + *digitsOf(nip);
    return formatNrb(nrbCheckDigits(bban) + bban);
}

namespace {

// The 24 digits after the check digits of an insurer's account, or nullopt.
std::optional<std::string> insurerBban(std::string_view account)
{
    if (!isNrb(account))
        return std::nullopt;
    std::string_view rest = account;
    while (!rest.empty() && !isDigit(rest.front()))
        rest.remove_prefix(1);
    std::string d = *digitsOf(rest);
    std::string bban = d.substr(2);
    if (bban.compare(0, 8, kInsurerBank) != 0 || bban.compare(8, 3, kInsurerFixed) != 0)
        return std::nullopt;
    return bban;
}

} // namespace

std::optional<std::string> nipOfContributionAccount(std::string_view account)
{
    auto bban = insurerBban(account);
    if (!bban)
        return std::nullopt;
    return bban->substr(14, 10);
}

std::optional<std::string> rangeOfContributionAccount(std::string_view account)
{
    auto bban = insurerBban(account);
    if (!bban)
        return std::nullopt;
    return bban->substr(11, 3);
}

} // namespace zv::ident
