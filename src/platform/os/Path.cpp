#include "platform/os/Path.h"

#include <algorithm>
#include <ctime>
#include <dirent.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace zv::os {

namespace {

// Decodes one UTF-8 sequence at s[i]; invalid bytes stand for themselves so
// that any byte string still compares consistently.
char32_t decode(std::string_view s, size_t &i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](size_t k) -> int {
        if (i + k >= s.size())
            return -1;
        const auto b = static_cast<unsigned char>(s[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        const int c1 = cont(1);
        if (c1 >= 0) {
            i += 2;
            return static_cast<char32_t>(((b0 & 0x1F) << 6) | c1);
        }
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        const int c1 = cont(1), c2 = c1 >= 0 ? cont(2) : -1;
        if (c2 >= 0) {
            i += 3;
            return static_cast<char32_t>(((b0 & 0x0F) << 12) | (c1 << 6) | c2);
        }
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        const int c1 = cont(1), c2 = c1 >= 0 ? cont(2) : -1, c3 = c2 >= 0 ? cont(3) : -1;
        if (c3 >= 0) {
            i += 4;
            return static_cast<char32_t>(((b0 & 0x07) << 18) | (c1 << 12) | (c2 << 6) | c3);
        }
    }
    ++i;
    // Stray bytes map above the Unicode range so they never equal a letter.
    return b0 < 0x80 ? b0 : 0x110000 + b0;
}

char32_t lower(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 32;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c + 1 : c;
    if (c == 0x178)
        return 0xFF;
    return c;
}

void foldInto(std::string_view s, std::u32string &out)
{
    out.clear();
    for (size_t i = 0; i < s.size();)
        out.push_back(lower(decode(s, i)));
}

std::u32string foldedCodePoints(std::string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    foldInto(s, out);
    return out;
}

void appendUtf8(std::string &out, char32_t c)
{
    if (c >= 0x110000) {
        out.push_back(static_cast<char>(c - 0x110000));
    } else if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool matchFrom(const std::u32string &mask, size_t m, const std::u32string &name, size_t n)
{
    // Iterative wildcard match with one backtrack point per '*'.
    size_t starM = std::u32string::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == U'?' || mask[m] == name[n])) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == U'*') {
            starM = m++;
            starN = n;
        } else if (starM != std::u32string::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == U'*')
        ++m;
    return m == mask.size();
}

bool existsNoFollow(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// A folder's names, folded, with the spelling on disk that a search ignoring
// case finds (the first in byte order among equal ones).
struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{}, changed{};
    std::map<std::u32string, std::string> names;
    bool variants = false; // some names differ only in case
};

void stamp(Listing &l, const struct stat &st)
{
    l.device = st.st_dev;
    l.inode = st.st_ino;
    l.modified = st.st_mtim;
    l.changed = st.st_ctim;
}

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool sameFolder(const Listing &l, const struct stat &st)
{
    return l.device == st.st_dev && l.inode == st.st_ino && sameTime(l.modified, st.st_mtim) &&
           sameTime(l.changed, st.st_ctim);
}

// A folder changed this recently may change again within its time stamp's
// granularity (a clock tick, two seconds on FAT) without the stamp moving:
// its listing is not kept.
bool settled(const struct stat &st)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec) > 2;
}

std::optional<Listing> readListing(const std::string &folder, const struct stat &st)
{
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return std::nullopt;
    Listing l;
    stamp(l, st);
    while (const dirent *e = ::readdir(dir)) {
        const std::string_view entry = e->d_name;
        if (entry == "." || entry == "..")
            continue;
        auto [slot, added] = l.names.try_emplace(foldedCodePoints(entry), entry);
        if (!added) {
            l.variants = true;
            if (entry < slot->second)
                slot->second = entry;
        }
    }
    ::closedir(dir);
    return l;
}

