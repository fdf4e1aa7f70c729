#include "platform/db/sql/SqlDialect.h"

#include <cctype>

namespace zv {

namespace {

struct Token {
    enum class Kind { End, Word, Name, Number, Text, Placeholder, Symbol };
    Kind kind = Kind::End;
    std::string text; // Word: upper case; Name: a [bracketed] name as written
    size_t at = 0;
};

class Reader {
public:
    Reader(std::string_view text, const std::vector<Value> &params, const SchemaLookup &lookup)
        : m_text(text), m_values(params), m_lookup(lookup)
    {}

    Result<RawStatement> read()
    {
        if (Status s = tokenize(); !s)
            return s;
        RawStatement st;
        Status s;
        if (isWord("SELECT"))
            s = select(st);
        else if (isWord("UPDATE"))
            s = update(st);
        else if (isWord("DELETE"))
            s = remove(st);
        else
            s = refuse("oczekiwano SELECT, UPDATE albo DELETE");
        if (!s)
            return s;
        if (peek().kind != Token::Kind::End)
            return refuse("nieoczekiwany tekst");
        st.params = m_params;
        st.namesCompany = m_namesCompany;
        return st;
    }

private:
    // ---- Tokens ----
    Status tokenize()
    {
        size_t i = 0;
        while (i < m_text.size()) {
            const char c = m_text[i];
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++i;
                continue;
            }
            Token t;
            t.at = i;
            if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
                while (i < m_text.size() &&
                       (std::isalnum(static_cast<unsigned char>(m_text[i])) || m_text[i] == '_'))
                    t.text += static_cast<char>(std::toupper(static_cast<unsigned char>(m_text[i++])));
                t.kind = Token::Kind::Word;
            } else if (c == '[') {
                size_t end = m_text.find(']', i);
                if (end == std::string_view::npos)
                    return refuse("nazwa bez zamykającego nawiasu ]", i);
                t.text = std::string(m_text.substr(i + 1, end - i - 1));
                t.kind = Token::Kind::Name;
                i = end + 1;
            } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                       ((c == '-' || c == '.') && i + 1 < m_text.size() &&
                        std::isdigit(static_cast<unsigned char>(m_text[i + 1])))) {
                t.text += m_text[i++];
                while (i < m_text.size() &&
                       (std::isdigit(static_cast<unsigned char>(m_text[i])) || m_text[i] == '.'))
                    t.text += m_text[i++];
                t.kind = Token::Kind::Number;
            } else if (c == '\'') {
                ++i;
                for (;;) {
                    if (i >= m_text.size())
                        return refuse("tekst bez zamykającego apostrofu", t.at);
                    if (m_text[i] == '\'') {
                        if (i + 1 < m_text.size() && m_text[i + 1] == '\'') {
                            t.text += '\'';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    t.text += m_text[i++];
                }
                t.kind = Token::Kind::Text;
            } else if (c == '{') {
                size_t end = m_text.find('}', i);
                if (end != i + 2 || m_text[i + 1] < '1' || m_text[i + 1] > '4')
                    return refuse("oczekiwano {1} do {4}", i);
                t.text = std::string(1, m_text[i + 1]);
                t.kind = Token::Kind::Placeholder;
                i = end + 1;
            } else {
                static const char *const kSymbols[] = {"<=", ">=", "<>", "!=", "=", "<",
                                                       ">",  "(",  ")",  ",",  "*"};
                for (const char *sym : kSymbols) {
                    if (m_text.substr(i, std::char_traits<char>::length(sym)) == sym) {
                        t.text = sym;
                        break;
                    }
                }
                if (t.text.empty())
                    return refuse(std::string("znak '") + c + "'", i);
                t.kind = Token::Kind::Symbol;
                i += t.text.size();
            }
            m_tokens.push_back(std::move(t));
        }
        Token end;
        end.at = m_text.size();
        m_tokens.push_back(end);
        return Status::ok();
    }

