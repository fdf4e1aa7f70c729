/*
 * Recursive-descent parser from macro text to an owning MacroNode tree. Parser keeps one token of
 * lookahead in m_current. Each grammar rule inspects it, consumes tokens through
 * advance/accept/expect, and returns its subtree. Stack depth is limited by the Nesting guard on
 * every recursive path, and tree height by adopt. The first error is thrown as SyntaxError and
 * caught in parseMacro, which turns it into a MacroSyntaxError with a column.
 */
#include "platform/runtime/macro/MacroParser.h"

#include "platform/os/Stack.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/macro/MacroLexer.h"

#include <algorithm>
#include <utility>

namespace zv {

namespace {

// Internal exception carrying a byte offset; parseMacro is the only place that catches it.
struct SyntaxError {
    std::uint32_t offset;
    std::string message;
};

using NodePtr = std::unique_ptr<MacroNode>;

class Parser {
public:
    // Priming m_current here lets every rule inspect the lookahead before consuming anything.
    // m_lexer is declared after m_text and before m_current, so it is built first.
    explicit Parser(std::string_view text) : m_text(text), m_lexer(text) { advance(); }

    NodePtr parseMacro()
    {
        // Anything the list cannot continue with is an error. In "1 2" the list stops after 1 and
        // the lookahead is the number 2, so parsing fails there.
        NodePtr root = list(m_current.offset);
        if (m_current.kind != TokenKind::End)
            fail("oczekiwano operatora lub końca tekstu");
        return root;
    }

private:
    // Counts the parser's own recursion: every path that recurses passes here.
    class Nesting {
    public:
        explicit Nesting(Parser &parser) : m_parser(parser)
        {
            // The depth is raised before the check. os::stackSpaceLeft is tested as well, so a
            // small thread stack stops parsing before the nesting bound is reached.
            if (++m_parser.m_depth > kMaxMacroNesting || os::stackSpaceLeft() < kMacroStackReserve)
                m_parser.failAt(m_parser.m_current.offset, "wyrażenie zbyt głęboko zagnieżdżone");
        }
        ~Nesting() { --m_parser.m_depth; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        Parser &m_parser;
    };

    [[noreturn]] void failAt(std::uint32_t offset, std::string message)
    {
        throw SyntaxError{offset, std::move(message)};
    }

    [[noreturn]] void fail(std::string_view expectation)
    {
        // When the lookahead is an Error token, the lexer's message replaces the expectation, so
        // the report names the bad character.
        if (m_current.kind == TokenKind::Error)
            failAt(m_current.offset, describeToken(m_current));
        failAt(m_current.offset, std::string(expectation) + ", napotkano: " + describeToken(m_current));
    }

    void advance() { m_current = m_lexer.next(); }

    bool accept(TokenKind kind)
    {
        if (m_current.kind != kind)
            return false;
        advance();
        return true;
    }

    void expect(TokenKind kind, std::string_view expectation)
    {
        if (!accept(kind))
            fail(expectation);
    }

    NodePtr make(NodeKind kind, std::uint32_t offset, std::string text = {})
    {
        auto node = std::make_unique<MacroNode>();
        node->kind = kind;
        node->offset = offset;
        node->text = std::move(text);
        return node;
    }

    // Attaches a child and keeps the height bound: left-associative chains
    // such as 1+1+1+... grow the tree without recursing in the parser.
    void adopt(MacroNode &parent, NodePtr child)
    {
        // A leaf has height 1 and each parent is at least one higher than its tallest child.
        // Chains built by loops are therefore bounded here rather than by Nesting: "1+2" is a
        // Binary of height 2 inside a List of height 3. The cast is lossless because height never
        // exceeds kMaxMacroNesting.
        int height = child->height + 1;
        if (height > kMaxMacroNesting)
            failAt(parent.offset, "wyrażenie zbyt głęboko zagnieżdżone");
        parent.height = static_cast<std::uint16_t>(std::max<int>(parent.height, height));
        parent.children.push_back(std::move(child));
    }

