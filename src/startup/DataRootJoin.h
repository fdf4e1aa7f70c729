// The network edition's start begins to work with the data root on the
// share (DataRootInUse.h), before it looks at anything there. While
// another workstation holds the data root alone (a restore of a backup, the
// move of the tables to the SQL server) the start waits, and a window says
// why; when the data root is not free within SEKCJASIECIOWA::kWait, or the
// sections file cannot be used, the start stops (exit code 1), saying why.
#pragma once

namespace zv {

void joinDataRoot();

} // namespace zv
