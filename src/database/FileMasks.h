// File helpers of the database run: masks in the xBase style ("*.cdx",
// "TEMP-*.*", "ST-*.zip"), matched without regard to letter case, and
// deletions that touch regular files only (links are neither deleted
// through nor followed).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zv::dbrun {

// "*" any run of characters, "?" one character; a mask ending in ".*" also
// matches names without an extension.
bool maskMatches(std::string_view name, std::string_view mask);

// Regular files of one folder (not its subfolders) whose names match.
std::vector<std::string> filesMatching(const std::string &folder, std::string_view mask);

// Deletes them; failures are ignored. Returns how many went.
int deleteFiles(const std::string &folder, std::string_view mask);

// Names of the real folders inside a folder (links left out).
std::vector<std::string> subfolderNames(const std::string &folder);

bool isFolder(const std::string &path);
bool isFile(const std::string &path);

// The lock files of a data root (the options' and settings' locks beside
// their files, the network sections' file), as masks: no data, so backups
// and archives leave them out, and a restore leaves them where they are,
// since another process may hold them. The record of the tables moved to
// the SQL server (TablesOnServer.h) goes with them: it tells of the place,
// not of the data an archive holds.
const std::vector<std::string> &lockFileMasks();

// folder + "/" + name, with one separator whatever the folder ends with.
std::string join(const std::string &folder, std::string_view name);

} // namespace zv::dbrun
