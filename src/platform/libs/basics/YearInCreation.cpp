#include "platform/libs/basics/YearInCreation.h"

#include "platform/libs/basics/DaneRoczne.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/services/Files.h"

namespace zv {

namespace {

std::string markPath(const std::string &yearFolder)
{
    return os::joinPath(NORMALIZEDIR(yearFolder), kYearInCreationMark);
}

} // namespace

Status markYearInCreation(const std::string &yearFolder)
{
    return os::replaceFileAtomically(markPath(yearFolder), "Rok w trakcie tworzenia\r\n");
}

Status unmarkYearInCreation(const std::string &yearFolder)
{
    const std::string mark = markPath(yearFolder);
    if (!os::fileExists(mark))
        return Status::ok();
    return os::removeFile(mark);
}

bool isYearInCreation(const std::string &yearFolder)
{
    return os::fileExists(markPath(yearFolder));
}

Status removeHalfMadeYear(const std::string &yearFolder)
{
    // The mark goes last: a removal cut short is taken up again at the next
    // start.
    const std::string folder = NORMALIZEDIR(yearFolder);
    if (!REMOVEDIR(folder, {kYearInCreationMark}))
        return Status::ioError(folder + ": not every file of the half-made year could be removed");
    if (Status s = unmarkYearInCreation(folder); !s)
        return s;
    return os::removeFolder(folder);
}

std::vector<int> removeHalfMadeYears(const std::string &dataRoot, std::vector<int> &failed)
{
    std::vector<int> removed;
    for (int year : DaneRoczne(dataRoot).dostepneLata()) {
        const std::string folder = os::joinPath(NORMALIZEDIR(dataRoot), std::to_string(year));
        if (!isYearInCreation(folder))
            continue;
        if (removeHalfMadeYear(folder))
            removed.push_back(year);
        else
            failed.push_back(year);
    }
    return removed;
}

} // namespace zv
