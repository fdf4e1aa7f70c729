#include "platform/db/sql/MoveToServer.h"

#include "platform/db/SekcjaSieciowa.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/sql/SqlServer.h"
#include "platform/db/sql/SqlSettings.h"
#include "platform/db/sql/SqlTransfer.h"
#include "platform/os/File.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"

#include <algorithm>
#include <cctype>

namespace zv {
namespace {

// A data root that cannot be listed is an error: a year not seen would be
// left unheld while another workstation works in it.
Result<std::vector<int>> yearFolders(const std::string &dataRoot)
{
    std::vector<int> years;
    auto entries = os::listFolder(dataRoot, "????", os::ListFilter::Folders);
    if (!entries)
        return entries.status();
    for (const os::DirEntry &entry : *entries) {
        if (entry.name.size() == 4 && std::all_of(entry.name.begin(), entry.name.end(),
                                                  [](unsigned char c) { return std::isdigit(c); }))
            years.push_back(std::stoi(entry.name));
    }
    return years;
}

// Every year of the data root held exclusively for as long as this lives;
// a workstation working in one of them refuses it.
class AllYearsHeld {
public:
    Status take(const std::string &dataRoot)
    {
        auto years = yearFolders(dataRoot);
        if (!years)
            return years.status();
        for (int year : *years) {
            auto file = os::File::open(dataRoot + SEKCJASIECIOWA::kPlik, os::OpenMode::CreateOrOpen);
            if (!file)
                return file.status();
            const Status locked = file->lock(SEKCJASIECIOWA::kYearsInUse + static_cast<uint64_t>(year), 1,
                                             os::LockKind::Exclusive, std::chrono::milliseconds{0});
            if (locked.kind() == Status::Kind::Busy)
                return Status::busy("Na innym stanowisku trwa praca z danymi firmy (rok " +
                                    std::to_string(year) +
                                    "). Tabele można przenieść na serwer SQL, gdy żadne stanowisko nie "
                                    "pracuje z danymi firmy.");
            if (!locked)
                return locked;
            m_files.push_back(std::move(*file));
        }
        return Status::ok();
    }

private:
    std::vector<os::File> m_files; // closing a handle lets its lock go
};

// The catalogue's tables kept on a server that the settings do not list yet.
std::vector<std::string> tablesToMove(const SqlSettings &settings)
{
    std::vector<std::string> names;
    for (const TableDef &t : catalogTables()) {
        const std::string name = text::upper(t.name);
        if (t.sql && !t.temporary &&
            std::find(settings.tables.begin(), settings.tables.end(), name) == settings.tables.end())
            names.push_back(name);
    }
    return names;
}

Status recordTables(const MoveToServer &move, const std::vector<std::string> &tables)
{
    if (Status s = saveSqlTables(move.settingsPath, tables); !s)
        return Status::ioError(move.settingsPath + ": " + s.message());
    for (const std::string &other : move.otherSettings) {
        if (Status s = saveSqlTables(other, tables); !s)
            return Status::ioError(other + ": " + s.message());
    }
    return Status::ok();
}

} // namespace

Result<std::vector<std::string>> moveTablesToServer(const MoveToServer &move)
{
    std::string root = move.dataRoot;
    if (!root.empty() && root.back() != '/')
        root += '/';
    if (!os::folderExists(root))
        return Status::notFound("Nie ma katalogu danych " + root);
    Result<SqlSettings> settings = loadSqlSettings(move.settingsPath);
    if (!settings)
        return Status::ioError(move.settingsPath + ": " + settings.status().message());
    if (!settings->enabled)
        return Status::invalidArgument(move.settingsPath + ": serwer SQL nie jest włączony (Wlaczony=tak)");

    // The sections file of this data root.
    if (globals().exists("KatalogKorzenia"))
        globals().set("KatalogKorzenia", root);
    else
        globals().declare("KatalogKorzenia", root);
    Sekcja section(kSekcjaPrzenoszeniaTabel, std::chrono::milliseconds{0});
    if (!section.held())
        return section.status().kind() == Status::Kind::Busy
                   ? Status::busy("Tabele są już przenoszone na serwer SQL z innego stanowiska.")
                   : section.status();
    AllYearsHeld years;
    if (Status taken = years.take(root); !taken)
        return taken;

    const std::vector<std::string> moving = tablesToMove(*settings);
    if (moving.empty())
        return moving;
    std::vector<std::string> kept = settings->tables;
    std::shared_ptr<SqlServer> server = sqlServer();
    server->configure(*settings, move.settingsPath);
    if (const std::string why = server->connect(); !why.empty())
        return Status::ioError(why);
    if (Status sent = sendTables(*server, moving, root); !sent)
        return sent;
    kept.insert(kept.end(), moving.begin(), moving.end());
    if (Status recorded = recordTables(move, kept); !recorded)
        return Status::ioError(
            "Tabele są na serwerze SQL, ale nie udało się zapisać ich listy w ustawieniach: " +
            recorded.message());
    return moving;
}

} // namespace zv
