// The descriptor every backup and automatic archive carries: what the
// archive is, when and by which program version it was made, and whether
// it is a daily automatic archive. Packing stores it from a temporary file
// as one more entry of the archive, so the folder being packed never holds
// it (a packing cut short cannot leave it there for the next archive to
// take); a restore reads it from the unpacked archive.
#pragma once

#include "platform/os/Status.h"
#include "platform/services/XmlDocument.h"

#include <optional>
#include <string>
#include <vector>

namespace zv {

class AppBackFile {
public:
    static constexpr const char *kFileName = "AppBackFile.xml";

    std::string cOpis;
    bool lDzienne = false;
    std::string cData;   // "YYYY-MM-DD HH:MM:SS", set by save()
    std::string cWersja; // the program version, set by save() from `oApp`

    // Packs the files of `mask` into `archive` as ZIP does, with this
    // descriptor as one more entry, leaving out the files whose names match
    // `leftOut`; the number of files stored, 0 on failure (with `why`). Sets
    // cData and cWersja.
    int pack(const std::string &archive, const std::string &mask, const std::string &password, Status &why,
             const std::vector<std::string> &leftOut = {});
    // Removes the descriptor file a restore unpacked.
    Status Delete();

    // The descriptor in `folder`; nothing when there is none or it cannot
    // be read.
    static std::optional<AppBackFile> load(const std::string &folder);

private:
    XmlDocument toXml();

    std::string m_path;
};

} // namespace zv
