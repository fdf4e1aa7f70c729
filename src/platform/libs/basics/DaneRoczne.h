// Years with data: an accounting year has data exactly when the data root
// holds a folder named with its four digits and the year is whole (not
// being made by another workstation, not left half-made: YearInCreation.h).
#pragma once

#include "platform/os/FileSystem.h"

#include <optional>
#include <string>
#include <vector>

namespace zv {

class DaneRoczne {
public:
    // Works on the data root given (ending with a separator or not).
    explicit DaneRoczne(std::string dataRoot);

    // Whether any year up to nYear has data. The second argument is kept
    // for the callers' sake; years after nYear never count.
    bool istniejaJakiekolwiekDane(int nYear, bool lDoRoku = true) const;
    // The years with data, oldest first.
    std::vector<int> dostepneLata() const;
    // The years whose folders the data root holds, whole or not, oldest
    // first.
    std::vector<int> yearFolders() const;
    // The years whose place in the data root a file takes (damage, or a
    // copy gone wrong): their data cannot be reached, oldest first.
    std::vector<int> yearsTakenByFiles() const;
    // Whether the data root can be listed. A root that is not there holds
    // no years and is fine; one that cannot be read is not "no years".
    Status readable() const;
    // The latest year with data not after nYear; 0 when there is none.
    int pobierzOstatniRok(int nYear) const;

    // The year a folder name stands for: four digits, nothing else.
    static std::optional<int> yearOfFolderName(const std::string &name);

private:
    std::vector<int> yearsNamedBy(os::ListFilter kind) const;

    std::string m_dataRoot;
};

} // namespace zv
