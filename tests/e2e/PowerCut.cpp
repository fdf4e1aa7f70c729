#include "PowerCut.h"

#include "ZvRun.h"

#include "platform/os/Process.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace zv::e2e::powercut {

namespace fs = std::filesystem;

std::string nameOf(Keep keep)
{
    switch (keep) {
    case Keep::Nothing: return "nothing unsynced kept";
    case Keep::All: return "every unsynced write kept";
    case Keep::Pages: return "unsynced pages kept at random";
    case Keep::Sectors: return "unsynced sectors kept at random";
    }
    return "?";
}

std::vector<Entry> readJournal(const fs::path &file)
{
    return testing::readFileJournal(file);
}

std::map<std::string, uint64_t> inodesUnder(const fs::path &root)
{
    std::map<std::string, uint64_t> out;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        if (e.is_regular_file() && ::stat(e.path().c_str(), &st) == 0)
            out[fs::relative(e.path(), root).generic_string()] = uint64_t(st.st_ino);
    }
    return out;
}

namespace {

constexpr uint64_t kRootFolder = 0;
// Names outside the program folder live in one folder of their own, under
// their whole path; they are never rebuilt.
constexpr uint64_t kOutside = 1;

struct Item {
    bool folder = false;
    uint64_t id = 0;
    friend bool operator==(const Item &, const Item &) = default;
};

using Folder = std::map<std::string, Item>;
using Tree = std::map<uint64_t, Folder>; // folder id -> its names

// A name change as the folders saw it, by their identity: what a later
// rename of a folder above does not alter.
struct NameChange {
    std::string op;
    uint64_t folder = 0, toFolder = 0;
    std::string name, toName;
    Item item;                   // what a create or a mkdir put there
    std::set<uint64_t> unsynced; // the folders (in the program folder) not synced since
    size_t group = 0;            // the halves of one rename share it: a journal commits both
};

// A file's bytes: as of its last sync, and the writes and truncations since.
struct Node {
    std::optional<fs::path> source; // bytes before the run, read when needed
    std::string synced;
    bool loaded = false;
    bool changed = false;        // by the record (else the source is copied)
    std::vector<size_t> pending; // entries since the last sync
};

void applyEntry(std::string &bytes, const Entry &e)
{
    if (e.op == "truncate") {
        bytes.resize(e.number, '\0');
        return;
    }
    if (bytes.size() < e.number + e.bytes.size())
        bytes.resize(e.number + e.bytes.size(), '\0');
    bytes.replace(e.number, e.bytes.size(), e.bytes);
}

// The record replayed up to a point.
class Simulation {
public:
    Simulation(const fs::path &root, const fs::path &before, const std::map<std::string, uint64_t> &inodes,
               const std::vector<Entry> &entries, size_t count)
        : m_root(root), m_entries(entries)
    {
        m_tree[kRootFolder];
        m_tree[kOutside];
        scan(before, before, kRootFolder, inodes);
        m_initial = m_tree;
        for (size_t i = 0; i < count; ++i)
            apply(i);
    }

    // The names a cut keeps: the synced changes, and the first `kept` of
    // the others.
    Tree namesAfterCut(size_t kept) const
    {
        Tree tree = m_initial;
        std::set<size_t> unsyncedGroups;
        for (const NameChange &c : m_changes) {
            const bool durable = c.unsynced.empty();
            if (!durable && !unsyncedGroups.count(c.group)) {
                if (unsyncedGroups.size() >= kept)
                    continue;
                unsyncedGroups.insert(c.group);
            }
            redo(tree, c);
        }
        return tree;
    }

    size_t unsyncedChanges() const
    {
        std::set<size_t> groups;
        for (const NameChange &c : m_changes)
            if (!c.unsynced.empty())
                groups.insert(c.group);
        return groups.size();
    }

    const Tree &tree() const { return m_tree; }
    Node &node(uint64_t id) { return m_nodes.at(id); }

