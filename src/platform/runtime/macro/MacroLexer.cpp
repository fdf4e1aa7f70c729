/*
 * Turns a macro text into tokens on demand. next() skips ASCII whitespace, then looks at the first
 * character (and, for two-character operators, the one after it). It either builds a token itself
 * or hands off to number, text, dotted or word, which scan forward and finish through make or
 * error. The only state is the read position m_pos: make moves it past the token, and error leaves
 * it on the bad byte. Lexemes are views into the caller's text, so a token is valid only while
 * that text is; the parser copies what it keeps into std::string.
 */
#include "platform/runtime/macro/MacroLexer.h"

namespace zv {

namespace {

// The character classes are plain ASCII tests that do not depend on the locale. No byte of a
// multi-byte UTF-8 sequence is a letter, so names are ASCII only, and a non-ASCII byte outside
// quotes falls to the default error in next().
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The keyword must already be upper case, because only the word's letters are folded: "and"
// matches "AND", but a lower-case keyword could never match.
bool equalsUpper(std::string_view word, std::string_view keyword)
{
    if (word.size() != keyword.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (upper(word[i]) != keyword[i])
            return false;
    }
    return true;
}

// Length of the well-formed UTF-8 sequence at s[0], or 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t utf8Length(std::string_view s)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b0 = byte(0);
    if (b0 < 0x80)
        return 1;
    std::size_t length = 0;
    // low and high bound the second byte. E0 needs A0..BF and F0 needs 90..BF, ED stops at 9F and
    // F4 stops at 8F; every other continuation byte must be 80..BF. Example: C5 82 (ł) gives 2.
    unsigned char low = 0x80, high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0)
            low = 0xA0;
        if (b0 == 0xED)
            high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0)
            low = 0x90;
        if (b0 == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed, so the function never reads
    // past s.
    if (s.size() < length)
        return 0;
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

} // namespace

// Offsets fit in 32 bits when the text comes through parseMacro, which rejects texts over
// kMaxMacroLength before lexing.
Token MacroLexer::make(TokenKind kind, std::size_t start, std::size_t length)
{
    m_pos = start + length;
    return Token{kind, static_cast<std::uint32_t>(start), m_text.substr(start, length), {}};
}

Token MacroLexer::error(std::size_t start, std::string_view what)
{
    // The lexer stays on the bad character: every later call reports it again.
    m_pos = start;
    return Token{TokenKind::Error, static_cast<std::uint32_t>(start), m_text.substr(start, 1), what};
}

Token MacroLexer::next()
{
    while (m_pos < m_text.size() && isSpace(m_text[m_pos]))
        ++m_pos;
    const std::size_t start = m_pos;
    // The End token's offset is the text length, so a message about reaching the end points just
    // past the last character.
    if (start >= m_text.size())
        return Token{TokenKind::End, static_cast<std::uint32_t>(start), {}, {}};

    const char c = m_text[start];
    // c1 is '\0' at the end of the text; none of the second characters tested below is '\0', so
    // the one-character form is chosen.
    const char c1 = start + 1 < m_text.size() ? m_text[start + 1] : '\0';
    if (isDigit(c))
        return number(start);
    if (isAlpha(c))
        return word(start);
    switch (c) {
    case '\'':
    case '"': return text(start, c);
    // ".5" starts a number; anything else after a point has to be a dotted keyword.
    case '.': return isDigit(c1) ? number(start) : dotted(start);
    case '+': return make(TokenKind::Plus, start, 1);
    case '-': return make(TokenKind::Minus, start, 1);
    case '*': return make(TokenKind::Star, start, 1);
    case '/': return make(TokenKind::Slash, start, 1);
    case ',': return make(TokenKind::Comma, start, 1);
    case '(': return make(TokenKind::LeftParen, start, 1);
    case ')': return make(TokenKind::RightParen, start, 1);
    case '{': return make(TokenKind::LeftBrace, start, 1);
    case '}': return make(TokenKind::RightBrace, start, 1);
    case '|': return make(TokenKind::Pipe, start, 1);
    case '#': return make(TokenKind::NotEqual, start, 1);
    case ':': return c1 == '=' ? make(TokenKind::Assign, start, 2) : make(TokenKind::Colon, start, 1);
    case '=': return c1 == '=' ? make(TokenKind::ExactEqual, start, 2) : make(TokenKind::Equal, start, 1);
    // "!=", "<>" and "#" all give NotEqual, while a lone "!" is the same Not as ".NOT.".
    case '!': return c1 == '=' ? make(TokenKind::NotEqual, start, 2) : make(TokenKind::Not, start, 1);
    case '<':
        if (c1 == '=')
            return make(TokenKind::LessEqual, start, 2);
        if (c1 == '>')
            return make(TokenKind::NotEqual, start, 2);
        return make(TokenKind::Less, start, 1);
    case '>': return c1 == '=' ? make(TokenKind::GreaterEqual, start, 2) : make(TokenKind::Greater, start, 1);
    default: return error(start, "nieoczekiwany znak");
    }
}

