// EDYCJAKLIENTA: the contractor register's class operations other code
// calls after it changed a contractor record itself.
#pragma once

#include "platform/runtime/Date.h"
#include "platform/runtime/Status.h"

#include <string>
#include <vector>

namespace zv {

struct EdycjaKlienta {
    // Carries a changed short name into every table of the catalogue that
    // names contractors by it (a "KONTRAHENT" field): records holding the
    // old name get the new one. Returns the number of records changed, or
    // the first failure: the records before it hold the new name, the rest
    // the old one, so that the same call made again finishes the change.
    static Result<int> zmianaNazwySkroconejWZaleznychTabelach(const std::string &nowa,
                                                              const std::string &stara);
    // The same in the tables named (by catalogue name), in their order.
    static Result<int> renameContractorIn(const std::vector<std::string> &tables, const std::string &nowa,
                                          const std::string &stara);
    // The contractor's address data valid from `od`. The contractor table
    // is where the address lives; no older address is kept beside it, so
    // the record's own fields are the data from that day on.
    static void zmianaDanychAdresowych(const std::string &nazwaSkr, const Date &od);
};

} // namespace zv
