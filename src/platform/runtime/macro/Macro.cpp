#include "platform/runtime/macro/Macro.h"

#include "platform/os/Stack.h"
#include "platform/runtime/Globals.h"
#include "platform/runtime/MacroScope.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/PublicNames.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/macro/MacroParser.h"

#include <vector>

namespace zv {

struct Macro::Program {
    std::string text;
    std::unique_ptr<MacroNode> root;
    std::vector<Value> constants; // literals, indexed by MacroNode::slot
};

namespace {

using Program = Macro::Program;

// Macros running inside macros (a code block evaluated by a function that a
// macro called) share the thread's stack; keeps invariant (3).
thread_local int t_callDepth = 0;
// Bytes of text that `+` built since the outermost macro started; keeps
// invariant (4).
thread_local std::size_t t_textBuilt = 0;

class CallDepth {
public:
    explicit CallDepth(const std::string &text)
    {
        if (t_callDepth >= kMaxMacroCallDepth)
            throw RuntimeError("Zbyt głęboko zagnieżdżone wywołania makr", text);
        if (t_callDepth == 0)
            t_textBuilt = 0;
        ++t_callDepth;
    }
    ~CallDepth() { --t_callDepth; }
    CallDepth(const CallDepth &) = delete;
    CallDepth &operator=(const CallDepth &) = delete;
};

// Turns literals into values once, at compile time. Recursion is bounded by
// the tree's height.
std::optional<MacroSyntaxError> prepare(Program &program, MacroNode &node)
{
    if (node.kind == NodeKind::Number) {
        std::optional<Decimal> number = Decimal::parse(node.text);
        if (!number)
            return MacroSyntaxError{node.offset, columnAt(program.text, node.offset), "liczba poza zakresem"};
        node.slot = static_cast<std::uint32_t>(program.constants.size());
        program.constants.emplace_back(*number);
    } else if (node.kind == NodeKind::Text) {
        node.slot = static_cast<std::uint32_t>(program.constants.size());
        program.constants.emplace_back(node.text);
    }
    for (auto &child : node.children) {
        if (auto error = prepare(program, *child))
            return error;
    }
    return std::nullopt;
}

std::string syntaxMessage(const MacroSyntaxError &error)
{
    return "Błąd składni w kolumnie " + std::to_string(error.column) + ": " + error.message;
}

// Keeps invariant (2): the error leaves with this macro's text as context; a
// context of the callee's own moves into the message. Called in a handler:
// an error that already names this text leaves unchanged.
[[noreturn]] void rethrowWithText(const RuntimeError &e, const std::string &text)
{
    if (e.context() == text)
        throw;
    std::string message = e.what();
    if (!e.context().empty())
        message += " (" + e.context() + ")";
    throw RuntimeError(message, text);
}

class Evaluator {
public:
    Evaluator(const std::shared_ptr<const Program> &program, Session &session)
        : m_program(program), m_session(session)
    {}

    // The whole text: its access to variables is checked before it runs.
    Value runText()
    {
        checkAccess(*m_program->root);
        return run(*m_program->root);
    }

    Value run(const MacroNode &node)
    {
        CallDepth depth(m_program->text);
        MacroScope scope(m_program->text);
        try {
            return eval(node);
        } catch (const RuntimeError &e) {
            rethrowWithText(e, m_program->text);
        }
    }

private:
    // Before anything runs: a text that would assign a variable off the
    // allow-list, or read a secret one, is refused whole, so a refusal
    // leaves every variable as it was. Bounded by the tree's height.
    void checkAccess(const MacroNode &node)
    {
        const Globals &globals = m_session.globals();
        if (node.kind == NodeKind::Variable && globals.macroAccess(node.text) == MacroAccess::None)
            fail(node, "Makro nie może odczytać zmiennej " + node.text);
        if (node.kind == NodeKind::Assign) {
            const MacroNode &target = *node.children[0];
            if (target.kind == NodeKind::Variable && globals.exists(target.text) &&
                globals.macroAccess(target.text) != MacroAccess::ReadWrite)
                fail(target, "Makro nie może zmienić zmiennej " + target.text);
        }
        for (const auto &child : node.children)
            checkAccess(*child);
    }

