// Tokens of macro texts: the expression language that toolbar functions,
// keyboard shortcuts and availability conditions store as text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

enum class TokenKind : std::uint8_t {
    End,
    Number,     // 12, 4000.00, .5 (text kept as written, scale included)
    Text,       // 'text' or "text" (value without the quotes)
    Identifier, // names of variables, functions, classes, members
    True,       // .T.
    False,      // .F.
    Nil,        // NIL
    And,        // .AND.
    Or,         // .OR.
    Not,        // .NOT. or !
    Plus,
    Minus,
    Star,
    Slash,
    Assign, // :=
    Colon,
    Comma,
    LeftParen,
    RightParen,
    LeftBrace,
    RightBrace,
    Pipe,
    Equal,        // =   (non-exact for texts)
    ExactEqual,   // ==
    NotEqual,     // != <> #
    Less,         // <
    LessEqual,    // <=
    Greater,      // >
    GreaterEqual, // >=
    Error,        // a character or literal that cannot start a token
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::uint32_t offset = 0; // byte offset of the token's first character
    std::string_view lexeme;  // the token as written; for Text, the contents
    std::string_view error;   // for Error tokens: what is wrong
};

// Splits a macro text into tokens, one at a time. Keywords (.T., .AND., NIL,
// ...) are recognised without regard to letter case. Never reads past the
// text; an Error token stops the parser.
class MacroLexer {
public:
    explicit MacroLexer(std::string_view text) : m_text(text) {}

    Token next();

private:
    Token make(TokenKind kind, std::size_t start, std::size_t length);
    Token error(std::size_t start, std::string_view what);
    Token number(std::size_t start);
    Token text(std::size_t start, char quote);
    Token dotted(std::size_t start);
    Token word(std::size_t start);

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// Readable token name for messages: "')'", "number", "end of text".
std::string describeToken(const Token &token);

} // namespace zv