    NodePtr binary(NodeKind kind, BinaryOp op, std::uint32_t offset, NodePtr left, NodePtr right)
    {
        // And and Or nodes are built here too; only Binary nodes read op.
        NodePtr node = make(kind, offset);
        node->op = op;
        adopt(*node, std::move(left));
        adopt(*node, std::move(right));
        return node;
    }

    bool startsExpression() const
    {
        // Only End, ')' and '}' mean an empty list. Any other token is parsed as an expression, so
        // a stray token fails there with a precise message.
        switch (m_current.kind) {
        case TokenKind::End:
        case TokenKind::RightParen:
        case TokenKind::RightBrace: return false;
        default: return true;
        }
    }

    // A possibly empty comma list, as the whole text, a block body or a
    // parenthesised list has it.
    NodePtr list(std::uint32_t offset)
    {
        // "" and the body of "{||}" give an empty List. "1," fails because the expression after
        // the comma meets End.
        NodePtr node = make(NodeKind::List, offset);
        if (!startsExpression())
            return node;
        do {
            adopt(*node, expression());
        } while (accept(TokenKind::Comma));
        return node;
    }

    NodePtr expression()
    {
        // Every recursive path of the parser runs through here: list, arguments, the right side of
        // ':=', parentheses and block bodies. The guard therefore bounds the recursion they cause.
        Nesting nesting(*this);
        return assignment();
    }

    NodePtr assignment()
    {
        NodePtr target = orExpression();
        if (m_current.kind != TokenKind::Assign)
            return target;
        const std::uint32_t offset = m_current.offset;
        // The target is parsed as an ordinary expression and checked afterwards, so "1 := 2" fails
        // at the ':='. "(a) := 1" is accepted because one parenthesised expression is unwrapped.
        if (target->kind != NodeKind::Variable && target->kind != NodeKind::Member)
            failAt(offset, "po lewej stronie ':=' musi stać zmienna lub składowa");
        advance();
        // Parsing the value with expression() makes assignment right-associative: "a := b := 1"
        // assigns 1 to b and the result to a.
        NodePtr value = expression();
        NodePtr node = make(NodeKind::Assign, offset);
        adopt(*node, std::move(target));
        adopt(*node, std::move(value));
        return node;
    }

    NodePtr orExpression()
    {
        NodePtr left = andExpression();
        // Loops build left-associative chains without recursing; adopt bounds how tall they grow.
        while (m_current.kind == TokenKind::Or) {
            const std::uint32_t offset = m_current.offset;
            advance();
            left = binary(NodeKind::Or, BinaryOp::Add, offset, std::move(left), andExpression());
        }
        return left;
    }

    NodePtr andExpression()
    {
        NodePtr left = notExpression();
        while (m_current.kind == TokenKind::And) {
            const std::uint32_t offset = m_current.offset;
            advance();
            left = binary(NodeKind::And, BinaryOp::Add, offset, std::move(left), notExpression());
        }
        return left;
    }

    NodePtr notExpression()
    {
        if (m_current.kind != TokenKind::Not)
            return comparison();
        // Each further '!' or ".NOT." recurses, so this rule needs its own guard.
        Nesting nesting(*this);
        NodePtr node = make(NodeKind::Not, m_current.offset);
        advance();
        adopt(*node, notExpression());
        return node;
    }

    static std::optional<BinaryOp> comparisonOp(TokenKind kind)
    {
        switch (kind) {
        case TokenKind::Equal: return BinaryOp::Equal;
        case TokenKind::ExactEqual: return BinaryOp::ExactEqual;
        case TokenKind::NotEqual: return BinaryOp::NotEqual;
        case TokenKind::Less: return BinaryOp::Less;
        case TokenKind::LessEqual: return BinaryOp::LessEqual;
        case TokenKind::Greater: return BinaryOp::Greater;
        case TokenKind::GreaterEqual: return BinaryOp::GreaterEqual;
        default: return std::nullopt;
        }
    }