    [[noreturn]] void fail(const MacroNode &node, const std::string &message)
    {
        throw RuntimeError(message + " w kolumnie " + std::to_string(columnAt(m_program->text, node.offset)),
                           m_program->text);
    }

    [[noreturn]] void mismatch(const MacroNode &node, const char *op, const Value &a, const Value &b)
    {
        fail(node, std::string("Niezgodne typy w '") + op + "': " + Value::kindName(a.kind()) + " i " +
                       Value::kindName(b.kind()));
    }

    bool logical(const MacroNode &node, const Value &v, const char *op)
    {
        if (!v.isLogical())
            fail(node, std::string("Operator ") + op +
                           " wymaga wartości logicznej, otrzymano: " + Value::kindName(v.kind()));
        return v.asLogical();
    }

    ObjectRef receiver(const MacroNode &node)
    {
        Value v = eval(*node.children.front());
        if (!v.isObject() || !v.asObject())
            fail(node, ":" + node.text + " wymaga obiektu, otrzymano: " + Value::kindName(v.kind()));
        return v.asObject();
    }

    Args arguments(const MacroNode &node, std::size_t first)
    {
        Args args;
        args.reserve(node.children.size() - first);
        for (std::size_t i = first; i < node.children.size(); ++i)
            args.push_back(eval(*node.children[i]));
        return args;
    }

    Value eval(const MacroNode &node)
    {
        if (os::stackSpaceLeft() < kMacroStackReserve)
            fail(node, "Makro zbyt głęboko zagnieżdżone");
        switch (node.kind) {
        case NodeKind::Number:
        case NodeKind::Text: return m_program->constants[node.slot];
        case NodeKind::Logical: return Value(node.flag);
        case NodeKind::Nil: return Value();
        case NodeKind::Array: return Value(arguments(node, 0));
        case NodeKind::Block: return block(node);
        case NodeKind::Variable: {
            const Value *value = m_session.globals().find(node.text);
            if (!value)
                fail(node, "Nie ma zmiennej " + node.text);
            return *value;
        }
        case NodeKind::Call: return call(node);
        case NodeKind::Send: {
            ObjectRef object = receiver(node);
            Args args = arguments(node, 1);
            return object->send(node.text, args);
        }
        case NodeKind::Member: return receiver(node)->send(node.text);
        case NodeKind::Assign: return assign(node);
        case NodeKind::Negate: {
            Value v = eval(*node.children[0]);
            if (!v.isNumber())
                fail(node, std::string("Niezgodny typ w '-' przed wartością: ") + Value::kindName(v.kind()));
            return Value(-v.asNumber());
        }
        case NodeKind::Not: return Value(!logical(node, eval(*node.children[0]), ".NOT."));
        case NodeKind::And:
            if (!logical(node, eval(*node.children[0]), ".AND."))
                return Value(false);
            return Value(logical(node, eval(*node.children[1]), ".AND."));
        case NodeKind::Or:
            if (logical(node, eval(*node.children[0]), ".OR."))
                return Value(true);
            return Value(logical(node, eval(*node.children[1]), ".OR."));
        case NodeKind::Binary: return binary(node);
        case NodeKind::List: {
            Value last;
            for (const auto &child : node.children)
                last = eval(*child);
            return last;
        }
        }
        fail(node, "Nieznane wyrażenie");
    }

    // A public function's result, or a public class's class object (to
    // which `new` and class methods are sent).
    Value call(const MacroNode &node)
    {
        Args args = arguments(node, 0);
        PublicNames &names = m_session.publicNames();
        if (const Function *function = names.function(node.text))
            return (*function)(args);
        if (std::shared_ptr<ClassObject> classObject = names.classObject(node.text))
            return Value(std::move(classObject));
        fail(node, "Nie ma funkcji " + node.text);
    }

    Value assign(const MacroNode &node)
    {
        const MacroNode &target = *node.children[0];
        if (target.kind == NodeKind::Variable) {
            if (!m_session.globals().exists(target.text))
                fail(target, "Nie ma zmiennej " + target.text);
            Value value = eval(*node.children[1]);
            m_session.globals().set(target.text, value);
            return value;
        }
        ObjectRef object = receiver(target);
        Value value = eval(*node.children[1]);
        object->set(target.text, value);
        return value;
    }

