#include "platform/libs/core/OknoGlowne.h"

#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"

namespace zv {

void powiadomOknoGlowne(std::string_view message)
{
    const Value *okno = globals().find("GOkno");
    if (!okno || !okno->isObject() || !okno->asObject())
        return;
    try {
        okno->asObject()->send(message);
    } catch (const RuntimeError &) {
        // A main window without this message keeps what it showed.
    }
}

} // namespace zv
