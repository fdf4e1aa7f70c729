#include "platform/libs/basics/DaneRoczne.h"

#include "platform/libs/basics/YearInCreation.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <utility>

namespace zv {

DaneRoczne::DaneRoczne(std::string dataRoot) : m_dataRoot(std::move(dataRoot)) {}

std::optional<int> DaneRoczne::yearOfFolderName(const std::string &name)
{
    if (name.size() != 4)
        return std::nullopt;
    int year = 0;
    for (char c : name) {
        if (c < '0' || c > '9')
            return std::nullopt;
        year = year * 10 + (c - '0');
    }
    if (year == 0)
        return std::nullopt;
    return year;
}

std::vector<int> DaneRoczne::dostepneLata() const
{
    std::vector<int> years = yearFolders();
    std::erase_if(years,
                  [this](int year) { return !isWholeYear(os::joinPath(m_dataRoot, std::to_string(year))); });
    return years;
}

std::vector<int> DaneRoczne::yearFolders() const
{
    return yearsNamedBy(os::ListFilter::Folders);
}

std::vector<int> DaneRoczne::yearsTakenByFiles() const
{
    return yearsNamedBy(os::ListFilter::Files);
}

// The years named by the data root's entries of one kind, oldest first.
std::vector<int> DaneRoczne::yearsNamedBy(os::ListFilter kind) const
{
    std::vector<int> years;
    auto entries = os::listFolder(m_dataRoot, "????", kind);
    if (!entries)
        return years;
    for (const os::DirEntry &entry : *entries) {
        if (auto year = yearOfFolderName(entry.name))
            years.push_back(*year);
    }
    std::sort(years.begin(), years.end());
    return years;
}

Status DaneRoczne::readable() const
{
    auto entries = os::listFolder(m_dataRoot, "????", os::ListFilter::All);
    if (!entries && entries.status().kind() != Status::Kind::NotFound)
        return entries.status();
    return Status::ok();
}

int DaneRoczne::pobierzOstatniRok(int nYear) const
{
    int latest = 0;
    for (int year : dostepneLata()) {
        if (year <= nYear)
            latest = std::max(latest, year);
    }
    return latest;
}

bool DaneRoczne::istniejaJakiekolwiekDane(int nYear, bool) const
{
    return pobierzOstatniRok(nYear) != 0;
}

} // namespace zv
