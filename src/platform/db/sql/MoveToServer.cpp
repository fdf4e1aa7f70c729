#include "platform/db/sql/MoveToServer.h"

#include "platform/db/DataRootInUse.h"
#include "platform/db/SekcjaSieciowa.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/sql/SqlServer.h"
#include "platform/db/sql/SqlSettings.h"
#include "platform/db/sql/SqlTransfer.h"
#include "platform/db/sql/TablesOnServer.h"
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

// The catalogue's tables kept on a server that are not in `kept` yet.
std::vector<std::string> tablesToMove(const std::vector<std::string> &kept)
{
    std::vector<std::string> names;
    for (const TableDef &t : catalogTables()) {
        const std::string name = text::upper(t.name);
        if (t.sql && !t.temporary && std::find(kept.begin(), kept.end(), name) == kept.end())
            names.push_back(name);
    }
    return names;
}

std::string joinedNames(const std::vector<std::string> &names)
{
    std::string out;
    for (const std::string &name : names)
        out += (out.empty() ? "" : " ") + name;
    return out;
}

// The tables the settings list and, when the data root records a move to
// the same server, those it records: the move is done once per data root,
// whatever settings file a later run names.
Result<std::vector<std::string>> tablesKept(const std::string &root, const MoveToServer &move,
                                            const SqlSettings &settings)
{
    Result<std::optional<TablesOnServer>> record = TablesOnServer::read(root);
    if (!record)
        return record.status();
    std::vector<std::string> kept = settings.tables;
    if (!*record)
        return kept;
    if (!(*record)->sameDatabase(settings))
        return Status::invalidArgument("Tabele firmy z katalogu " + root +
                                       " zostały już przeniesione na serwer SQL (" + (*record)->where() +
                                       "), a plik " + move.settingsPath +
                                       " wskazuje inną bazę lub firmę. Nic nie zostało przesłane.");
    for (const std::string &name : (*record)->tables)
        if (std::find(kept.begin(), kept.end(), name) == kept.end())
            kept.push_back(name);
    return kept;
}

// Every year of the data root and the data root itself held for the move:
// no workstation works with the company meanwhile, and none begins to.
Status holdTheCompany(const std::string &root, AllYearsHeld &years)
{
    if (Status taken = years.take(root); !taken)
        return taken;
    const Status alone = DataRootInUse::holdAlone();
    if (alone.kind() == Status::Kind::Busy)
        return Status::busy("Na innym stanowisku trwa praca z danymi firmy. Tabele można przenieść na serwer "
                            "SQL, gdy żadne stanowisko nie pracuje z danymi firmy.");
    return alone;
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
    if (Status held = holdTheCompany(root, years); !held)
        return held;

    Result<std::vector<std::string>> kept = tablesKept(root, move, *settings);
    if (!kept)
        return kept.status();
    const std::vector<std::string> moving = tablesToMove(*kept);
    if (moving.empty()) {
        // Moved before: the settings named now get the list.
        if (Status recorded = recordTables(move, *kept); !recorded)
            return recorded;
        return moving;
    }
    std::shared_ptr<SqlServer> server = sqlServer();
    server->configure(*settings, move.settingsPath);
    if (const std::string why = server->connect(); !why.empty())
        return Status::ioError(why);
    Result<std::vector<std::string>> there = moveTablesToServerOnce(*server, moving, root);
    if (!there)
        return there.status();
    if (!there->empty())
        return Status::invalidArgument("Serwer SQL zapisał, że tabele " + joinedNames(*there) + " firmy " +
                                       std::to_string(settings->company) +
                                       " zostały już na niego przeniesione. Nic nie zostało przesłane, aby "
                                       "nie zastąpić danych na serwerze "
                                       "danymi z plików katalogu " +
                                       root + ".");
    kept->insert(kept->end(), moving.begin(), moving.end());
    if (Status marked = TablesOnServer::add(root, *settings, *kept); !marked)
        return Status::ioError(
            "Tabele są na serwerze SQL, ale nie udało się zapisać tego w katalogu danych: " +
            marked.message());
    if (Status recorded = recordTables(move, *kept); !recorded)
        return Status::ioError(
            "Tabele są na serwerze SQL, ale nie udało się zapisać ich listy w ustawieniach: " +
            recorded.message());
    return moving;
}

} // namespace zv
