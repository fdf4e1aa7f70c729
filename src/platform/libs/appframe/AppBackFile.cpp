#include "platform/libs/appframe/AppBackFile.h"

#include "platform/libs/appframe/Aplikacja.h"
#include "platform/os/Clock.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Session.h"
#include "platform/services/XmlDocument.h"

namespace zv {
namespace {

std::string pathIn(const std::string &folder)
{
    return folder + (folder.empty() || folder.back() == '/' ? "" : "/") + AppBackFile::kFileName;
}

} // namespace

Status AppBackFile::save(const std::string &folder)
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
    m_path = pathIn(folder);
    return doc.save(m_path);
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
