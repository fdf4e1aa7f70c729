#include "platform/db/QueryText.h"

#include <cctype>
#include <cstdlib>

namespace zv {
namespace {

class QueryParser {
public:
    QueryParser(std::string_view text, const std::vector<Value> &params) : m_text(text), m_params(params) {}

    Result<Query> parse()
    {
        Query q;
        std::string w = word();
        if (w == "SELECT") {
            blanks();
            if (!eat('*'))
                return error("'*' expected after SELECT");
            w = word();
        }
        if (w != "FROM")
            return error("FROM expected");
        q.table = word();
        if (q.table.empty())
            return error("table name expected");
        w = word();
        if (w == "WHERE") {
            do {
                Query::Condition c;
                c.field = word();
                if (c.field.empty())
                    return error("field name expected");
                if (!eat('='))
                    return error("'=' expected after " + c.field);
                auto v = value();
                if (!v)
                    return v.status();
                c.value = std::move(*v);
                c.placeholder = m_placeholder;
                q.conditions.push_back(std::move(c));
                w = word();
            } while (w == "AND");
        }
        if (w == "ORDER") {
            // The order of the rows is the table's; an ORDER BY is for SQL back-ends.
            while (!word().empty() || eat(','))
                ;
            w.clear();
        }
        blanks();
        if (!w.empty() || m_pos != m_text.size())
            return error("unexpected text at " + std::to_string(m_pos + 1));
        return q;
    }

private:
    Status error(const std::string &why) const
    {
        return Status::invalidArgument("query \"" + std::string(m_text) + "\": " + why);
    }
    void blanks()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }
    bool eat(char c)
    {
        blanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // A name, also in [brackets]; upper-cased.
    std::string word()
    {
        blanks();
        bool bracket = eat('[');
        std::string w;
        while (m_pos < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'))
            w += m_text[m_pos++];
        if (bracket && !eat(']'))
            return {};
        for (char &ch : w)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        return w;
    }
    Result<Value> value()
    {
        blanks();
        m_placeholder = 0;
        if (m_pos >= m_text.size())
            return error("a value expected");
        char c = m_text[m_pos];
        if (c == '{') {
            ++m_pos;
            size_t n = 0;
            while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos])))
                n = n * 10 + size_t(m_text[m_pos++] - '0');
            if (!eat('}') || n < 1 || n > 4)
                return error("placeholder {1} to {4} expected");
            m_placeholder = int(n);
            return n <= m_params.size() ? m_params[n - 1] : Value();
        }
        if (c == '\'') {
            ++m_pos;
            std::string text;
            for (;;) {
                if (m_pos >= m_text.size())
                    return error("text without its closing apostrophe");
                if (m_text[m_pos] == '\'') {
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\'') {
                        text += '\'';
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    return Value(std::move(text));
                }
                text += m_text[m_pos++];
            }
        }
        size_t start = m_pos;
        if (c == '-' || c == '+')
            ++m_pos;
        while (m_pos < m_text.size() &&
               (std::isdigit(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '.'))
            ++m_pos;
        if (m_pos > start) {
            auto d = Decimal::parse(m_text.substr(start, m_pos - start));
            if (!d)
                return error("bad number");
            return Value(*d);
        }
        std::string w = word();
        if (w == "TRUE" || w == ".T.")
            return Value(true);
        if (w == "FALSE")
            return Value(false);
        if (w == "NULL")
            return Value();
        return error("a value expected at " + std::to_string(start + 1));
    }

    std::string_view m_text;
    const std::vector<Value> &m_params;
    size_t m_pos = 0;
    int m_placeholder = 0; // of the value just read
};

} // namespace

Result<Query> parseQuery(std::string_view text, const std::vector<Value> &params)
{
    return QueryParser(text, params).parse();
}

int folderYear(const Value &rok)
{
    if (rok.isNumber())
        return int(rok.asNumber().toInteger());
    if (rok.isText())
        return std::atoi(rok.asText().c_str());
    return 0;
}

int queryYear(const Query &query)
{
    int year = 0;
    for (const auto &c : query.conditions)
        if (c.field == "ROK" && (c.value.isNumber() || c.value.isText()))
            year = folderYear(c.value);
    return year;
}

} // namespace zv
