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

// What the print service did with a job it took: its number there, and,
// when the printer does not print now (stopped by its administrator, or
// stopped by a device that failed), the sentence the user is told: the job
// waits in the queue, and the queue's own reason.
struct PrintReceipt {
    int id = 0;
    std::string waiting;
};

// Hands the job to the print service and follows it until the service has
// taken it (printed, printing, or kept in the queue of a stopped printer)
// or refused it. A refusal is said in Polish, with the queue's own reason
// where it gives one: no print service at its address, no such printer, a
// printer that takes no jobs, a job the service gave up.
Result<PrintReceipt> submitPrintJob(const PrintJob &job);

} // namespace zv
