// The SQL manager's failures reach the user here: the table layer returns
// them, and the program's steps that asked show them in a failure box.
#pragma once

#include "platform/db/sql/SqlManager.h"

namespace zv {

// Shows the failure the user has not been told of yet; passes over success
// and a server already told to be out of reach. False when the request failed.
bool tellSqlOutcome(const SqlOutcome &outcome);

} // namespace zv
