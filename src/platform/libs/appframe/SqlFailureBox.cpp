#include "platform/libs/appframe/SqlFailureBox.h"

#include "platform/ui/Messages.h"

namespace zv {

bool tellSqlOutcome(const SqlOutcome &outcome)
{
    if (outcome.toTell())
        NIEPOWODZENIE(outcome.status.message());
    return outcome.isOk();
}

} // namespace zv
