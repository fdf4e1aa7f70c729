#include "platform/db/DataRootInUse.h"

#include "platform/db/SekcjaSieciowa.h"
#include "platform/os/File.h"
#include "platform/runtime/Session.h"

#include <optional>
#include <string>

namespace zv {
namespace {

// This process's lock on the data root it works with.
struct DataRootLock {
    std::string root;
    std::optional<os::File> file;
    bool alone = false;
};

DataRootLock &dataRootLock()
{
    return session().component<DataRootLock>();
}

std::string currentDataRoot()
{
    const Value *root = globals().find("KatalogKorzenia");
    return root && root->isText() ? root->asText() : std::string();
}

Status noDataRoot()
{
    return Status::invalidArgument(std::string(SEKCJASIECIOWA::kPlik) + ": nie ustalono katalogu danych");
}

// The handle on the sections file of `root`, opened when this process holds
// none for it yet.
Status openFor(DataRootLock &held, const std::string &root)
{
    if (held.file && held.root == root)
        return Status::ok();
    held = DataRootLock{}; // closing the handle lets its lock go
    auto file = os::File::open(root + SEKCJASIECIOWA::kPlik, os::OpenMode::CreateOrOpen);
    if (!file)
        return file.status();
    held = DataRootLock{root, std::move(*file), false};
    return Status::ok();
}

} // namespace

Status DataRootInUse::join(std::chrono::milliseconds wait)
{
    DataRootLock &held = dataRootLock();
    const std::string root = currentDataRoot();
    if (root.empty())
        return noDataRoot();
    const bool joined = held.file && held.root == root;
    if (joined)
        return Status::ok();
    if (Status opened = openFor(held, root); !opened)
        return opened;
    Status locked = held.file->lock(SEKCJASIECIOWA::kDataRootInUse, 1, os::LockKind::Shared, wait);
    if (!locked)
        held = DataRootLock{};
    return locked;
}

Status DataRootInUse::holdAlone()
{
    DataRootLock &held = dataRootLock();
    const std::string root = currentDataRoot();
    if (root.empty())
        return noDataRoot();
    const bool joined = held.file && held.root == root;
    if (Status opened = openFor(held, root); !opened)
        return opened;
    Status locked = held.file->lock(SEKCJASIECIOWA::kDataRootInUse, 1, os::LockKind::Exclusive,
                                    std::chrono::milliseconds{0});
    if (locked) {
        held.alone = true;
        return locked;
    }
    // A refused conversion leaves this process's shared lock as it was.
    if (!joined)
        held = DataRootLock{};
    return locked;
}

void DataRootInUse::shareAgain()
{
    DataRootLock &held = dataRootLock();
    if (!held.file || !held.alone)
        return;
    held.alone = false;
    // Turning an exclusive lock shared never waits; should it fail, the
    // lock goes rather than holding the others out.
    if (!held.file->lock(SEKCJASIECIOWA::kDataRootInUse, 1, os::LockKind::Shared,
                         std::chrono::milliseconds{0}))
        held = DataRootLock{};
}

} // namespace zv