    NodePtr comparison()
    {
        NodePtr left = sum();
        // Comparisons chain left to right: "1 < 2 < 3" parses as (1 < 2) < 3.
        while (auto op = comparisonOp(m_current.kind)) {
            const std::uint32_t offset = m_current.offset;
            advance();
            left = binary(NodeKind::Binary, *op, offset, std::move(left), sum());
        }
        return left;
    }

    NodePtr sum()
    {
        NodePtr left = product();
        while (m_current.kind == TokenKind::Plus || m_current.kind == TokenKind::Minus) {
            const BinaryOp op = m_current.kind == TokenKind::Plus ? BinaryOp::Add : BinaryOp::Subtract;
            const std::uint32_t offset = m_current.offset;
            advance();
            left = binary(NodeKind::Binary, op, offset, std::move(left), product());
        }
        return left;
    }

    NodePtr product()
    {
        NodePtr left = unary();
        while (m_current.kind == TokenKind::Star || m_current.kind == TokenKind::Slash) {
            const BinaryOp op = m_current.kind == TokenKind::Star ? BinaryOp::Multiply : BinaryOp::Divide;
            const std::uint32_t offset = m_current.offset;
            advance();
            left = binary(NodeKind::Binary, op, offset, std::move(left), unary());
        }
        return left;
    }

    NodePtr unary()
    {
        if (m_current.kind != TokenKind::Minus && m_current.kind != TokenKind::Plus)
            return postfix();
        Nesting nesting(*this);
        const bool negate = m_current.kind == TokenKind::Minus;
        const std::uint32_t offset = m_current.offset;
        advance();
        NodePtr operand = unary();
        // A unary plus leaves its operand unchanged, so "+x" is just x, while "--x" gives two
        // Negate nodes. Sign binds tighter than '*' but looser than ':', so "-a:b" negates the
        // member.
        if (!negate)
            return operand;
        NodePtr node = make(NodeKind::Negate, offset);
        adopt(*node, std::move(operand));
        return node;
    }

    NodePtr postfix()
    {
        NodePtr receiver = primary();
        // Colon and Assign are distinct tokens, so ":=" never reaches this loop. "a:b:c()" becomes
        // a Send of c whose receiver is the Member b of the Variable a.
        while (m_current.kind == TokenKind::Colon) {
            advance();
            if (m_current.kind != TokenKind::Identifier)
                fail("oczekiwano nazwy składowej lub metody po ':'");
            const Token name = m_current;
            advance();
            NodePtr node;
            if (accept(TokenKind::LeftParen)) {
                node = make(NodeKind::Send, name.offset, std::string(name.lexeme));
                // A Send's first child is the receiver and its arguments follow, matching the
                // layout documented for NodeKind::Send.
                adopt(*node, std::move(receiver));
                arguments(*node, TokenKind::RightParen, "oczekiwano ',' lub ')' w argumentach");
            } else {
                node = make(NodeKind::Member, name.offset, std::string(name.lexeme));
                adopt(*node, std::move(receiver));
            }
            receiver = std::move(node);
        }
        return receiver;
    }

    // Comma-separated expressions up to the closing token, which is consumed.
    void arguments(MacroNode &node, TokenKind close, std::string_view expectation)
    {
        // "()" and "{}" give no children. "f(1,)" fails because the expression after the comma
        // meets ')'.
        if (accept(close))
            return;
        do {
            adopt(node, expression());
        } while (accept(TokenKind::Comma));
        expect(close, expectation);
    }

