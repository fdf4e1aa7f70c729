#include "database/FileMasks.h"

#include "platform/db/SekcjaSieciowa.h"
#include "platform/db/sql/TablesOnServer.h"
#include "platform/os/File.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace zv::dbrun {

namespace {

char lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool globMatch(std::string_view name, std::string_view mask)
{
    std::size_t n = 0, m = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || lower(mask[m]) == lower(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            star = m++;
            mark = n;
        } else if (star != std::string_view::npos) {
            m = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

bool isRegular(const fs::directory_entry &e)
{
    std::error_code ec;
    return e.is_regular_file(ec) && !e.is_symlink(ec);
}

} // namespace

bool maskMatches(std::string_view name, std::string_view mask)
{
    if (globMatch(name, mask))
        return true;
    if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
        return globMatch(name, mask.substr(0, mask.size() - 2));
    return false;
}

std::vector<std::string> filesMatching(const std::string &folder, std::string_view mask)
{
    std::vector<std::string> out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (isRegular(*it) && maskMatches(it->path().filename().string(), mask))
            out.push_back(it->path().string());
    }
    return out;
}

int deleteFiles(const std::string &folder, std::string_view mask)
{
    int count = 0;
    for (const std::string &path : filesMatching(folder, mask)) {
        std::error_code ec;
        if (fs::remove(path, ec))
            ++count;
    }
    return count;
}

const std::vector<std::string> &lockFileMasks()
{
    static const std::vector<std::string> masks = {os::kLockBesideMask, SEKCJASIECIOWA::kPlik,
                                                   TablesOnServer::kFile};
    return masks;
}

std::vector<std::string> subfolderNames(const std::string &folder)
{
    std::vector<std::string> out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (it->is_directory(e2) && !it->is_symlink(e2))
            out.push_back(it->path().filename().string());
    }
    return out;
}

bool isFolder(const std::string &path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool isFile(const std::string &path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string join(const std::string &folder, std::string_view name)
{
    std::string out = folder;
    if (!out.empty() && out.back() != '/' && out.back() != '\\')
        out += '/';
    out += name;
    return out;
}

} // namespace zv::dbrun
