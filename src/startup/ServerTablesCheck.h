// A start on a data root whose tables were moved to the SQL server
// (TablesOnServer.h) with settings that do not list them would work on the
// table files, which are only copies, while the other workstations work on
// the server: it stops (exit code 1) and says what to copy into this
// workstation's settings file.
#pragma once

namespace zv {

void stopOnCopiesOfServerTables();

} // namespace zv
