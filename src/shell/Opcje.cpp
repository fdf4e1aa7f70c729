#include "shell/Opcje.h"

#include "platform/runtime/Object.h"
#include "platform/runtime/Session.h"

namespace zv {

Value zmienna(std::string_view name)
{
    const Value *v = globals().find(name);
    return v ? *v : Value();
}

Value opcja(std::string_view name)
{
    Value opcje = zmienna("Opcje");
    if (!opcje.isObject() || !opcje.asObject())
        return {};
    try {
        return opcje.asObject()->get(name);
    } catch (const RuntimeError &) {
        return {};
    }
}

bool opcjaLogiczna(std::string_view name)
{
    Value v = opcja(name);
    return v.isLogical() && v.asLogical();
}

bool ustawOpcje(std::string_view name, const Value &value)
{
    Value opcje = zmienna("Opcje");
    if (!opcje.isObject() || !opcje.asObject())
        return false;
    opcje.asObject()->set(name, value);
    return true;
}

} // namespace zv