// The entry of `folder` whose folded name is `wanted` (the first in byte
// order among equal ones), or "", read straight from the folder: nothing
// is built for the names that do not match.
std::string searchFolder(const std::string &folder, const std::u32string &wanted)
{
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    std::string best;
    bool found = false;
    std::u32string folded;
    folded.reserve(wanted.size() + 16);
    while (const dirent *e = ::readdir(dir)) {
        const std::string_view entry = e->d_name;
        // A code point takes one byte at least.
        if (entry.size() < wanted.size() || entry == "." || entry == "..")
            continue;
        foldInto(entry, folded);
        if (folded == wanted && (!found || entry < best)) {
            best = entry;
            found = true;
        }
    }
    ::closedir(dir);
    return best;
}

// The kept listings by folder, and the folders this process alone writes.
struct Kept {
    std::mutex mutex;
    std::map<std::string, Listing> listings;
    std::vector<std::string> ownRoots;

    bool own(std::string_view folder) const
    {
        return std::any_of(ownRoots.begin(), ownRoots.end(), [&](const std::string &root) {
            return folder.substr(0, root.size()) == root &&
                   (folder.size() == root.size() || folder[root.size()] == '/');
        });
    }
};

Kept &kept()
{
    static Kept k;
    return k;
}

// The entry of `folder` whose name equals `name` ignoring case, or "". The
// listings of the folders searched last are kept while their stamps (device,
// inode, modification and change times) stay, so a walk that opens tables
// by the thousand reads each folder once. Another folder changed within the
// last moments is searched afresh each time (searchFolder); an own folder's
// listing is kept all the same, and follows the file layer's changes
// (FolderChange).
std::string findIgnoringCase(const std::string &folder, std::string_view name, bool &folderFound)
{
    constexpr size_t kKeptFolders = 64;
    struct stat st;
    folderFound = ::stat(folder.empty() ? "." : folder.c_str(), &st) == 0;
    if (!folderFound)
        return {};
    const std::u32string wanted = foldedCodePoints(name);
    Kept &k = kept();
    std::lock_guard lock(k.mutex);
    auto it = k.listings.find(folder);
    if (it == k.listings.end() || !sameFolder(it->second, st)) {
        if (it != k.listings.end())
            k.listings.erase(it);
        // A folder being written to is searched without a listing: it would
        // be read again for the next name anyway.
        const bool own = k.own(folder);
        if (!own && !settled(st))
            return searchFolder(folder, wanted);
        std::optional<Listing> listing = readListing(folder, st);
        if (!listing)
            return {};
        if (k.listings.size() >= kKeptFolders)
            k.listings.clear();
        it = k.listings.emplace(folder, std::move(*listing)).first;
    }
    auto hit = it->second.names.find(wanted);
    return hit == it->second.names.end() ? std::string() : hit->second;
}

std::string findIgnoringCase(const std::string &folder, std::string_view name)
{
    bool folderFound = false;
    return findIgnoringCase(folder, name, folderFound);
}

} // namespace

void markOwnFolder(std::string_view root)
{
    std::string folder(root);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty())
        return;
    Kept &k = kept();
    std::lock_guard lock(k.mutex);
    if (!k.own(folder))
        k.ownRoots.push_back(folder);
}

bool isOwnFolder(std::string_view folder)
{
    Kept &k = kept();
    std::lock_guard lock(k.mutex);
    return k.own(folder);
}

FolderChange::FolderChange(std::string_view folder) : m_folder(folder)
{
    Kept &k = kept();
    {
        std::lock_guard lock(k.mutex);
        if (!k.own(m_folder) || k.listings.find(m_folder) == k.listings.end())
            return;
    }
    struct stat st;
    if (::stat(m_folder.c_str(), &st) != 0)
        return;
    m_before = {static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino),
                {st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec}};
    m_noted = true;
}

void FolderChange::added(std::string_view name)
{
    note(name, true);
}

void FolderChange::removed(std::string_view name)
{
    note(name, false);
}

