// Moving a company's tables from the table files of a data root to the SQL
// server, done once by the office's administrator (zv-sql). In the network
// edition no start of the program moves them: the workstations only work
// with the tables their settings file lists.
//
// The move runs under the section kSekcjaPrzenoszeniaTabel of the data
// root, so that two administrators cannot move at once, and only while no
// workstation works with the company: every year of the data root and the
// data root itself are held exclusively for the whole move (a workstation
// holds them shared while it works, see RokWPracy and DataRootInUse), so
// none can begin meanwhile either.
//
// It is done once per data root (TablesOnServer.h): a later run, whatever
// settings file it names, sends nothing the data root or the server records
// as moved, and gives the settings files named the list of tables.
#pragma once

#include "platform/os/Status.h"

#include <string>
#include <vector>

namespace zv {

inline constexpr const char *kSekcjaPrzenoszeniaTabel = "Przenoszenie tabel na serwer SQL";

struct MoveToServer {
    // The data root on the share ("<share>/Dane/").
    std::string dataRoot;
    // The settings file with the connection (SqlSettings.h); its table list
    // gets the moved tables.
    std::string settingsPath;
    // Settings files of other workstations that get the same table list.
    std::vector<std::string> otherSettings;
};

// Sends every table the catalogue flags for the server that neither the
// settings list nor the data root records as moved, all years at once, in
// one transaction; then records the move in the data root and writes the
// list to the settings files. The tables moved (none when every one was
// there already), or why nothing was moved.
Result<std::vector<std::string>> moveTablesToServer(const MoveToServer &move);

} // namespace zv
