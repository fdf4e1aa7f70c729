#include "platform/libs/customerhub/Portal.h"

#include "platform/runtime/Session.h"

namespace zv {
namespace {

class UnavailablePortal : public PortalApi {
public:
    bool jestZalogowany() override { return false; }
    bool companyArchiveCheckout(const std::string &, std::string &status) override
    {
        status = "unknown";
        return false;
    }
    std::string postBinaryData(const std::string &) override { return {}; }
    bool companyArchiveCheckin(const std::string &, bool) override { return false; }
    bool restart() override { return false; }
    bool zaloguj(std::string &) override { return false; }
    bool AddBackupArchive(const std::string &, const std::string &, const std::string &) override
    {
        return false;
    }
    void Logout() override {}
};

struct PortalConnection {
    std::shared_ptr<PortalApi> api = std::make_shared<UnavailablePortal>();
};

} // namespace

PortalApi &portalApi()
{
    return *session().component<PortalConnection>().api;
}

void setPortalApi(std::shared_ptr<PortalApi> api)
{
    session().component<PortalConnection>().api =
        api ? std::move(api) : std::make_shared<UnavailablePortal>();
}

} // namespace zv