    const Token &peek() const { return m_tokens[m_pos]; }
    const Token &next() { return m_tokens[m_pos < m_tokens.size() - 1 ? m_pos++ : m_pos]; }
    bool isWord(const char *word) const { return peek().kind == Token::Kind::Word && peek().text == word; }
    bool isSymbol(const char *sym) const { return peek().kind == Token::Kind::Symbol && peek().text == sym; }
    bool eatWord(const char *word)
    {
        if (!isWord(word))
            return false;
        ++m_pos;
        return true;
    }
    bool eatSymbol(const char *sym)
    {
        if (!isSymbol(sym))
            return false;
        ++m_pos;
        return true;
    }

    Status refuse(const std::string &why, size_t at = std::string::npos) const
    {
        if (at == std::string::npos)
            at = m_tokens.empty() ? 0 : peek().at;
        return Status::invalidArgument("Nieobsługiwane polecenie SQL \"" + std::string(m_text) +
                                       "\": " + why + " (znak " + std::to_string(at + 1) + ")");
    }

    // ---- Statements ----
    Status select(RawStatement &st)
    {
        st.kind = RawStatement::Kind::Select;
        next();
        if (!eatSymbol("*"))
            return refuse("oczekiwano * po SELECT");
        if (!eatWord("FROM"))
            return refuse("oczekiwano FROM");
        if (Status s = table(st); !s)
            return s;
        if (Status s = where(st); !s)
            return s;
        if (eatWord("ORDER")) {
            if (!eatWord("BY"))
                return refuse("oczekiwano BY");
            do {
                auto col = column();
                if (!col)
                    return col.status();
                std::string item = *col;
                if (eatWord("DESC"))
                    item += " DESC";
                else
                    eatWord("ASC"); // the order's default, said or not
                st.order += (st.order.empty() ? "" : ", ") + item;
            } while (eatSymbol(","));
        }
        return Status::ok();
    }

    Status update(RawStatement &st)
    {
        st.kind = RawStatement::Kind::Update;
        next();
        if (Status s = table(st); !s)
            return s;
        if (!eatWord("SET"))
            return refuse("oczekiwano SET");
        do {
            auto col = column();
            if (!col)
                return col.status();
            if (!eatSymbol("="))
                return refuse("oczekiwano =");
            auto v = value();
            if (!v)
                return v.status();
            st.assignments += (st.assignments.empty() ? "" : ", ") + *col + " = " + *v;
        } while (eatSymbol(","));
        return where(st);
    }

    Status remove(RawStatement &st)
    {
        st.kind = RawStatement::Kind::Delete;
        next();
        if (!eatWord("FROM"))
            return refuse("oczekiwano FROM");
        if (Status s = table(st); !s)
            return s;
        return where(st);
    }

    Status table(RawStatement &st)
    {
        const Token &t = peek();
        if (t.kind != Token::Kind::Word && t.kind != Token::Kind::Name)
            return refuse("oczekiwano nazwy tabeli");
        m_schema = m_lookup(t.text);
        if (!m_schema)
            return refuse("tabela " + t.text + " nie jest przechowywana na serwerze SQL");
        st.schema = m_schema;
        next();
        // Table hints of the other dialect: "WITH (INDEX(0))", "WITH (NOLOCK)".
        if (eatWord("WITH")) {
            if (!isSymbol("("))
                return refuse("oczekiwano ( po WITH");
            int depth = 0;
            do {
                const Token &h = next();
                if (h.kind == Token::Kind::End)
                    return refuse("wskazówka bez zamykającego nawiasu");
                if (h.kind == Token::Kind::Symbol && h.text == "(")
                    ++depth;
                else if (h.kind == Token::Kind::Symbol && h.text == ")")
                    --depth;
                else if (h.kind != Token::Kind::Word && h.kind != Token::Kind::Number &&
                         !(h.kind == Token::Kind::Symbol && h.text == ","))
                    return refuse("nieznana wskazówka tabeli", h.at);
            } while (depth > 0);
        }
        return Status::ok();
    }

