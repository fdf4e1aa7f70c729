#include "platform/libs/customerhub/Portal.h"

namespace zv {
namespace {

std::shared_ptr<PortalApi> &current()
{
    static std::shared_ptr<PortalApi> api = std::make_shared<PortalApi>();
    return api;
}

} // namespace

PortalApi &portal()
{
    return *current();
}

void ustawPortal(std::shared_ptr<PortalApi> api)
{
    current() = api ? std::move(api) : std::make_shared<PortalApi>();
}

} // namespace zv
