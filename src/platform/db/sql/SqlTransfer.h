// Whole tables moved between the data root's table files and the server.
//
// A table's files are the single table's "<data root>/Tabele/NAME" or, for a
// per-year table, "<data root>/<year>/NAME" in every year folder (the
// four-digit folders of the data root). On the server the file of a year is
// the company's rows of that year.
#pragma once

#include "platform/os/Status.h"

#include <string>
#include <vector>

namespace zv {

class SqlServer;

// The server's rows become the files' live records. A file whose records
// the server already holds (the same values in the same order) is left
// alone, so those rows keep their identities; a missing file changes
// nothing. One transaction for the whole call: all of it or none.
Status sendTables(SqlServer &server, const std::vector<std::string> &names, const std::string &dataRoot);
// The same inside a transaction the caller began (and ends).
Status sendTablesInTransaction(SqlServer &server, const std::vector<std::string> &names,
                               const std::string &dataRoot);

// The files take the server's rows. Every row is read in one transaction
// first; then each file is written beside the old one and swapped in, so a
// file is replaced whole or stays as it was. A year without a file and
// without rows on the server gets no file.
Status fetchTables(SqlServer &server, const std::vector<std::string> &names, const std::string &dataRoot);

} // namespace zv
