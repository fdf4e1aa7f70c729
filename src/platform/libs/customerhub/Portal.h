// The client portal as the program reaches it: the user's login and the
// company archive kept there (check-out, upload, check-in). This build has
// no portal service of its own: the connection the session holds answers
// "not logged in" and refuses every transfer, until the program (or a test)
// installs a real one.
#pragma once

#include <memory>
#include <string>

namespace zv {

class PortalApi {
public:
    virtual ~PortalApi() = default;

    // PORTALLOGOWANIE():jestZalogowany().
    virtual bool jestZalogowany() = 0;
    // Downloads the company's archive into `localFile`: true, or false with
    // a status word in `status` ("notFound", "locked", "notReady",
    // "unknown", ...).
    virtual bool companyArchiveCheckout(const std::string &localFile, std::string &status) = 0;
    // Uploads a file; the identifier the check-in takes, empty on failure.
    virtual std::string postBinaryData(const std::string &file) = 0;
    // Checks the uploaded archive in; `final` releases the archive.
    virtual bool companyArchiveCheckin(const std::string &id, bool final) = 0;
};

// The session's portal connection (the unavailable one by default).
PortalApi &portalApi();
void setPortalApi(std::shared_ptr<PortalApi> api);

// PORTALLOGOWANIE(): the portal login.
struct PortalLogowanie {
    static bool jestZalogowany() { return portalApi().jestZalogowany(); }
};

} // namespace zv
