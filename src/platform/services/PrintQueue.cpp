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

// A stopped printer keeps its jobs until someone starts it again.
bool printerStopped(const std::string &printer)
{
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
    if (!dest)
        return false;
    const char *state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const bool stopped = state && std::string_view(state) == "5";
    cupsFreeDests(1, dest);
    return stopped;
}

// Follows the job until the service has taken or refused it.
Status followJob(int id, const std::string &printer)
{
    const auto until = std::chrono::steady_clock::now() + kFollowFor;
    for (;;) {
        const std::optional<JobState> job = jobState(id);
        if (!job)
            return Status::ok(); // taken, and no longer to be asked about
        switch (job->state) {
        case IPP_JSTATE_COMPLETED: return Status::ok();
        case IPP_JSTATE_ABORTED:
        case IPP_JSTATE_CANCELED:
        case IPP_JSTATE_STOPPED:
            return Status::ioError("usługa drukowania odrzuciła wydruk" +
                                   (job->why.empty() ? std::string() : ": " + job->why));
        case IPP_JSTATE_PENDING:
        case IPP_JSTATE_HELD:
            if (printerStopped(printer))
                return Status::ok(); // kept in the queue
            break;
        case IPP_JSTATE_PROCESSING: break;
        }
        if (std::chrono::steady_clock::now() >= until)
            return Status::ok(); // still at work on it: taken
        std::this_thread::sleep_for(kPollEvery);
    }
}

} // namespace

Result<int> submitPrintJob(const PrintJob &job)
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
    std::vector<const char *> files;
    for (const std::string &file : job.files)
        files.push_back(file.c_str());
    const int id = cupsPrintFiles(job.printer.c_str(), static_cast<int>(files.size()), files.data(),
                                  job.title.c_str(), options.count(), options.options());
    if (id <= 0)
        return Status::ioError(std::string("usługa drukowania nie przyjęła wydruku: ") +
                               cupsLastErrorString());
    if (Status followed = followJob(id, job.printer); !followed)
        return followed;
    return id;
}

} // namespace zv
