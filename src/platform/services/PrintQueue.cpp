#include "platform/services/PrintQueue.h"

#include "platform/os/FileSystem.h"

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace zv {
namespace {

// The job's options in the print service's own terms; freed with it.
class JobOptions {
public:
    ~JobOptions() { cupsFreeOptions(m_count, m_options); }
    void add(const char *name, const std::string &value)
    {
        m_count = cupsAddOption(name, value.c_str(), m_count, &m_options);
    }
    int count() const { return m_count; }
    cups_option_t *options() const { return m_options; }

private:
    int m_count = 0;
    cups_option_t *m_options = nullptr;
};

const char *sidesName(PrintJob::Sides sides)
{
    switch (sides) {
    case PrintJob::Sides::LongEdge: return "two-sided-long-edge";
    case PrintJob::Sides::ShortEdge: return "two-sided-short-edge";
    case PrintJob::Sides::OneSided: break;
    }
    return "one-sided";
}

// How long a job the printer is working on is followed before it counts
// as taken: a document the service cannot open fails within this time.
constexpr auto kFollowFor = std::chrono::seconds(10);
constexpr auto kPollEvery = std::chrono::milliseconds(100);

struct JobState {
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    std::string why; // the service's reasons and message, when it gives them
};

struct IppDeleter {
    void operator()(ipp_t *ipp) const { ippDelete(ipp); }
};

std::string textOf(ipp_t *response, const char *name)
{
    std::string out;
    ipp_attribute_t *attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
    for (int i = 0; attr && i < ippGetCount(attr); ++i) {
        const char *value = ippGetString(attr, i, nullptr);
        if (value && *value && std::string_view(value) != "none")
            out += (out.empty() ? "" : ", ") + std::string(value);
    }
    return out;
}

// The job's state as the service tells it; nothing when it cannot be asked.
std::optional<JobState> jobState(int id)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d",
                     id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char *const kWanted[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
    std::unique_ptr<ipp_t, IppDeleter> response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING)
        return std::nullopt;
    ipp_attribute_t *state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    if (!state)
        return std::nullopt;
    JobState out{static_cast<ipp_jstate_t>(ippGetInteger(state, 0)),
                 textOf(response.get(), "job-state-reasons")};
    if (const std::string message = textOf(response.get(), "job-printer-state-message"); !message.empty())
        out.why += (out.why.empty() ? "" : ": ") + message;
    return out;
}

std::string inQuotes(const std::string &text)
{
    return "„" + text + "”";
}

// The printer's queue as the service tells it.
struct QueueState {
    bool accepting = true;
    bool stopped = false;
    std::string reason; // the administrator's or the device's message, else the reasons' keywords
};

// A refusal before or at the submission, from the service's status code.
Status refusal(ipp_status_t code, const std::string &printer)
{
    if (code == IPP_STATUS_ERROR_NOT_FOUND)
        return Status::notFound("usługa drukowania nie ma drukarki " + inQuotes(printer));
    if (code == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
        return Status::ioError("drukarka " + inQuotes(printer) + " nie przyjmuje wydruków");
    if (code == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || code == IPP_STATUS_ERROR_INTERNAL) {
        // A local socket is named by its path, a server by host and port.
        const std::string server = cupsServer();
        const std::string address =
            server.starts_with('/') ? server : server + ":" + std::to_string(ippPort());
        return Status::ioError("nie można połączyć się z usługą drukowania (" + address +
                               "): usługa nie działa albo adres jest błędny");
    }
    return Status::ioError("usługa drukowania nie przyjęła wydruku (kod " + std::to_string(int(code)) + ": " +
                           cupsLastErrorString() + ")");
}

// The queue of `printer`, or why the service cannot tell it.
Result<QueueState> queueState(const std::string &printer)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", printer.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char *const kWanted[] = {"printer-state", "printer-state-reasons", "printer-state-message",
                                          "printer-is-accepting-jobs"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, kWanted);
    std::unique_ptr<ipp_t, IppDeleter> response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (!response)
        return refusal(cupsLastError(), printer);
    if (ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING)
        return refusal(ippGetStatusCode(response.get()), printer);
    QueueState out;
    if (ipp_attribute_t *state = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM))
        out.stopped = ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t *accepting =
            ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        out.accepting = ippGetBoolean(accepting, 0) != 0;
    out.reason = textOf(response.get(), "printer-state-message");
    if (out.reason.empty()) {
        out.reason = textOf(response.get(), "printer-state-reasons");
        // "paused" is what a stopped queue says of itself: no reason.
        if (out.reason == "paused")
            out.reason.clear();
    }
    return out;
}