    Status where(RawStatement &st)
    {
        if (!eatWord("WHERE"))
            return Status::ok();
        m_inCondition = true;
        auto cond = condition();
        m_inCondition = false;
        if (!cond)
            return cond.status();
        st.condition = *cond;
        return Status::ok();
    }

    // cond := term (OR term)*; term := factor (AND factor)*
    Result<std::string> condition()
    {
        auto left = term();
        if (!left)
            return left;
        std::string out = *left;
        while (eatWord("OR")) {
            auto right = term();
            if (!right)
                return right;
            out += " OR " + *right;
        }
        return out;
    }

    Result<std::string> term()
    {
        auto left = factor();
        if (!left)
            return left;
        std::string out = *left;
        while (eatWord("AND")) {
            auto right = factor();
            if (!right)
                return right;
            out += " AND " + *right;
        }
        return out;
    }

    Result<std::string> factor()
    {
        if (eatWord("NOT")) {
            auto inner = factor();
            if (!inner)
                return inner;
            return "NOT " + *inner;
        }
        if (eatSymbol("(")) {
            auto inner = condition();
            if (!inner)
                return inner;
            if (!eatSymbol(")"))
                return refuse("oczekiwano )");
            return "(" + *inner + ")";
        }
        auto col = column();
        if (!col)
            return col;
        if (eatWord("IS")) {
            const bool negated = eatWord("NOT");
            if (!eatWord("NULL"))
                return refuse("oczekiwano NULL");
            return *col + (negated ? " IS NOT NULL" : " IS NULL");
        }
        const Token &op = peek();
        static const char *const kOps[] = {"=", "<>", "!=", "<", "<=", ">", ">="};
        bool known = false;
        for (const char *o : kOps)
            known = known || (op.kind == Token::Kind::Symbol && op.text == o);
        if (!known)
            return refuse("oczekiwano porównania");
        const std::string sym = op.text == "!=" ? "<>" : op.text;
        next();
        auto v = value();
        if (!v)
            return v;
        return *col + " " + sym + " " + *v;
    }

    Result<std::string> column()
    {
        const Token &t = peek();
        if (t.kind != Token::Kind::Word && t.kind != Token::Kind::Name)
            return refuse("oczekiwano nazwy kolumny");
        if (!m_schema->hasColumn(t.text))
            return refuse("tabela " + m_schema->table().name + " nie ma kolumny " + t.text);
        std::string upper = t.text;
        for (char &c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        m_namesCompany = m_namesCompany || (m_inCondition && upper == "FIRMA_ID");
        next();
        return sqlName(t.text);
    }

    // A value becomes the next bound parameter.
    Result<std::string> value()
    {
        const Token &t = peek();
        switch (t.kind) {
        case Token::Kind::Number:
        case Token::Kind::Text: m_params.push_back(t.text); break;
        case Token::Kind::Placeholder: {
            const size_t n = size_t(t.text[0] - '0');
            m_params.push_back(n <= m_values.size() ? toServer(m_values[n - 1]) : std::nullopt);
            break;
        }
        case Token::Kind::Word:
            if (t.text == "NULL") {
                next();
                return std::string("NULL");
            }
            [[fallthrough]];
        default: return refuse("oczekiwano wartości");
        }
        next();
        return "$" + std::to_string(m_params.size());
    }

    std::string_view m_text;
    const std::vector<Value> &m_values;
    const SchemaLookup &m_lookup;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    const ServerSchema *m_schema = nullptr;
    std::vector<SqlValue> m_params;
    bool m_namesCompany = false;
    bool m_inCondition = false;
};

} // namespace

Result<RawStatement> translateStatement(std::string_view text, const std::vector<Value> &params,
                                        const SchemaLookup &lookup)
{
    return Reader(text, params, lookup).read();
}

} // namespace zv
