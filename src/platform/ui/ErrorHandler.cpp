#include "platform/ui/ErrorHandler.h"

#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Messages.h"

namespace zv {

std::string errorBoxText(const RuntimeError &error)
{
    return "Wystąpił błąd programu:\r\n" + error.describe();
}

void reportError(const RuntimeError &error)
{
    Diagnostyka::instance()->raportujBlad(error);
    NIEPOWODZENIE(errorBoxText(error));
}

void installErrorHandler()
{
    session().setErrorHandler(reportError);
}

} // namespace zv
