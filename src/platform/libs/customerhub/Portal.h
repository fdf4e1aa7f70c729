// The client portal as the program reaches it: the user's login and the
// company archive kept there (check-out, upload, check-in). This build has
// no portal service of its own: the connection the session holds answers
// "not logged in" and refuses every transfer, unless the run names a portal
// folder (FilePortal.h) or the program (or a test) installs another one.
#pragma once

#include "platform/runtime/Value.h"

#include <memory>
#include <string>

namespace zv {

class PortalApi {
public:
    virtual ~PortalApi() = default;

    // PORTALLOGOWANIE():jestZalogowany().
    virtual bool jestZalogowany() = 0;
    // Why the portal cannot be reached at all, in the user's words; empty
    // when it can (a user not logged in is told so by the caller).
    virtual std::string whyUnavailable() { return {}; }
    // Downloads the company's archive into `localFile`: true, or false with
    // a status word in `status` ("notFound", "locked", "notReady",
    // "unknown", ...).
    virtual bool companyArchiveCheckout(const std::string &localFile, std::string &status) = 0;
    // Uploads a file; the identifier the check-in takes, empty on failure.
    virtual std::string postBinaryData(const std::string &file) = 0;
    // Checks the uploaded archive in; `final` releases the archive.
    virtual bool companyArchiveCheckin(const std::string &id, bool final) = 0;

    // Registration of a daily automatic archive: a fresh connection, the
    // sign-in (which fills `session`), the archive with the owner's contact
    // data for recovering it, and the sign-out.
    virtual bool restart() { return false; }
    virtual bool zaloguj(std::string &session)
    {
        (void)session;
        return false;
    }
    virtual bool AddBackupArchive(const std::string &, const std::string &, const std::string &)
    {
        return false;
    }
    virtual void Logout() {}

    // The month-end synchronisation; each answers whether the portal
    // accepted. A connection that does not offer them refuses them all.
    virtual bool PatchCompanySetting(int, const std::string &) { return false; }
    // The portal's accounts of the year as an INI-style text; "" when none.
    virtual std::string GetLedgerAccounts(int) { return {}; }
    virtual bool AddLedgerAccount(int, const std::string &) { return false; }
    virtual bool PatchLedgerAccount(int, const std::string &, const std::string &) { return false; }
    virtual bool DeleteLedgerAccount(int, const std::string &) { return false; }
    virtual bool PatchLedgerEntry(const std::string &, const std::string &) { return false; }
    virtual bool DeleteLedgerResults(int, int) { return false; }
    // Year, month, name, "", code, sub-code, amount (or NIL), file (or NIL).
    virtual bool PostLedgerResult(int, int, const std::string &, const std::string &, const std::string &,
                                  const std::string &, const Value &, const Value &)
    {
        return false;
    }
    virtual bool PatchNaturalPerson(int, const std::string &) { return false; }
    virtual bool PatchNaturalPersonSocialInsurance(int, const std::string &) { return false; }
};

// The session's portal connection (by default the run's portal folder, or
// the unavailable portal); setting none goes back to that default.
PortalApi &portalApi();
void setPortalApi(std::shared_ptr<PortalApi> api);

// PORTALLOGOWANIE(): the portal login.
struct PortalLogowanie {
    static bool jestZalogowany() { return portalApi().jestZalogowany(); }
};

} // namespace zv
