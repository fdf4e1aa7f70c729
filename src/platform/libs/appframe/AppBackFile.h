// The descriptor every backup and automatic archive carries: what the
// archive is, when and by which program version it was made, and whether
// it is a daily automatic archive. It is written into the folder being
// packed just before packing (so the archive holds it) and deleted right
// after; a restore reads it from the unpacked archive.
#pragma once

#include "platform/os/Status.h"

#include <optional>
#include <string>

namespace zv {

class AppBackFile {
public:
    static constexpr const char *kFileName = "AppBackFile.xml";

    std::string cOpis;
    bool lDzienne = false;
    std::string cData;   // "YYYY-MM-DD HH:MM:SS", set by save()
    std::string cWersja; // the program version, set by save() from `oApp`

    // Writes the descriptor into `folder` (a data root, ending with a
    // separator or not).
    Status save(const std::string &folder);
    // Removes the file save() wrote.
    Status Delete();

    // The descriptor in `folder`; nothing when there is none or it cannot
    // be read.
    static std::optional<AppBackFile> load(const std::string &folder);

private:
    std::string m_path;
};

} // namespace zv
