#include "platform/db/SekcjaSieciowa.h"

#include "platform/os/File.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"

#include <map>
#include <optional>

namespace zv {
namespace {

struct HeldSection {
    os::File file;
    int depth = 0;
};

// The sections this session holds, by upper-cased name. Each has its own
// handle on the sections file, so a second holder in this process would be
// refused as one in another process is.
struct HeldSections {
    std::map<std::string, HeldSection> byName;
};

HeldSections &held()
{
    return session().component<HeldSections>();
}

uint64_t sectionByte(const std::string &name)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name)
        h = (h ^ c) * 1099511628211ull;
    return 1 + h % 0x3FFFFFFF;
}

std::string dataRoot()
{
    const Value *root = globals().find("KatalogKorzenia");
    return root && root->isText() ? root->asText() : std::string();
}

} // namespace

bool SEKCJASIECIOWA::wejdz(std::string_view cName, bool lCzekaj)
{
    return wejdz(cName, lCzekaj ? kWait : std::chrono::milliseconds{0});
}

bool SEKCJASIECIOWA::wejdz(std::string_view cName, std::chrono::milliseconds wait)
{
    return enter(cName, wait).isOk();
}

Status SEKCJASIECIOWA::enter(std::string_view cName, std::chrono::milliseconds wait)
{
    const std::string name = text::upper(cName);
    auto &sections = held().byName;
    if (auto it = sections.find(name); it != sections.end()) {
        ++it->second.depth;
        return Status::ok();
    }
    const std::string root = dataRoot();
    if (root.empty())
        return Status::invalidArgument(std::string(kPlik) + ": nie ustalono katalogu danych");
    auto file = os::File::open(root + kPlik, os::OpenMode::CreateOrOpen);
    if (!file)
        return file.status();
    if (Status locked = file->lock(sectionByte(name), 1, os::LockKind::Exclusive, wait); !locked)
        return locked;
    sections.emplace(name, HeldSection{std::move(*file), 1});
    return Status::ok();
}

void SEKCJASIECIOWA::opusc(std::string_view cName)
{
    auto &sections = held().byName;
    auto it = sections.find(text::upper(cName));
    if (it == sections.end() || --it->second.depth > 0)
        return;
    sections.erase(it); // closing the handle releases its lock
}

Sekcja::Sekcja(std::string name, std::chrono::milliseconds wait)
    : m_name(std::move(name)), m_status(SEKCJASIECIOWA::enter(m_name, wait))
{}

Sekcja::~Sekcja()
{
    if (m_status)
        SEKCJASIECIOWA::opusc(m_name);
}

namespace {

// This process's lock of the year it works in.
struct YearInUse {
    std::string root;
    int year = 0;
    std::optional<os::File> file;
    bool exclusive = false;
};

YearInUse &yearInUse()
{
    return session().component<YearInUse>();
}

uint64_t yearByte(int year)
{
    return SEKCJASIECIOWA::kYearsInUse + static_cast<uint64_t>(year);
}

} // namespace

Status RokWPracy::pracuj(int year)
{
    YearInUse &held = yearInUse();
    const std::string root = dataRoot();
    if (held.file && held.root == root && held.year == year)
        return Status::ok();
    held = YearInUse{}; // closing the handle lets the lock go
    if (root.empty() || year <= 0)
        return Status::ok();
    auto file = os::File::open(root + SEKCJASIECIOWA::kPlik, os::OpenMode::CreateOrOpen);
    if (!file)
        return file.status();
    // Only a removal of the year holds it exclusively, and only for a moment.
    if (Status locked = file->lock(yearByte(year), 1, os::LockKind::Shared, std::chrono::seconds(5)); !locked)
        return locked;
    held = YearInUse{root, year, std::move(*file), false};
    return Status::ok();
}

Status RokWPracy::zajmijDoUsuniecia(int year)
{
    YearInUse &held = yearInUse();
    const std::string root = dataRoot();
    if (root.empty())
        return Status::invalidArgument(std::string(SEKCJASIECIOWA::kPlik) + ": nie ustalono katalogu danych");
    if (!held.file || held.root != root || held.year != year) {
        held = YearInUse{};
        auto file = os::File::open(root + SEKCJASIECIOWA::kPlik, os::OpenMode::CreateOrOpen);
        if (!file)
            return file.status();
        held = YearInUse{root, year, std::move(*file), false};
    }
    // This process's own shared lock is turned exclusive on the same handle:
    // only another process's lock refuses it.
    if (Status locked =
            held.file->lock(yearByte(year), 1, os::LockKind::Exclusive, std::chrono::milliseconds{0});
        !locked)
        return locked;
    held.exclusive = true;
    return Status::ok();
}

void RokWPracy::zwolnij()
{
    YearInUse &held = yearInUse();
    if (!held.file || !held.exclusive)
        return;
    held.exclusive = false;
    if (!held.file->lock(yearByte(held.year), 1, os::LockKind::Shared, std::chrono::milliseconds{0}))
        held = YearInUse{};
}

void RokWPracy::letGo()
{
    yearInUse() = YearInUse{}; // closing the handle lets the lock go
}

bool RokWPracy::stopsTheWork(const Status &refused, bool networkEdition)
{
    return !refused.isOk() && (refused.kind() == Status::Kind::Busy || networkEdition);
}

std::string RokWPracy::whyRefused(int year, const Status &refused)
{
    const std::string digits = std::to_string(year);
    if (refused.kind() == Status::Kind::Busy)
        return "Na innym stanowisku trwa teraz usuwanie roku " + digits + ". Spróbuj ponownie później.";
    return "Nie można rozpocząć pracy w roku " + digits + ": " + refused.message();
}

std::string sekcjaTabeli(std::string_view tablePath)
{
    std::string path(tablePath);
    const std::string root = dataRoot();
    if (!root.empty() && text::upper(path).starts_with(text::upper(root)))
        path = path.substr(root.size());
    path = text::upper(path);
    if (path.ends_with(".DBF"))
        path.resize(path.size() - 4);
    return "Tabela " + path;
}

} // namespace zv