    const std::string &synced(Node &n)
    {
        if (!n.loaded && n.source)
            n.synced = readFile(*n.source);
        n.loaded = true;
        return n.synced;
    }

    std::string current(Node &n)
    {
        std::string bytes = synced(n);
        for (size_t i : n.pending)
            applyEntry(bytes, m_entries[i]);
        return bytes;
    }

    // The file as a cut keeps it: each `block` bytes as one of its states
    // since its sync, its size that of one of them too.
    std::string mixed(Node &n, size_t block, std::mt19937 &random)
    {
        const std::string base = synced(n);
        const size_t states = n.pending.size() + 1;
        std::vector<size_t> sizes{base.size()};
        for (size_t i : n.pending) {
            const Entry &e = m_entries[i];
            sizes.push_back(e.op == "truncate" ? e.number
                                               : std::max<size_t>(sizes.back(), e.number + e.bytes.size()));
        }
        const size_t size = sizes[std::uniform_int_distribution<size_t>(0, states - 1)(random)];
        std::string out(size, '\0');
        for (size_t from = 0; from < size; from += block) {
            const size_t to = std::min(size, from + block);
            const size_t state = std::uniform_int_distribution<size_t>(0, states - 1)(random);
            std::string piece = base.size() > from ? base.substr(from, to - from) : std::string();
            piece.resize(to - from, '\0');
            for (size_t k = 0; k < state; ++k) {
                const Entry &e = m_entries[n.pending[k]];
                if (e.op == "truncate") {
                    if (e.number < to)
                        std::fill(piece.begin() + long(std::max(e.number, uint64_t(from)) - from),
                                  piece.end(), '\0');
                    continue;
                }
                const size_t a = std::max<size_t>(from, e.number),
                             b = std::min<size_t>(to, e.number + e.bytes.size());
                if (a < b)
                    piece.replace(a - from, b - a, e.bytes, a - e.number, b - a);
            }
            out.replace(from, to - from, piece);
        }
        return out;
    }

private:
    void scan(const fs::path &folder, const fs::path &top, uint64_t id,
              const std::map<std::string, uint64_t> &inodes)
    {
        for (const fs::directory_entry &e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (e.is_directory() && !e.is_symlink()) {
                const uint64_t sub = m_nextFolder++;
                m_tree[id][name] = {true, sub};
                m_tree[sub];
                scan(e.path(), top, sub, inodes);
                continue;
            }
            const uint64_t n = m_nodes.size() + 1;
            m_nodes[n].source = e.path();
            m_tree[id][name] = {false, n};
            const auto inode = inodes.find(fs::relative(e.path(), top).generic_string());
            if (inode != inodes.end())
                m_byInode[inode->second] = n;
        }
    }

    // The folder holding a path and the name in it; nothing when a folder on
    // the way is missing.
    std::optional<std::pair<uint64_t, std::string>> place(const std::string &path) const
    {
        const std::string root = m_root.string();
        if (!path.starts_with(root + "/"))
            return std::make_pair(kOutside, path);
        std::vector<std::string> parts;
        std::stringstream rest(path.substr(root.size() + 1));
        for (std::string part; std::getline(rest, part, '/');)
            parts.push_back(part);
        uint64_t folder = kRootFolder;
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            const Folder &f = m_tree.at(folder);
            const auto it = f.find(parts[i]);
            if (it == f.end() || !it->second.folder)
                return std::nullopt;
            folder = it->second.id;
        }
        return std::make_pair(folder, parts.back());
    }

    std::optional<Item> itemAt(const std::string &path) const
    {
        const auto p = place(path);
        if (!p)
            return std::nullopt;
        const Folder &f = m_tree.at(p->first);
        const auto it = f.find(p->second);
        return it == f.end() ? std::nullopt : std::optional<Item>(it->second);
    }

