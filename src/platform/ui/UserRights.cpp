#include "platform/ui/UserRights.h"

#include "platform/runtime/Session.h"

#include <utility>

namespace zv {
namespace {

// The session's check, so that a fresh session starts with every right held.
struct HandedInCheck {
    RightCheck check;
};

} // namespace

void handInRightCheck(RightCheck check)
{
    session().component<HandedInCheck>().check = std::move(check);
}

bool holdsRight(const std::string &operation)
{
    const RightCheck &check = session().component<HandedInCheck>().check;
    return !check || check(operation);
}

} // namespace zv
