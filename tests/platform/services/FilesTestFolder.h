// A fresh folder for one test, with small helpers to lay out a tree.
#pragma once

#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zv::testing {

class FilesTestFolder {
public:
    FilesTestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zv-files-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~FilesTestFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    FilesTestFolder(const FilesTestFolder &) = delete;
    FilesTestFolder &operator=(const FilesTestFolder &) = delete;

    const std::string &path() const { return m_path; }
    std::string operator/(const std::string &name) const { return m_path + "/" + name; }

    // Writes a file, making its folders.
    void write(const std::string &name, const std::string &contents = "x") const
    {
        const std::string full = *this / name;
        (void)os::makeFolders(os::parentPath(full));
        (void)os::replaceFileAtomically(full, contents);
    }

private:
    std::string m_path;
};

} // namespace zv::testing
