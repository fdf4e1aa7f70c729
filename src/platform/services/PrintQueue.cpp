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

std::string inQuotes(const std::string &text)
{
    return "„" + text + "”";
}

// The queue's words for why it stops or refuses: the administrator's or
// the device's message, else its reasons, those known in Polish.
std::string queueReason(const std::string &message, const std::string &reasons)
{
    if (!message.empty())
        return message;
    static const std::pair<std::string_view, const char *> kKnown[] = {
        {"paused", "wstrzymana przez administratora"},
        {"offline-report", "urządzenie nie odpowiada"},
        {"media-empty", "brak papieru"},
        {"media-jam", "zacięty papier"},
        {"toner-empty", "brak tonera"},
        {"door-open", "otwarta pokrywa"},
        {"cups-missing-filter", "brak programu, który przygotowuje wydruk"},
    };
    std::string out;
    for (std::size_t from = 0; from < reasons.size();) {
        std::size_t comma = std::min(reasons.find(", ", from), reasons.size());
        std::string reason = reasons.substr(from, comma - from);
        from = comma + 2;
        // "-error", "-warning" and "-report" say how grave; the word before says what.
        for (const auto &[keyword, text] : kKnown)
            if (reason.starts_with(keyword))
                reason = text;
        out += (out.empty() ? "" : ", ") + reason;
    }
    return out;
}

std::string withReason(const std::string &text, const std::string &reason)
{
    return reason.empty() ? text : text + " (powód: " + reason + ")";
}

struct JobState {
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    std::string reasons; // the service's keywords
    std::string message; // and its words, when it gives them
};

// The printer as the service tells it.
struct PrinterState {
    bool stopped = false;
    bool accepting = true;
    std::string reason; // the queue's own words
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
    static const char *const kWanted[] = {"job-state", "job-state-reasons", "job-printer-state-message",
                                          "job-printer-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, kWanted);
    std::unique_ptr<ipp_t, IppDeleter> response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING)
        return std::nullopt;
    ipp_attribute_t *state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    if (!state)
        return std::nullopt;
    // What stopped the printer for this job says more than the job's own
    // state ("job-printing").
    std::string reasons = textOf(response.get(), "job-printer-state-reasons");
    if (reasons.empty())
        reasons = textOf(response.get(), "job-state-reasons");
    return JobState{static_cast<ipp_jstate_t>(ippGetInteger(state, 0)), reasons,
                    textOf(response.get(), "job-printer-state-message")};
}

// Where the print service is reached, as the user's settings name it.
std::string serviceAddress()
{
    const std::string server = cupsServer() ? cupsServer() : "";
    return server.starts_with('/') ? server : server + ":" + std::to_string(ippPort());
}

Status unreachable()
{
    return Status::ioError("usługa drukowania jest niedostępna (" + serviceAddress() +
                           "); sprawdź, czy działa i czy program ma do niej dostęp");
}

// The printer as the service tells it: NotFound for a printer it does not
// have, an I/O error when it cannot be asked.
Result<PrinterState> printerState(const std::string &printer)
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
        return unreachable();
    if (ippGetStatusCode(response.get()) == IPP_STATUS_ERROR_NOT_FOUND)
        return Status::notFound("usługa drukowania nie ma drukarki " + inQuotes(printer));
    if (ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING)
        return Status::ioError(std::string("usługa drukowania nie podaje stanu drukarki ") +
                               inQuotes(printer) + ": " + cupsLastErrorString());
    PrinterState out;
    ipp_attribute_t *state = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM);
    out.stopped = state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
    ipp_attribute_t *accepting =
        ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    out.accepting = !accepting || ippGetBoolean(accepting, 0);
    out.reason = queueReason(textOf(response.get(), "printer-state-message"),
                             textOf(response.get(), "printer-state-reasons"));
    return out;
}

