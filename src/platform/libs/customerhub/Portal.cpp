#include "platform/libs/customerhub/Portal.h"

#include "platform/libs/customerhub/FilePortal.h"

#include "platform/runtime/Session.h"

namespace zv {
namespace {

class UnavailablePortal : public PortalApi {
public:
    bool jestZalogowany() override { return false; }
    std::string whyUnavailable() override { return "Program nie ma połączenia z portalem klienta."; }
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

// The portal folder the run names, else the unavailable portal.
std::shared_ptr<PortalApi> portalOfTheRun()
{
    if (std::optional<std::string> folder = FilePortal::folderOfTheRun())
        return std::make_shared<FilePortal>(*folder);
    return std::make_shared<UnavailablePortal>();
}

struct PortalConnection {
    std::shared_ptr<PortalApi> api = portalOfTheRun();
};

} // namespace

PortalApi &portalApi()
{
    return *session().component<PortalConnection>().api;
}

void setPortalApi(std::shared_ptr<PortalApi> api)
{
    session().component<PortalConnection>().api = api ? std::move(api) : portalOfTheRun();
}

} // namespace zv
