// The program's folders and the rules that resolve them: the program folder,
// the data root of the current company, the current year's folder, the core
// folder and the office folder.
#pragma once

#include <functional>
#include <string>

namespace zv {

// The platform's folder separator. Folder names keep their spelling ("Dane",
// "Core/ZV"); only the separator follows the platform.
inline constexpr char kSep = '/';

struct Folders {
    std::string KatalogProgramu; // no trailing separator
    std::string KatalogBiura;    // no trailing separator
    std::string KatalogKorzenia; // data root, always ends with a separator
    std::string KatalogCore;     // program folder + "/Core/ZV/"
    std::string KatalogDanych;   // data root + year digits + separator
};

// What decides the data root.
struct FolderMode {
    bool network = false; // network edition
    std::string serwer;   // the network login's server share
    bool cloud = false;   // "-c"
    std::string gFirma;   // office-mode company name, empty outside it
};

// Office mode sets the data root and the office folder itself.
using OfficeFolderRule = std::function<void(Folders &)>;

// Recomputes the office folder, the data root, the core folder and the year
// folder for the mode, keeping the year part of the year folder: a change of
// data root keeps the working year. Creates no folder.
Folders refreshFolders(Folders folders, const FolderMode &mode, const OfficeFolderRule &officeRule = {});

// folder + separator + name (+ separator when asked).
std::string subfolder(const std::string &folder, const std::string &name, bool trailingSeparator = false);

// The folder of an accounting year under a data root: root + "2026" + separator.
std::string yearFolder(const std::string &dataRoot, int year);

} // namespace zv
