#include "platform/db/KeyExpression.h"

#include <array>
#include <cctype>
#include <cstring>
#include <functional>

namespace zv {

namespace {

struct Parser {
    std::string_view text;
    size_t pos = 0;

    void blanks()
    {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
    }
    bool eat(char c)
    {
        blanks();
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    std::string word()
    {
        blanks();
        std::string w;
        while (pos < text.size() && (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '_'))
            w += char(std::toupper(static_cast<unsigned char>(text[pos++])));
        return w;
    }
    bool number(int &out)
    {
        blanks();
        size_t start = pos;
        int v = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && v < 1000)
            v = v * 10 + (text[pos++] - '0');
        out = v;
        return pos > start;
    }
};

} // namespace

Result<KeyExpression> KeyExpression::compile(std::string_view text, const dbf::Header &header)
{
    KeyExpression key;
    key.m_text = std::string(text);
    key.m_upper = &upperBytes(header.codePage);
    Parser p{text};
    auto bad = [&](const std::string &why) {
        return Status::invalidArgument("index key '" + std::string(text) + "': " + why);
    };
    auto field = [&](const std::string &name, int &index) -> bool {
        for (size_t i = 0; i < header.fields.size(); ++i)
            if (header.fields[i].name == name) {
                index = int(i);
                return true;
            }
        return false;
    };
    // term := FIELD | UPPER(term {+ term}) | DTOS(FIELD) | STR(FIELD[, len[, dec]])
    std::function<Status(bool)> term;
    std::function<Status(bool)> sum = [&](bool upper) -> Status {
        do {
            if (Status s = term(upper); !s)
                return s;
        } while (p.eat('+'));
        return Status::ok();
    };
    term = [&](bool upper) -> Status {
        std::string w = p.word();
        if (w.empty())
            return bad("a field or function expected at " + std::to_string(p.pos + 1));
        if (p.eat('(')) {
            if (w == "UPPER") {
                if (Status s = sum(true); !s)
                    return s;
            } else if (w == "DTOS" || w == "STR") {
                std::string name = p.word();
                int index = -1;
                if (!field(name, index))
                    return bad("no field '" + name + "'");
                const FieldDef &f = header.fields[size_t(index)];
                Part part;
                part.offset = int(header.offsets[size_t(index)]);
                part.fieldLength = f.length;
                part.fieldDecimals = f.decimals;
                part.length = f.length;
                if (w == "DTOS") {
                    if (f.type != FieldType::Date)
                        return bad("DTOS of a field that is no date");
                } else {
                    if (f.type != FieldType::Numeric && f.type != FieldType::Float)
                        return bad("STR of a field that is no number");
                    part.kind = Kind::Str;
                    part.numeric = true;
                    part.length = 10;
                    part.decimals = 0;
                    if (p.eat(',')) {
                        if (!p.number(part.length) || part.length < 1 || part.length > 40)
                            return bad("STR length expected");
                        if (p.eat(',') && !p.number(part.decimals))
                            return bad("STR decimals expected");
                    }
                }
                key.m_parts.push_back(part);
            } else {
                return bad("unknown function " + w);
            }
            if (!p.eat(')'))
                return bad("')' expected");
            return Status::ok();
        }
        int index = -1;
        if (!field(w, index))
            return bad("no field '" + w + "'");
        const FieldDef &f = header.fields[size_t(index)];
        if (f.type == FieldType::Memo)
            return bad("a memo field cannot be a key");
        Part part;
        part.offset = int(header.offsets[size_t(index)]);
        part.fieldLength = f.length;
        part.length = f.length;
        part.upper = upper && f.type == FieldType::Character;
        part.numeric = f.type == FieldType::Numeric || f.type == FieldType::Float;
        part.decimals = f.decimals;
        key.m_parts.push_back(part);
        return Status::ok();
    };
    if (Status s = sum(false); !s)
        return s;
    p.blanks();
    if (p.pos != text.size())
        return bad("unexpected text at " + std::to_string(p.pos + 1));
    for (const Part &part : key.m_parts)
        key.m_length += part.length;
    if (key.m_length > 250)
        return bad("key longer than 250 bytes");
    return key;
}

std::string KeyExpression::numberKey(int64_t mantissa, int scale) const
{
    if (m_parts.empty() || !m_parts[0].numeric)
        return {};
    std::string out(size_t(m_parts[0].length), ' ');
    if (!dbf::formatNumeric({mantissa, scale}, reinterpret_cast<uint8_t *>(out.data()), m_parts[0].length,
                            m_parts[0].decimals))
        return {};
    return out;
}

void KeyExpression::evaluate(const uint8_t *record, uint8_t *out) const
{
    for (const Part &part : m_parts) {
        const uint8_t *src = record + part.offset;
        if (part.kind == Kind::Raw) {
            if (part.upper) {
                const std::array<uint8_t, 256> &upper = *m_upper;
                for (int i = 0; i < part.length; ++i)
                    out[i] = upper[src[i]];
            } else {
                std::memcpy(out, src, size_t(part.length));
            }
        } else {
            // STR() of the stored number: the slot as it is when the widths agree.
            if (part.length == part.fieldLength && part.decimals == part.fieldDecimals) {
                std::memcpy(out, src, size_t(part.length));
            } else {
                dbf::Number n = dbf::parseNumeric(src, part.fieldLength, part.fieldDecimals);
                if (!dbf::formatNumeric(n, out, part.length, part.decimals))
                    std::memset(out, '*', size_t(part.length));
            }
        }
        out += part.length;
    }
}

} // namespace zv
