#include "platform/db/catalog/FieldValue.h"

#include <cctype>
#include <cstddef>

namespace zv {

namespace {

bool isText(FieldType t)
{
    return t == FieldType::Character || t == FieldType::Memo;
}
bool isNumber(FieldType t)
{
    return t == FieldType::Numeric || t == FieldType::Float;
}

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' '))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' '))
        s.remove_suffix(1);
    return s;
}

std::string_view trimRight(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Characters, not bytes: field widths of texts are counted in code page 852
// bytes on disk, one byte per character.
std::size_t characterCount(std::string_view utf8)
{
    std::size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

struct DecimalText {
    bool negative = false;
    std::string integer;  // without leading zeros ("" for zero)
    std::string fraction; // without trailing zeros
};

// Parses "-12.50", "+3", ".5", "7."; no exponent, no blanks inside.
bool parseDecimal(std::string_view text, DecimalText &out)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        out.negative = text[i++] == '-';
    std::string digitsBefore, digitsAfter;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        digitsBefore += text[i++];
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            digitsAfter += text[i++];
    }
    if (i != text.size() || (digitsBefore.empty() && digitsAfter.empty()))
        return false;
    std::size_t lead = digitsBefore.find_first_not_of('0');
    out.integer = lead == std::string::npos ? "" : digitsBefore.substr(lead);
    std::size_t trail = digitsAfter.find_last_not_of('0');
    out.fraction = trail == std::string::npos ? "" : digitsAfter.substr(0, trail + 1);
    if (out.integer.empty() && out.fraction.empty())
        out.negative = false;
    return true;
}

// The number written with `decimals` places, or an error when it does not
// fit a field of `length` characters or would lose decimals.
Result<std::string> formatDecimal(const FieldDef &field, const DecimalText &d)
{
    if (static_cast<int>(d.fraction.size()) > field.decimals)
        return Status::invalidArgument(field.name + ": wartość ma za dużo miejsc po przecinku (dozwolone: " +
                                       std::to_string(field.decimals) + ")");
    std::string text = d.negative ? "-" : "";
    text += d.integer.empty() ? "0" : d.integer;
    if (field.decimals > 0)
        text += "." + d.fraction + std::string(field.decimals - d.fraction.size(), '0');
    if (static_cast<int>(text.size()) > field.length)
        return Status::invalidArgument(field.name + ": wartość " + text + " nie mieści się w polu N(" +
                                       std::to_string(field.length) + "," + std::to_string(field.decimals) +
                                       ")");
    // The stored form keeps the number plain: no trailing zeros of our own.
    std::string plain = d.negative ? "-" : "";
    plain += d.integer.empty() ? "0" : d.integer;
    if (!d.fraction.empty())
        plain += "." + d.fraction;
    return plain;
}

bool isValidDate(std::string_view s)
{
    if (s.size() != 8)
        return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    const int year = std::stoi(std::string(s.substr(0, 4)));
    const int month = std::stoi(std::string(s.substr(4, 2)));
    const int day = std::stoi(std::string(s.substr(6, 2)));
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

Result<std::string> fitText(const FieldDef &to, std::string_view text)
{
    std::string_view kept = trimRight(text);
    if (to.type == FieldType::Character && static_cast<int>(characterCount(kept)) > to.length)
        return Status::invalidArgument(to.name + ": tekst o długości " +
                                       std::to_string(characterCount(kept)) +
                                       " znaków nie mieści się w polu C(" + std::to_string(to.length) + ")");
    return std::string(kept);
}

Status typeMismatch(const FieldDef &from, const FieldDef &to, std::string_view value)
{
    return Status::invalidArgument(to.name + ": wartości \"" + std::string(value) + "\" typu " +
                                   std::string(1, static_cast<char>(from.type)) +
                                   " nie można zamienić na typ " +
                                   std::string(1, static_cast<char>(to.type)));
}

} // namespace

bool typesConvertible(FieldType from, FieldType to)
{
    if (from == to)
        return true;
    if (isText(to))
        return true; // every value has a text form
    if (isNumber(from) && isNumber(to))
        return true;
    return false;
}

Result<std::string> convertFieldValue(const FieldDef &from, const FieldDef &to, std::string_view value)
{
    // A memo's text is kept to the last character, blanks included.
    if (from.type == FieldType::Memo && to.type == FieldType::Memo)
        return std::string(value);
    const std::string_view trimmed = trimBlanks(value);
    if (trimmed.empty())
        return std::string();

    switch (to.type) {
    case FieldType::Character:
    case FieldType::Memo: return fitText(to, isText(from.type) ? value : trimmed);
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Binary:
    case FieldType::Currency: {
        if (!isText(from.type) && !isNumber(from.type) && from.type != to.type)
            return typeMismatch(from, to, value);
        DecimalText d;
        if (!parseDecimal(trimmed, d))
            return typeMismatch(from, to, value);
        if (to.type == FieldType::Numeric || to.type == FieldType::Float)
            return formatDecimal(to, d);
        if (to.type == FieldType::Integer && !d.fraction.empty())
            return Status::invalidArgument(to.name + ": pole liczb całkowitych nie może zawierać liczby " +
                                           std::string(trimmed));
        if (to.type == FieldType::Currency && d.fraction.size() > 4)
            return Status::invalidArgument(to.name + ": pole kwoty ma 4 miejsca po przecinku, a liczba " +
                                           std::string(trimmed) + " ma ich więcej");
        return std::string(trimmed);
    }
    case FieldType::Date:
        if ((!isText(from.type) && from.type != FieldType::Date) || !isValidDate(trimmed))
            return typeMismatch(from, to, value);
        return std::string(trimmed);
    case FieldType::Logical: {
        if (!isText(from.type) && from.type != FieldType::Logical)
            return typeMismatch(from, to, value);
        if (trimmed == "T" || trimmed == "t" || trimmed == "Y" || trimmed == "y")
            return std::string("T");
        if (trimmed == "F" || trimmed == "f" || trimmed == "N" || trimmed == "n")
            return std::string("F");
        if (trimmed == "?")
            return std::string();
        return typeMismatch(from, to, value);
    }
    case FieldType::DateTime:
        if (from.type != FieldType::DateTime)
            return typeMismatch(from, to, value);
        return std::string(trimmed);
    case FieldType::Varchar:
    case FieldType::Varbinary:
    case FieldType::Blob:
    case FieldType::General:
    case FieldType::Picture: break; // no catalogue table has them
    }
    return typeMismatch(from, to, value);
}

Status checkFieldValue(const FieldDef &field, std::string_view value)
{
    auto converted = convertFieldValue(field, field, value);
    return converted ? Status::ok() : converted.status();
}

} // namespace zv
