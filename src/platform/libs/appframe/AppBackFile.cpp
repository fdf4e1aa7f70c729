#include "platform/libs/appframe/AppBackFile.h"

#include "platform/libs/appframe/Aplikacja.h"
#include "platform/os/Clock.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Session.h"
#include "platform/services/Archive.h"
#include "platform/services/Files.h"
#include "platform/services/TempFiles.h"
#include "platform/services/XmlDocument.h"

namespace zv {
namespace {

std::string pathIn(const std::string &folder)
{
    return folder + (folder.empty() || folder.back() == '/' ? "" : "/") + AppBackFile::kFileName;
}

} // namespace

XmlDocument AppBackFile::toXml()
{
    cData = os::timestampText(os::processClock().localNow());
    if (const Value *app = globals().find("oApp"); app && app->isObject()) {
        if (auto aplikacja = app->objectAs<Aplikacja>())
            cWersja = aplikacja->cNumerWersji;
    }
    XmlDocument doc;
    XmlElement root = doc.addElement("AppBackFile");
    root.addElement("Opis").setText(cOpis);
    root.addElement("Dzienne").setText(lDzienne ? "T" : "N");
    root.addElement("Data").setText(cData);
    root.addElement("Wersja").setText(cWersja);
    return doc;
}

int AppBackFile::pack(const std::string &archive, const std::string &mask, const std::string &password,
                      Status &why, const std::vector<std::string> &leftOut)
{
    // A folder of its own, so that the file can bear the entry's name.
    const std::string folder = KONTROLERPLIKOWTYMCZASOWYCH().newName();
    const std::string file = os::joinPath(folder, kFileName);
    why = folder.empty() ? privateTempFolderRefused() : os::makeFolders(folder);
    if (why)
        why = toXml().save(file);
    int stored = 0;
    if (why) {
        PackOptions options;
        options.password = password;
        options.extraFiles.emplace_back(kFileName, file);
        options.leftOut = leftOut;
        const ArchiveResult packed = packArchive(std::filesystem::path(SAFEPATH(archive)), mask, options);
        stored = packed.isComplete() ? packed.files : 0;
        why = packed.status;
    }
    // A private temporary folder: one that stays goes at exit, and is recorded.
    if (!folder.empty() && !REMOVEDIR(folder))
        reportDroppedFailure(Status::ioError(folder + ": nie usunięto folderu plików tymczasowych"));
    return stored;
}

Status AppBackFile::Delete()
{
    if (m_path.empty() || !os::fileExists(m_path))
        return Status::ok();
    return os::removeFile(m_path);
}

std::optional<AppBackFile> AppBackFile::load(const std::string &folder)
{
    const std::string path = pathIn(folder);
    if (!os::fileExists(path))
        return std::nullopt;
    auto doc = XmlDocument::loadFile(path);
    if (!doc)
        return std::nullopt;
    XmlElement root = doc->root();
    AppBackFile file;
    file.cOpis = root.child("Opis").text();
    file.lDzienne = root.child("Dzienne").text() == "T";
    file.cData = root.child("Data").text();
    file.cWersja = root.child("Wersja").text();
    file.m_path = path;
    return file;
}

} // namespace zv
