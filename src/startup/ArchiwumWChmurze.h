// Cloud-archive mode: the company's data live in an archive the client
// portal keeps. The check-out takes it into the working copy
// "<program folder>/DaneLokalne" at start; the check-in sends it back,
// documents replaced by hash stubs first, and refuses to send programs or
// files of unknown kinds (the data then stay on this computer).
#pragma once

#include "platform/runtime/PublicNames.h"

#include <string>

namespace zv {

class ArchiwumWChmurze {
public:
    // True while this run holds the company's data.
    static bool &lCheckedOut();
    static void initClass() { lCheckedOut() = false; }

    // Every refusal ends the program.
    static void checkOut();
    // lFinal false: an intermediate send that keeps the archive checked out
    // and the working copy here.
    static void checkIn(bool lFinal = true);

    // KatalogProgramu + "/DaneLokalne".
    static std::string workingFolder();
    // The portal's web site, named in the "locked" message: the setting
    // "AdresStrony" of section "ArchiwumWChmurze" in the "Ustawienia" store.
    static std::string portalAddress();
};

void registerArchiwumWChmurzePublicNames(PublicNames &names);

} // namespace zv
