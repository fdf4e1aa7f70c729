#include "platform/services/TempFiles.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/runtime/Session.h"
#include "platform/services/Files.h"

#include <cstdlib>
#include <optional>

namespace zv {

KontrolerPlikowTymczasowych::~KontrolerPlikowTymczasowych()
{
    removeAll();
}

std::string KontrolerPlikowTymczasowych::folder()
{
    std::lock_guard lock(m_mutex);
    if (m_folder.empty()) {
        std::string pattern =
            os::joinPath(GETTEMPFOLDER(), "zv-" + std::to_string(os::processId()) + "-XXXXXX");
        if (::mkdtemp(pattern.data())) {
            m_folder = pattern;
            os::markOwnFolder(m_folder);
        }
    }
    return m_folder;
}

std::string KontrolerPlikowTymczasowych::newName(std::string_view suffix)
{
    const std::string dir = folder();
    if (dir.empty())
        return {};
    std::lock_guard lock(m_mutex);
    return os::joinPath(dir, "tmp" + std::to_string(++m_counter) + std::string(suffix));
}

std::string KontrolerPlikowTymczasowych::acquire(std::string_view suffix)
{
    std::string name = newName(suffix);
    if (name.empty())
        return name;
    std::lock_guard lock(m_mutex);
    m_inUse.insert(name);
    return name;
}

void KontrolerPlikowTymczasowych::release(const std::string &path)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_inUse.erase(path) == 0)
            return;
    }
    if (os::fileExists(path))
        (void)os::removeFile(path);
}

int KontrolerPlikowTymczasowych::ilosc() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_inUse.size());
}

void KontrolerPlikowTymczasowych::removeAll()
{
    std::lock_guard lock(m_mutex);
    if (!m_folder.empty())
        (void)REMOVEDIR(m_folder);
    m_folder.clear();
    m_inUse.clear();
}

KontrolerPlikowTymczasowych &KONTROLERPLIKOWTYMCZASOWYCH()
{
    return session().component<KontrolerPlikowTymczasowych>();
}

namespace {

// The process that made a private folder "zv-<pid>-XXXXXX", if the name is one.
std::optional<int> makerOf(std::string_view name)
{
    if (name.substr(0, 3) != "zv-")
        return std::nullopt;
    name.remove_prefix(3);
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 != 6 || dash > 9)
        return std::nullopt;
    int pid = 0;
    for (char c : name.substr(0, dash)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

} // namespace

void removeFoldersOfEndedRuns()
{
    const std::string temp = GETTEMPFOLDER();
    auto folders = os::listFolder(temp, "zv-*", os::ListFilter::Folders);
    if (!folders)
        return;
    for (const os::DirEntry &entry : *folders) {
        const std::optional<int> maker = makerOf(entry.name);
        const std::string path = os::joinPath(temp, entry.name);
        if (maker && *maker != os::processId() && !os::processIsRunning(*maker) && os::isOwnRealFolder(path))
            (void)REMOVEDIR(path);
    }
}

std::string privateTempFolder(std::string_view name)
{
    const std::string root = KONTROLERPLIKOWTYMCZASOWYCH().folder();
    if (root.empty())
        return {};
    const std::string path = os::joinPath(root, std::string(name));
    return os::makePrivateFolder(path).isOk() ? path : std::string();
}

Status privateTempFolderRefused()
{
    return Status::ioError("nie można utworzyć folderu tymczasowego w " + GETTEMPFOLDER() +
                           " (folder wskazuje zmienna środowiska TMPDIR)");
}

std::string GETTEMPFILENAME()
{
    return KONTROLERPLIKOWTYMCZASOWYCH().newName();
}

} // namespace zv
