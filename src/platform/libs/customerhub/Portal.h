// The client web portal: the login state and the calls the month-end close
// makes. No portal service is reachable from this program: until a
// connection is installed (ustawPortal), nobody is logged in and every call
// is refused, so nothing is ever reported as sent.
#pragma once

#include "platform/runtime/Value.h"

#include <memory>
#include <string>

namespace zv {

class PortalApi {
public:
    virtual ~PortalApi() = default;
    // A user is logged in to the portal at this moment.
    virtual bool jestZalogowany() { return false; }
    virtual bool PatchCompanySetting(int, const std::string &) { return false; }
    // The portal's accounts of the year as an INI-style text; "" when none.
    virtual std::string GetLedgerAccounts(int) { return {}; }
    virtual bool AddLedgerAccount(int, const std::string &) { return false; }
    virtual bool PatchLedgerAccount(int, const std::string &, const std::string &) { return false; }
    virtual bool DeleteLedgerAccount(int, const std::string &) { return false; }
    virtual bool PatchLedgerEntry(const std::string &, const std::string &) { return false; }
    virtual bool DeleteLedgerResults(int, int) { return false; }
    // year, month, name, "", code, sub-code, amount (or NIL), file (or NIL)
    virtual bool PostLedgerResult(int, int, const std::string &, const std::string &, const std::string &,
                                  const std::string &, const Value &, const Value &)
    {
        return false;
    }
    virtual bool PatchNaturalPerson(int, const std::string &) { return false; }
    virtual bool PatchNaturalPersonSocialInsurance(int, const std::string &) { return false; }
};

// The portal in use (never null).
PortalApi &portal();
void ustawPortal(std::shared_ptr<PortalApi> api);

} // namespace zv