    static void redo(Tree &tree, const NameChange &c)
    {
        Folder &folder = tree[c.folder];
        if (c.op == "create" || c.op == "mkdir") {
            folder[c.name] = c.item;
            tree[c.item.id]; // a new folder's names (none yet, unless kept below)
        } else if (c.op == "link") {
            folder[c.name] = c.item;
        } else if (c.op == "remove" || c.op == "rmdir" || c.op == "unlink") {
            if (const auto it = folder.find(c.name); it != folder.end() && it->second == c.item)
                folder.erase(it);
        } else if (c.op == "rename") {
            const auto it = folder.find(c.name);
            if (it == folder.end() || !(it->second == c.item))
                return; // what it moved is not there: the change that made it was lost
            const Item moved = it->second;
            folder.erase(it);
            tree[c.toFolder][c.toName] = moved;
        }
    }

    uint64_t nodeOf(uint64_t inode)
    {
        auto it = m_byInode.find(inode);
        if (it != m_byInode.end())
            return it->second;
        // A file this run did not make and the scan did not see (outside
        // the program folder): its earlier bytes are unknown.
        const uint64_t n = m_nodes.size() + 1;
        m_nodes[n].loaded = true;
        m_byInode[inode] = n;
        return n;
    }

    void change(NameChange c, bool secondHalf = false)
    {
        c.group = secondHalf ? m_changes.back().group : m_changes.size();
        for (uint64_t f : {c.folder, c.toFolder})
            if (f != kOutside)
                c.unsynced.insert(f);
        redo(m_tree, c);
        m_changes.push_back(std::move(c));
    }

    void apply(size_t i)
    {
        const Entry &e = m_entries[i];
        if (e.op == "write" || e.op == "truncate") {
            Node &n = m_nodes[nodeOf(e.inode)];
            n.pending.push_back(i);
            n.changed = true;
        } else if (e.op == "sync") {
            Node &n = m_nodes[nodeOf(e.inode)];
            n.synced = current(n);
            n.pending.clear();
            n.changed = true;
        } else if (e.op == "open") {
            if (!m_byInode.count(e.inode))
                if (const auto item = itemAt(e.path); item && !item->folder)
                    m_byInode[e.inode] = item->id;
        } else if (e.op == "create" || e.op == "mkdir") {
            const auto p = place(e.path);
            if (!p)
                return;
            Item item{e.op == "mkdir", 0};
            if (item.folder) {
                item.id = m_nextFolder++;
            } else {
                item.id = m_nodes.size() + 1;
                m_nodes[item.id].loaded = true;
                m_nodes[item.id].changed = true;
                m_byInode[e.inode] = item.id;
            }
            change({e.op, p->first, p->first, p->second, {}, item, {}});
        } else if (e.op == "remove" || e.op == "rmdir") {
            const auto p = place(e.path);
            const auto item = itemAt(e.path);
            if (p && item)
                change({e.op, p->first, p->first, p->second, {}, *item, {}});
        } else if (e.op == "rename") {
            const auto from = place(e.path), to = place(e.to);
            const auto item = itemAt(e.path);
            if (!from || !to || !item)
                return;
            if (from->first == to->first) {
                change({e.op, from->first, to->first, from->second, to->second, *item, {}});
                return;
            }
            // Between folders: each folder's sync keeps its own half (the
            // name made in one, the name gone from the other).
            change({"link", to->first, to->first, to->second, {}, *item, {}});
            change({"unlink", from->first, from->first, from->second, {}, *item, {}}, /*secondHalf=*/true);
        } else if (e.op == "syncfolder") {
            if (const auto item = itemAt(e.path); item && item->folder)
                for (NameChange &c : m_changes)
                    c.unsynced.erase(item->id);
            else if (e.path == m_root.string())
                for (NameChange &c : m_changes)
                    c.unsynced.erase(kRootFolder);
        }
    }