Token MacroLexer::number(std::size_t start)
{
    std::size_t end = start;
    while (end < m_text.size() && isDigit(m_text[end]))
        ++end;
    // A point belongs to the number only when a digit follows: "1.AND." is
    // the number 1 and the operator .AND.
    if (end + 1 < m_text.size() && m_text[end] == '.' && isDigit(m_text[end + 1])) {
        ++end;
        while (end < m_text.size() && isDigit(m_text[end]))
            ++end;
    }
    // A letter right after the digits, as in "12abc", is an error at the letter; it does not start
    // an identifier.
    if (end < m_text.size() && isAlpha(m_text[end]))
        return error(end, "litera po liczbie");
    return make(TokenKind::Number, start, end - start);
}

Token MacroLexer::text(std::size_t start, char quote)
{
    std::size_t pos = start + 1;
    // Scanning whole UTF-8 sequences cannot skip over the quote, since continuation bytes never
    // equal an ASCII quote. There is no escape, so a text cannot hold its own quote character, but
    // it may hold the other one.
    while (pos < m_text.size() && m_text[pos] != quote) {
        std::size_t length = utf8Length(m_text.substr(pos));
        if (length == 0)
            return error(pos, "tekst nie jest poprawnym UTF-8");
        pos += length;
    }
    // An unterminated text is reported at its opening quote, not at the end.
    if (pos >= m_text.size())
        return error(start, "tekst bez zamykającego cudzysłowu");
    m_pos = pos + 1;
    // The lexeme excludes both quotes, so m_pos is set directly here; make would measure only the
    // contents.
    return Token{
        TokenKind::Text, static_cast<std::uint32_t>(start), m_text.substr(start + 1, pos - start - 1), {}};
}

Token MacroLexer::dotted(std::size_t start)
{
    std::size_t end = start + 1;
    while (end < m_text.size() && isAlpha(m_text[end]))
        ++end;
    // Only letters may stand between the two points. ".T." gives True, while ".X." or a lone "."
    // falls through to the error at the first point.
    if (end < m_text.size() && m_text[end] == '.') {
        std::string_view inner = m_text.substr(start + 1, end - start - 1);
        const std::size_t length = end + 1 - start;
        if (equalsUpper(inner, "T"))
            return make(TokenKind::True, start, length);
        if (equalsUpper(inner, "F"))
            return make(TokenKind::False, start, length);
        if (equalsUpper(inner, "AND"))
            return make(TokenKind::And, start, length);
        if (equalsUpper(inner, "OR"))
            return make(TokenKind::Or, start, length);
        if (equalsUpper(inner, "NOT"))
            return make(TokenKind::Not, start, length);
    }
    return error(start, "nieznane słowo z kropkami");
}

Token MacroLexer::word(std::size_t start)
{
    std::size_t end = start;
    while (end < m_text.size() && (isAlpha(m_text[end]) || isDigit(m_text[end])))
        ++end;
    // NIL is the only keyword written without points; every other word, in any letter case, is an
    // Identifier.
    if (equalsUpper(m_text.substr(start, end - start), "NIL"))
        return make(TokenKind::Nil, start, end - start);
    return make(TokenKind::Identifier, start, end - start);
}

std::string describeToken(const Token &token)
{
    // Text tokens are named without their contents, and Error tokens yield the lexer's own message
    // in place of a name.
    switch (token.kind) {
    case TokenKind::End: return "koniec tekstu";
    case TokenKind::Number: return "liczba " + std::string(token.lexeme);
    case TokenKind::Text: return "tekst";
    case TokenKind::Identifier: return "nazwa " + std::string(token.lexeme);
    case TokenKind::Error: return std::string(token.error);
    default: return "'" + std::string(token.lexeme) + "'";
    }
}

} // namespace zv