// Whether the service takes jobs for `printer` now; why not, in Polish,
// with the queue's own reason.
Status takesJobs(const std::string &printer)
{
    Result<PrinterState> state = printerState(printer);
    if (!state)
        return state.status();
    if (!state->accepting)
        return Status::ioError(
            withReason("drukarka " + inQuotes(printer) + " nie przyjmuje wydruków", state->reason));
    return Status::ok();
}

// A job kept in the queue of a stopped printer, told in Polish.
std::string waitingText(const std::string &printer, const std::string &title, const std::string &reason)
{
    return withReason("Drukarka " + inQuotes(printer) + " jest wstrzymana", reason) + ". Wydruk " +
           inQuotes(title) + " czeka w jej kolejce i zostanie wydrukowany, gdy drukarka zostanie wznowiona.";
}

// A job the service stopped while its printer runs on (it could not print
// it), kept in the queue: told in Polish with the service's reason.
std::string stoppedJobText(const std::string &printer, const std::string &title, const std::string &reason)
{
    return withReason("Usługa drukowania wstrzymała wydruk " + inQuotes(title), reason) +
           ". Wydruk czeka w kolejce drukarki " + inQuotes(printer) + " na wznowienie albo usunięcie.";
}

// Follows the job until the service has taken or refused it. A job the
// service keeps while its printer is stopped (by its administrator or by a
// failing device) is taken: it prints once the printer runs again.
Result<SubmittedJob> followJob(int id, const PrintJob &job)
{
    const auto until = std::chrono::steady_clock::now() + kFollowFor;
    for (;;) {
        const std::optional<JobState> state = jobState(id);
        if (!state)
            return SubmittedJob{id, {}}; // taken, and no longer to be asked about
        switch (state->state) {
        case IPP_JSTATE_COMPLETED: return SubmittedJob{id, {}};
        case IPP_JSTATE_ABORTED:
        case IPP_JSTATE_CANCELED:
            return Status::ioError(withReason("usługa drukowania przerwała wydruk",
                                              queueReason(state->message, state->reasons)));
        case IPP_JSTATE_PENDING:
        case IPP_JSTATE_HELD:
        case IPP_JSTATE_STOPPED:
            if (const Result<PrinterState> printer = printerState(job.printer); printer && printer->stopped)
                return SubmittedJob{id, waitingText(job.printer, job.title, printer->reason)};
            if (state->state == IPP_JSTATE_STOPPED)
                return SubmittedJob{
                    id, stoppedJobText(job.printer, job.title, queueReason(state->message, state->reasons))};
            break;
        case IPP_JSTATE_PROCESSING: break;
        }
        if (std::chrono::steady_clock::now() >= until)
            return SubmittedJob{id, {}}; // still at work on it: taken
        std::this_thread::sleep_for(kPollEvery);
    }
}

} // namespace

Result<SubmittedJob> submitPrintJob(const PrintJob &job)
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
    JobOptions options;
    options.add("copies", std::to_string(std::max(job.copies, 1)));
    options.add("multiple-document-handling",
                job.collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies");
    options.add("sides", sidesName(job.sides));
    if (job.landscape)
        options.add("orientation-requested", "4");
    if (!job.pageRanges.empty())
        options.add("page-ranges", job.pageRanges);
    // A printer that is not there, or takes no jobs, is named before the
    // job goes: the service's answer to the job says less.
    if (Status takes = takesJobs(job.printer); !takes)
        return takes;
    std::vector<const char *> files;
    for (const std::string &file : job.files)
        files.push_back(file.c_str());
    const int id = cupsPrintFiles(job.printer.c_str(), static_cast<int>(files.size()), files.data(),
                                  job.title.c_str(), options.count(), options.options());
    if (id <= 0) {
        const std::string why = cupsLastErrorString();
        if (Status takes = takesJobs(job.printer); !takes)
            return takes;
        return Status::ioError("usługa drukowania nie przyjęła wydruku: " + why);
    }
    return followJob(id, job);
}

} // namespace zv
