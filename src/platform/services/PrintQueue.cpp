#include "platform/services/PrintQueue.h"

#include "platform/os/FileSystem.h"

#include <cups/cups.h>

#include <algorithm>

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
    return id;
}

} // namespace zv
