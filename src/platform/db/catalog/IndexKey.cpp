#include "platform/db/catalog/IndexKey.h"

#include <cctype>

namespace zv {

namespace {

class KeyParser {
public:
    explicit KeyParser(std::string_view text) : m_text(text) {}

    Result<std::vector<KeyPart>> parse()
    {
        std::vector<KeyPart> parts;
        do {
            auto part = parsePart();
            if (!part)
                return part.status();
            parts.push_back(std::move(part.value()));
        } while (accept('+'));
        skipBlanks();
        if (m_pos != m_text.size())
            return error("unexpected text");
        return parts;
    }

private:
    Result<KeyPart> parsePart()
    {
        std::string word = name();
        if (word.empty())
            return error("field name expected");
        KeyPart part;
        if (!accept('(')) {
            part.field = word;
            return part;
        }
        if (word == "STR")
            part.kind = KeyPart::Kind::Str;
        else if (word == "DTOS")
            part.kind = KeyPart::Kind::Dtos;
        else if (word == "UPPER")
            part.kind = KeyPart::Kind::Upper;
        else
            return error("unknown function " + word);
        part.field = name();
        if (part.field.empty())
            return error("field name expected");
        if (part.kind == KeyPart::Kind::Str) {
            if (!accept(','))
                return error("STR needs a width");
            part.width = number();
            if (part.width <= 0)
                return error("STR width must be a positive number");
        }
        if (!accept(')'))
            return error("')' expected");
        return part;
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
    }

    bool accept(char c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    std::string name()
    {
        skipBlanks();
        std::string out;
        while (m_pos < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'))
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(m_text[m_pos++])));
        return out;
    }

    int number()
    {
        skipBlanks();
        int n = 0;
        bool any = false;
        while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos])) && n < 1000) {
            n = n * 10 + (m_text[m_pos++] - '0');
            any = true;
        }
        return any ? n : -1;
    }

    Status error(const std::string &what) const
    {
        return Status::invalidArgument("index key '" + std::string(m_text) + "': " + what + " at " +
                                       std::to_string(m_pos));
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

} // namespace

Result<std::vector<KeyPart>> parseIndexKey(std::string_view expression)
{
    return KeyParser(expression).parse();
}

} // namespace zv