    fs::path m_root;
    const std::vector<Entry> &m_entries;
    Tree m_tree, m_initial;
    std::map<uint64_t, Node> m_nodes;
    std::map<uint64_t, uint64_t> m_byInode;
    std::vector<NameChange> m_changes;
    uint64_t m_nextFolder = 2;
};

void writeBytes(const fs::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush())
        throw std::runtime_error(path.string() + ": cannot be written");
}

} // namespace

Recording::Recording(fs::path root, fs::path before, std::map<std::string, uint64_t> inodes,
                     std::vector<Entry> entries)
    : m_root(std::move(root)), m_before(std::move(before)), m_inodes(std::move(inodes)),
      m_entries(std::move(entries))
{}

std::vector<size_t> Recording::cutPoints() const
{
    std::set<size_t> points{m_entries.size()};
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const std::string &op = m_entries[i].op;
        if (op == "write" || op == "truncate" || op == "open" || op == "create")
            continue;
        points.insert(i + 1);
        if (op == "sync" || op == "syncfolder")
            points.insert(i); // everything before it written, nothing of it synced
    }
    return {points.begin(), points.end()};
}

std::vector<std::string> Recording::notesBefore(size_t entries) const
{
    std::vector<std::string> out;
    for (size_t i = 0; i < entries && i < m_entries.size(); ++i)
        if (m_entries[i].op == "note")
            out.push_back(m_entries[i].bytes);
    return out;
}

void Recording::rebuild(const Cut &cut, const fs::path &target) const
{
    Simulation sim(m_root, m_before, m_inodes, m_entries, cut.entries);
    std::mt19937 random(cut.seed);
    const size_t unsynced = sim.unsyncedChanges();
    const size_t kept =
        cut.keep == Keep::Nothing ? 0 : std::uniform_int_distribution<size_t>(0, unsynced)(random);
    const Tree names = sim.namesAfterCut(kept);
    fs::create_directories(target);
    // Depth first from the program folder: what no kept name reaches is gone.
    std::vector<std::pair<uint64_t, fs::path>> todo{{kRootFolder, target}};
    std::map<uint64_t, fs::path> written; // file -> its first name rebuilt
    while (!todo.empty()) {
        const auto [id, path] = todo.back();
        todo.pop_back();
        const auto folder = names.find(id);
        if (folder == names.end())
            continue;
        for (const auto &[name, item] : folder->second) {
            const fs::path at = path / name;
            if (item.folder) {
                fs::create_directories(at);
                todo.emplace_back(item.id, at);
                continue;
            }
            // A file under two names (a move whose old name's removal was
            // undone) is one file, as on the disk.
            if (const auto first = written.find(item.id); first != written.end()) {
                fs::create_hard_link(first->second, at);
                continue;
            }
            written.emplace(item.id, at);
            Node &n = sim.node(item.id);
            if (!n.changed && n.source) {
                // The executable is large and never written: linked as ProgramFolder links it.
                std::error_code linked;
                if (name == "zv")
                    fs::create_hard_link(*n.source, at, linked);
                if (name != "zv" || linked)
                    fs::copy_file(*n.source, at, fs::copy_options::overwrite_existing);
                continue;
            }
            switch (cut.keep) {
            case Keep::Nothing: writeBytes(at, sim.synced(n)); break;
            case Keep::All: writeBytes(at, sim.current(n)); break;
            case Keep::Pages: writeBytes(at, sim.mixed(n, 4096, random)); break;
            case Keep::Sectors: writeBytes(at, sim.mixed(n, 512, random)); break;
            }
        }
    }
}

