// The backup and the restore of the current company's data root, on the
// frame library's backup windows. Both refuse while other windows are open.
#pragma once

#include "platform/libs/appframe/AppBackDown.h"
#include "platform/libs/appframe/AppBackUp.h"
#include "platform/runtime/PublicNames.h"

namespace zv {

class BackUp : public AppBackUp {
public:
    std::string_view className() const override { return "BACKUP"; }
    bool init() override;

protected:
    // Empties "<program>/Dane/Temp" (its files only) before packing.
    void przedRozpoczeciem() override;
    // Records today as the last backup (`ArchiwumOstatnie`).
    void poZakonczeniu() override;
};

class BackDown : public AppBackDown {
public:
    std::string_view className() const override { return "BACKDOWN"; }
    bool init() override;

    // Offer the forced exit run (with its automatic archive) first.
    bool lPytajCzyPrzedPrzywroceniemUtworzycKopie = true;

protected:
    // Offers the safety archive, then empties the data root except its
    // control table (and a daily archive's documents): its files move aside
    // until the restore is whole.
    void przygotowanieDoPrzywroceniaKopiiBezpieczenstwa() override;
    // Reloads the options, finds or creates a working year, runs the
    // database run with full index files and reopens the company.
    void poZakonczeniu() override;
};

void registerBackupPublicNames(PublicNames &names);

} // namespace zv