    Value block(const MacroNode &node)
    {
        std::shared_ptr<const Program> program = m_program;
        Session *session = &m_session;
        const MacroNode *body = node.children.front().get();
        return Value::block(
            [program, session, body](const Args &) {
                Evaluator evaluator(program, *session);
                return evaluator.run(*body);
            },
            node.text);
    }

    // Order of two values for < <= > >=. Texts follow `=`: a text that
    // begins with the other counts as equal, so "abc" <= "ab" holds.
    std::strong_ordering order(const MacroNode &node, const Value &a, const Value &b)
    {
        const bool comparable =
            a.kind() == b.kind() && (a.isNumber() || a.isText() || a.isDate() || a.isLogical());
        if (!comparable)
            mismatch(node, binaryOpSymbol(node.op), a, b);
        if (a.isText() && text::equal(a.asText(), b.asText()))
            return std::strong_ordering::equal;
        return compare(a, b);
    }

    Value binary(const MacroNode &node)
    {
        Value a = eval(*node.children[0]);
        Value b = eval(*node.children[1]);
        switch (node.op) {
        case BinaryOp::Add:
            if (a.isNumber() && b.isNumber())
                return Value(a.asNumber() + b.asNumber());
            if (a.isText() && b.isText()) {
                t_textBuilt += a.asText().size() + b.asText().size();
                if (t_textBuilt > kMaxMacroTextResult)
                    fail(node,
                         "Makro zbudowało ponad " + std::to_string(kMaxMacroTextResult) + " bajtów tekstu");
                return Value(a.asText() + b.asText());
            }
            mismatch(node, "+", a, b);
        case BinaryOp::Subtract:
        case BinaryOp::Multiply:
        case BinaryOp::Divide: {
            if (!a.isNumber() || !b.isNumber())
                mismatch(node, binaryOpSymbol(node.op), a, b);
            const Decimal &x = a.asNumber();
            const Decimal &y = b.asNumber();
            if (node.op == BinaryOp::Subtract)
                return Value(x - y);
            if (node.op == BinaryOp::Multiply)
                return Value(x * y);
            return Value(x / y);
        }
        case BinaryOp::Equal: return Value(equal(a, b));
        case BinaryOp::ExactEqual: return Value(equalExact(a, b));
        case BinaryOp::NotEqual: return Value(!equal(a, b));
        case BinaryOp::Less: return Value(order(node, a, b) < 0);
        case BinaryOp::LessEqual: return Value(order(node, a, b) <= 0);
        case BinaryOp::Greater: return Value(order(node, a, b) > 0);
        case BinaryOp::GreaterEqual: return Value(order(node, a, b) >= 0);
        }
        fail(node, "Nieznany operator");
    }

    std::shared_ptr<const Program> m_program;
    Session &m_session;
};

} // namespace

const std::string &Macro::text() const
{
    return m_program->text;
}

Value Macro::evaluate(Session &session) const
{
    Evaluator evaluator(m_program, session);
    return evaluator.runText();
}

namespace {

struct Compiled {
    std::shared_ptr<Program> program;
    std::optional<MacroSyntaxError> error;
};

Compiled compile(std::string_view text)
{
    Compiled compiled{std::make_shared<Program>(), std::nullopt};
    Program &program = *compiled.program;
    program.text = std::string(text);
    ParsedMacro parsed = parseMacro(program.text);
    compiled.error = parsed.error;
    if (!compiled.error) {
        program.root = std::move(parsed.root);
        compiled.error = prepare(program, *program.root);
    }
    return compiled;
}

} // namespace

Result<Macro> compileMacro(std::string_view text)
{
    Compiled compiled = compile(text);
    if (compiled.error)
        return Status::invalidArgument(syntaxMessage(*compiled.error) + " (" + compiled.program->text + ")");
    return Macro(std::move(compiled.program));
}

Value evalMacro(std::string_view text)
{
    return evalMacro(session(), text);
}

Value evalMacro(Session &session, std::string_view text)
{
    Compiled compiled = compile(text);
    if (compiled.error)
        throw RuntimeError(syntaxMessage(*compiled.error), compiled.program->text);
    return Macro(std::move(compiled.program)).evaluate(session);
}

} // namespace zv