void FolderChange::note(std::string_view name, bool added)
{
    if (!m_noted)
        return;
    m_noted = false;
    Kept &k = kept();
    std::lock_guard lock(k.mutex);
    auto it = k.listings.find(m_folder);
    if (it == k.listings.end())
        return;
    Listing &l = it->second;
    const bool current = l.device == m_before.device && l.inode == m_before.inode &&
                         l.modified.tv_sec == m_before.times[0] && l.modified.tv_nsec == m_before.times[1] &&
                         l.changed.tv_sec == m_before.times[2] && l.changed.tv_nsec == m_before.times[3];
    struct stat st;
    // Changed by someone else before, a name that has case variants gone,
    // or the folder gone: read it again when next needed.
    if (!current || (!added && l.variants) || ::stat(m_folder.c_str(), &st) != 0) {
        k.listings.erase(it);
        return;
    }
    const std::u32string folded = foldedCodePoints(name);
    if (added) {
        auto [slot, fresh] = l.names.try_emplace(folded, name);
        if (!fresh && slot->second != name) {
            l.variants = true;
            if (name < slot->second)
                slot->second = name;
        }
    } else {
        l.names.erase(folded);
    }
    stamp(l, st);
    m_before = {static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino),
                {st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec}};
    m_noted = true;
}

std::string foldCase(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (char32_t c : foldedCodePoints(name))
        appendUtf8(out, c);
    return out;
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b)
{
    return foldedCodePoints(a) == foldedCodePoints(b);
}

bool matchesMask(std::string_view mask, std::string_view name)
{
    if (mask == "*.*")
        return true;
    return matchFrom(foldedCodePoints(mask), 0, foldedCodePoints(name), 0);
}

std::string resolvePath(std::string_view path)
{
    bool exists = false;
    return resolvePath(path, exists);
}

std::string resolvePath(std::string_view path, bool &exists)
{
    exists = false;
    if (path.empty())
        return {};
    std::string given(path);
    // Most names are already spelled as on disk; this costs one lstat.
    if (existsNoFollow(given)) {
        exists = true;
        return given;
    }
    // A name missing from a folder spelled as on disk: only that folder is
    // searched (the walk below would keep every part before it as it is).
    // The search's own look at the folder tells whether it is there.
    const size_t slash = given.rfind('/');
    const std::string_view last = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (slash != std::string::npos && slash != 0 && !last.empty() && last != "." && last != ".." &&
        given.find("//") == std::string::npos) {
        const std::string folder = given.substr(0, slash);
        bool folderFound = false;
        const std::string found = findIgnoringCase(folder, last, folderFound);
        if (folderFound) {
            exists = !found.empty() && existsNoFollow(folder + "/" + found);
            return found.empty() ? given : folder + "/" + found;
        }
    }
    std::string out = path.front() == '/' ? "/" : "";
    bool missing = false;
    size_t pos = 0;
    while (pos < path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty())
            continue;
        const std::string folder = out;
        if (!out.empty() && out.back() != '/')
            out += '/';
        if (missing || part == "." || part == "..") {
            out += part;
            continue;
        }
        const std::string exact = out + std::string(part);
        if (existsNoFollow(exact)) {
            out = exact;
            continue;
        }
        const std::string found = findIgnoringCase(folder, part);
        if (found.empty()) {
            missing = true;
            out += part;
        } else {
            out += found;
        }
    }
    exists = !missing && existsNoFollow(out);
    return out;
}

std::string joinPath(std::string_view folder, std::string_view name)
{
    if (folder.empty())
        return std::string(name);
    std::string out(folder);
    if (out.back() != '/')
        out += '/';
    while (!name.empty() && name.front() == '/')
        name.remove_prefix(1);
    out += name;
    return out;
}

std::string parentPath(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    if (slash == 0)
        return "/";
    return std::string(path.substr(0, slash));
}

std::string baseName(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace zv::os
