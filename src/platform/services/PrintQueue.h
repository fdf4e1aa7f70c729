// Jobs for the system's print service (CUPS): PDF files sent to one of its
// printers as a single job, with what the user chose in the print dialog.
// The service's address is its own setting (CUPS_SERVER, client.conf).
#pragma once

#include "platform/runtime/Status.h"

#include <string>
#include <vector>

namespace zv {

struct PrintJob {
    std::string printer; // a destination of the print service
    std::string title;   // the job's name in the queue
    std::vector<std::string> files;
    int copies = 1;
    bool collate = true;
    bool landscape = false;
    enum class Sides { OneSided, LongEdge, ShortEdge };
    Sides sides = Sides::OneSided;
    // "1-3,5"; empty prints every page.
    std::string pageRanges;
};

// Hands the job to the print service and follows it until the service has
// taken it (printed, printing, or kept in the queue of a stopped printer)
// or refused it: its number there, or why the service refused it
// (unreachable, no such printer, not taking jobs, a file it cannot read),
// in the service's own words.
Result<int> submitPrintJob(const PrintJob &job);

} // namespace zv