std::vector<std::string> Recording::unrecorded(const std::vector<std::string> &ignored) const
{
    Simulation sim(m_root, m_before, m_inodes, m_entries, m_entries.size());
    std::map<std::string, std::string> modelled; // relative path -> bytes ("/" for a folder)
    std::vector<std::pair<uint64_t, std::string>> todo{{kRootFolder, ""}};
    while (!todo.empty()) {
        const auto [id, prefix] = todo.back();
        todo.pop_back();
        for (const auto &[name, item] : sim.tree().at(id)) {
            const std::string rel = prefix + name;
            if (item.folder) {
                modelled[rel] = "/";
                todo.emplace_back(item.id, rel + "/");
            } else {
                Node &n = sim.node(item.id);
                modelled[rel] = n.changed || !n.source ? sim.current(n) : readFile(*n.source);
            }
        }
    }
    std::map<std::string, std::string> onDisk;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(m_root)) {
        const std::string rel = fs::relative(e.path(), m_root).generic_string();
        onDisk[rel] = e.is_directory() && !e.is_symlink() ? std::string("/") : readFile(e.path());
    }
    auto skip = [&](const std::string &rel) {
        return std::any_of(ignored.begin(), ignored.end(), [&](const std::string &mask) {
            return rel == mask || rel.starts_with(mask + "/") ||
                   (mask.ends_with("*") && rel.starts_with(mask.substr(0, mask.size() - 1)));
        });
    };
    std::vector<std::string> out;
    for (const auto &[rel, bytes] : onDisk) {
        if (skip(rel))
            continue;
        const auto it = modelled.find(rel);
        if (it == modelled.end())
            out.push_back(rel + ": on disk, not in the record");
        else if (it->second != bytes)
            out.push_back(rel + ": its bytes differ from the record's");
    }
    for (const auto &[rel, bytes] : modelled)
        if (!skip(rel) && !onDisk.count(rel))
            out.push_back(rel + ": in the record, not on disk");
    return out;
}

std::vector<size_t> sampleCuts(const std::vector<size_t> &points, size_t count, std::mt19937 &random)
{
    const auto mode = os::environmentVariable("ZV_POWER_CUT");
    if ((mode && *mode == "full") || points.size() <= count)
        return points;
    std::vector<size_t> rest(points.begin(), points.end() - 1), out{points.back()};
    std::shuffle(rest.begin(), rest.end(), random);
    rest.resize(count - 1);
    out.insert(out.end(), rest.begin(), rest.end());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> junkRecords(const fs::path &root, long &records)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (!it->is_regular_file() || ext != ".dbf")
            continue;
        const std::string bytes = readFile(it->path());
        if (bytes.size() < 32)
            continue; // no table: the open says so
        auto number = [&bytes](size_t at, int size) {
            uint64_t n = 0;
            for (int i = size - 1; i >= 0; --i)
                n = n << 8 | uint8_t(bytes[at + size_t(i)]);
            return n;
        };
        const uint64_t count = number(4, 4), header = number(8, 2), length = number(10, 2);
        // The fields whose bytes are text: none of them holds a zero byte.
        std::vector<std::pair<size_t, size_t>> textual;
        for (size_t at = 32, offset = 1; at + 32 <= header && at < bytes.size() && bytes[at] != '\r';
             at += 32) {
            const char type = bytes[at + 11];
            const size_t size = uint8_t(bytes[at + 16]);
            if (std::string_view("CNFDL").find(type) != std::string_view::npos || (type == 'M' && size == 10))
                textual.emplace_back(offset, size);
            offset += size;
        }
        const std::string name = fs::relative(it->path(), root).generic_string();
        for (uint64_t n = 0; n < count && length > 0 && header + (n + 1) * length <= bytes.size(); ++n) {
            ++records;
            const std::string_view record(bytes.data() + header + n * length, length);
            std::string why;
            if (record[0] != ' ' && record[0] != '*')
                why = "its deletion flag is byte " + std::to_string(uint8_t(record[0]));
            for (auto [offset, size] : textual)
                if (why.empty() && offset + size <= record.size() &&
                    record.substr(offset, size).find('\0') != std::string_view::npos)
                    why = "a zero byte at " + std::to_string(offset);
            if (!why.empty())
                out.push_back(name + ": record " + std::to_string(n + 1) + ": " + why);
        }
    }
    return out;
}

} // namespace zv::e2e::powercut
