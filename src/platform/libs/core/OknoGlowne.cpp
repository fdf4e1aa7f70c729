#include "platform/libs/core/OknoGlowne.h"

#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"

namespace zv {
namespace {

ObjectRef oknoGlowne()
{
    const Value *okno = globals().find("GOkno");
    return okno && okno->isObject() ? okno->asObject() : nullptr;
}

} // namespace

void powiadomOknoGlowne(std::string_view message)
{
    ObjectRef okno = oknoGlowne();
    if (!okno)
        return;
    try {
        okno->send(message);
    } catch (const RuntimeError &) {
        // A main window without this message keeps what it showed.
    }
}

int iloscOtwartychOkien()
{
    ObjectRef okno = oknoGlowne();
    if (!okno)
        return 0;
    const Value count = okno->send("IloscOkien");
    return count.isNumber() ? static_cast<int>(count.asNumber().toInteger()) : 0;
}

bool zamknijOtwarteOkna()
{
    ObjectRef okno = oknoGlowne();
    if (!okno)
        return true;
    const Value closed = okno->send("ZamknijOkna");
    return !closed.isLogical() || closed.asLogical();
}

} // namespace zv