    NodePtr primary()
    {
        const Token token = m_current;
        switch (token.kind) {
        case TokenKind::Number:
            advance();
            return make(NodeKind::Number, token.offset, std::string(token.lexeme));
        case TokenKind::Text: advance(); return make(NodeKind::Text, token.offset, std::string(token.lexeme));
        case TokenKind::Nil: advance(); return make(NodeKind::Nil, token.offset);
        case TokenKind::True:
        case TokenKind::False: {
            advance();
            NodePtr node = make(NodeKind::Logical, token.offset);
            node->flag = token.kind == TokenKind::True;
            return node;
        }
        case TokenKind::Identifier: {
            advance();
            // Only an identifier immediately followed by '(' is a call; any other identifier is a
            // global variable name.
            if (!accept(TokenKind::LeftParen))
                return make(NodeKind::Variable, token.offset, std::string(token.lexeme));
            NodePtr node = make(NodeKind::Call, token.offset, std::string(token.lexeme));
            arguments(*node, TokenKind::RightParen, "oczekiwano ',' lub ')' w argumentach");
            return node;
        }
        case TokenKind::LeftParen: {
            advance();
            NodePtr inner = list(token.offset);
            if (inner->children.empty())
                fail("oczekiwano wyrażenia");
            expect(TokenKind::RightParen, "oczekiwano ',' lub ')'");
            // A single parenthesised expression is unwrapped, so "(1)" is just the number. Several
            // stay a List whose value is the last one's, with the offset of '('.
            if (inner->children.size() == 1)
                return std::move(inner->children.front());
            return inner;
        }
        case TokenKind::LeftBrace: {
            advance();
            // "{|" opens a code block; any other '{' opens an array literal, and "{}" is an empty
            // array.
            if (accept(TokenKind::Pipe))
                return block(token.offset);
            NodePtr node = make(NodeKind::Array, token.offset);
            arguments(*node, TokenKind::RightBrace, "oczekiwano ',' lub '}' w tablicy");
            return node;
        }
        default: fail("oczekiwano wyrażenia");
        }
    }

    // After "{|": code blocks of macro texts take no parameters.
    NodePtr block(std::uint32_t offset)
    {
        // An identifier right after "{|" is reported as a parameter; anything else still needs the
        // second '|'.
        if (m_current.kind == TokenKind::Identifier)
            failAt(m_current.offset, "blok kodu nie może mieć parametrów");
        expect(TokenKind::Pipe, "oczekiwano '|' zamykającego parametry bloku");
        const std::uint32_t bodyStart = m_current.offset;
        NodePtr node = make(NodeKind::Block, offset);
        adopt(*node, list(bodyStart));
        const std::uint32_t bodyEnd = m_current.offset;
        expect(TokenKind::RightBrace, "oczekiwano ',' lub '}' zamykającego blok kodu");
        // The body's text runs from the first token after "||" to the closing brace, taken from
        // the original text and passed through text::trim. "{|| a + 1 }" stores "a + 1".
        node->text = text::trim(m_text.substr(bodyStart, bodyEnd - bodyStart));
        return node;
    }

    // Kept only to slice block bodies. Nodes copy every string they need, so the tree does not
    // depend on the caller's text.
    std::string_view m_text;
    MacroLexer m_lexer;
    Token m_current;
    int m_depth = 0;
};

} // namespace

// Counts the bytes before offset that are not UTF-8 continuation bytes (10xxxxxx), starting from
// 1. In "1 +" the End token has offset 3, which gives column 4. An offset past the end is clamped
// to the text length.
std::uint32_t columnAt(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    std::uint32_t column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++column;
    }
    return column;
}

ParsedMacro parseMacro(std::string_view text)
{
    ParsedMacro parsed;
    // Length is checked before any lexing, and the error is placed at offset 0, column 1. Exactly
    // one of root and error is set on return.
    if (text.size() > kMaxMacroLength) {
        parsed.error =
            MacroSyntaxError{0, 1, "tekst dłuższy niż " + std::to_string(kMaxMacroLength) + " bajtów"};
        return parsed;
    }
    try {
        Parser parser(text);
        parsed.root = parser.parseMacro();
    } catch (const SyntaxError &e) {
        // Only SyntaxError is caught; other exceptions leave this function unchanged.
        parsed.error = MacroSyntaxError{e.offset, columnAt(text, e.offset), e.message};
    }
    return parsed;
}

} // namespace zv
