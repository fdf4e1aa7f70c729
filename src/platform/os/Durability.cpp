#include "platform/os/Durability.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"

#include <vector>

namespace zv::os {

Status syncNames(std::string_view path, std::string_view top)
{
    const std::string last = top.empty() ? std::string() : resolvePath(top);
    std::string folder = parentPath(resolvePath(path));
    for (;;) {
        if (Status s = syncFolder(folder); !s)
            return s;
        if (last.empty() || folder == last || folder.size() <= last.size())
            return Status::ok();
        folder = parentPath(folder);
    }
}

Status makeFoldersDurably(std::string_view path)
{
    // The topmost missing folder: its name and every one below it are new.
    std::string topmostNew;
    for (std::string at = resolvePath(path); !at.empty() && !exists(at); at = parentPath(at)) {
        topmostNew = at;
        if (at == parentPath(at))
            break;
    }
    if (Status s = makeFolders(path); !s)
        return s;
    if (topmostNew.empty())
        return Status::ok();
    // Each new folder's own names, from the deepest up, then the name of the
    // topmost in the folder that was already there.
    std::vector<std::string> made;
    for (std::string at = resolvePath(path); at.size() >= topmostNew.size(); at = parentPath(at)) {
        made.push_back(at);
        if (at == topmostNew)
            break;
    }
    for (const std::string &folder : made)
        if (Status s = syncFolder(folder); !s)
            return s;
    return syncFolder(parentPath(topmostNew));
}

Status renameDurably(std::string_view from, std::string_view to)
{
    const std::string fromFolder = parentPath(resolvePath(from));
    if (Status s = renamePath(from, to); !s)
        return s;
    const std::string toFolder = parentPath(resolvePath(to));
    if (Status s = syncFolder(toFolder); !s)
        return s;
    return toFolder == fromFolder ? Status::ok() : syncFolder(fromFolder);
}

Status syncTreeAndNames(std::string_view folder, std::string_view top)
{
    if (Status s = syncTree(folder); !s)
        return s;
    return syncNames(folder, top);
}

} // namespace zv::os
