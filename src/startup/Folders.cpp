#include "startup/Folders.h"

namespace zv {

std::string subfolder(const std::string &folder, const std::string &name, bool trailingSeparator)
{
    std::string path = folder;
    if (path.empty() || path.back() != kSep)
        path += kSep;
    path += name;
    if (trailingSeparator)
        path += kSep;
    return path;
}

std::string yearFolder(const std::string &dataRoot, int year)
{
    return dataRoot + std::to_string(year) + kSep;
}

Folders refreshFolders(Folders f, const FolderMode &mode, const OfficeFolderRule &officeRule)
{
    // (1) The year part is what the year folder holds beyond the data root,
    // normally the year digits and a separator.
    std::string yearPart;
    if (!f.KatalogKorzenia.empty() && f.KatalogDanych.size() > f.KatalogKorzenia.size())
        yearPart = f.KatalogDanych.substr(f.KatalogKorzenia.size());

    f.KatalogBiura = subfolder(f.KatalogProgramu, "Biuro");

    // (3) The first rule that applies decides the data root.
    if (mode.network && !mode.serwer.empty())
        f.KatalogKorzenia = subfolder(mode.serwer, "Dane", true);
    else if (mode.cloud)
        f.KatalogKorzenia = subfolder(f.KatalogProgramu, "DaneLokalne", true);
    else if (mode.gFirma.empty())
        f.KatalogKorzenia = subfolder(f.KatalogProgramu, "Dane", true);
    else if (officeRule)
        officeRule(f);

    f.KatalogCore = subfolder(subfolder(f.KatalogProgramu, "Core"), "ZV", true);
    f.KatalogDanych = f.KatalogKorzenia + yearPart;
    return f;
}

} // namespace zv
