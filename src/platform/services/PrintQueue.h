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

// A job the service took.
struct SubmittedJob {
    int id = 0; // its number in the service
    // Why it waits in the queue instead of printing (a printer stopped by
    // its administrator or by a failing device, with the queue's own
    // reason), told in Polish; "" when it prints.
    std::string waiting;
};

// Hands the job to the print service and follows it until the service has
// taken it (printed, printing, or kept in the queue of a stopped printer)
// or refused it. A refusal says in Polish why (the service cannot be
// reached, it knows no such printer, the printer takes no jobs, the job was
// stopped), with the queue's own reason where it gives one.
Result<SubmittedJob> submitPrintJob(const PrintJob &job);

} // namespace zv
