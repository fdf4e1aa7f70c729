#include "platform/libs/basics/FunkcjeKsiegowe.h"

#include "platform/runtime/Object.h"
#include "platform/runtime/Session.h"

namespace zv {

Date dataPowrotuNaPKPiR()
{
    const Value *firma = globals().find("oFirma");
    if (!firma || !firma->isObject() || !firma->asObject())
        return {};
    const Value back = firma->asObject()->get("powrotNaPKPiR");
    return back.isLogical() && back.asLogical() ? Date::fromYmd(2022, 7, 1) : Date();
}

std::optional<Decimal> przychodRoku(int)
{
    return std::nullopt;
}

} // namespace zv