std::string becauseOf(const std::string &reason)
{
    return reason.empty() ? std::string() : " (powód podany przez drukarkę: " + reason + ")";
}

// What the user is told of a job kept in the queue of a printer that does
// not print now.
std::string waitingIn(const std::string &printer, const std::string &reason)
{
    return "Wydruk czeka w kolejce drukarki " + inQuotes(printer) + ": drukarka jest wstrzymana" +
           becauseOf(reason) + ". Zostanie wydrukowany, gdy drukarka zostanie wznowiona.";
}

// Follows the job until the service has taken or refused it: ok with no
// text when it prints (or printed), ok with the user's sentence when it
// waits in a stopped queue.
Result<std::string> followJob(int id, const std::string &printer)
{
    const auto until = std::chrono::steady_clock::now() + kFollowFor;
    for (;;) {
        const std::optional<JobState> job = jobState(id);
        if (!job)
            return std::string(); // taken, and no longer to be asked about
        switch (job->state) {
        case IPP_JSTATE_COMPLETED: return std::string();
        case IPP_JSTATE_ABORTED:
        case IPP_JSTATE_CANCELED:
            return Status::ioError("usługa drukowania przerwała wydruk na drukarce " + inQuotes(printer) +
                                   becauseOf(job->why));
        case IPP_JSTATE_STOPPED:
        case IPP_JSTATE_PENDING:
        case IPP_JSTATE_HELD: {
            // A job stopped by its device, or one in a stopped queue, stays
            // there until someone starts the printer again.
            const Result<QueueState> queue = queueState(printer);
            if (queue && (queue->stopped || job->state == IPP_JSTATE_STOPPED))
                return waitingIn(printer, queue->reason.empty() ? job->why : queue->reason);
            break;
        }
        case IPP_JSTATE_PROCESSING: break;
        }
        if (std::chrono::steady_clock::now() >= until)
            return std::string(); // still at work on it: taken
        std::this_thread::sleep_for(kPollEvery);
    }
}

} // namespace

Result<PrintReceipt> submitPrintJob(const PrintJob &job)
{
    if (job.files.empty())
        return Status::invalidArgument("nothing to print");
    if (job.printer.empty())
        return Status::invalidArgument("no printer chosen");
    // A missing file would reach the service as an empty job.
    for (const std::string &file : job.files) {
        if (!os::fileExists(file))
            return Status::notFound(file + ": no such file to print");
    }
    // A queue that takes no jobs is told with its reason before anything
    // is sent.
    const Result<QueueState> queue = queueState(job.printer);
    if (!queue)
        return queue.status();
    if (!queue->accepting)
        return Status::ioError("drukarka " + inQuotes(job.printer) + " nie przyjmuje wydruków" +
                               becauseOf(queue->reason));
    JobOptions options;
    options.add("copies", std::to_string(std::max(job.copies, 1)));
    options.add("multiple-document-handling",
                job.collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies");
    options.add("sides", sidesName(job.sides));
    if (job.landscape)
        options.add("orientation-requested", "4");
    if (!job.pageRanges.empty())
        options.add("page-ranges", job.pageRanges);
    std::vector<const char *> files;
    for (const std::string &file : job.files)
        files.push_back(file.c_str());
    const int id = cupsPrintFiles(job.printer.c_str(), static_cast<int>(files.size()), files.data(),
                                  job.title.c_str(), options.count(), options.options());
    if (id <= 0)
        return refusal(cupsLastError(), job.printer);
    Result<std::string> followed = followJob(id, job.printer);
    if (!followed)
        return followed.status();
    return PrintReceipt{id, std::move(*followed)};
}

} // namespace zv
