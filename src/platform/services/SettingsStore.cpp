#include "platform/services/SettingsStore.h"

#include "platform/os/File.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/PlainText.h"

namespace zv {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// How long a save waits for another process's save of the same store.
constexpr std::chrono::milliseconds kSaveWait{10000};

std::string_view trimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string oneLine(std::string_view text)
{
    std::string s(text);
    for (char &c : s) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return std::string(trimBlanks(s));
}

} // namespace

SettingsStore::SettingsStore(std::string path) : m_path(std::move(path)) {}

SettingsStore SettingsStore::open(const std::string &path)
{
    // Only a file that is not there is an empty store: one that is there
    // but cannot be read (its folder closed to us, say) holds settings.
    if (path.empty())
        return SettingsStore(path);
    Result<std::string> bytes = os::readWholeFile(path);
    if (!bytes && bytes.status().kind() == Status::Kind::NotFound)
        return SettingsStore(path);
    SettingsStore store(path);
    if (!bytes) {
        store.m_loadStatus = bytes.status();
        return store;
    }
    if (const std::string fault = text::controlByteIn(*bytes); !fault.empty()) {
        store.m_loadStatus = Status::corruption(path + ": plik nie jest tekstem (" + fault + ")");
        return store;
    }
    store = fromBytes(*bytes);
    store.m_path = path;
    return store;
}

SettingsStore SettingsStore::fromBytes(std::string_view bytes)
{
    std::string text;
    if (bytes.starts_with(kByteOrderMark))
        text = bytes.substr(kByteOrderMark.size());
    else
        text = decode(bytes, CodePage::Cp1250);

    SettingsStore store;
    store.m_sections.push_back({});
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::string_view trimmed = trimBlanks(line);
        if (trimmed.starts_with('[') && trimmed.ends_with(']')) {
            store.m_sections.push_back({std::string(trimBlanks(trimmed.substr(1, trimmed.size() - 2))), {}});
            continue;
        }
        const std::size_t eq = trimmed.find('=');
        if (trimmed.empty() || trimmed.starts_with(';') || eq == std::string_view::npos || eq == 0) {
            store.m_sections.back().lines.push_back({{}, {}, std::string(line)});
            continue;
        }
        store.m_sections.back().lines.push_back({std::string(trimBlanks(trimmed.substr(0, eq))),
                                                 std::string(trimBlanks(trimmed.substr(eq + 1))),
                                                 {}});
    }
    return store;
}

std::string SettingsStore::toBytes() const
{
    std::string text;
    for (const Section &section : m_sections) {
        if (&section != &m_sections.front() || !section.name.empty())
            text += "[" + section.name + "]\r\n";
        for (const Line &line : section.lines)
            text += line.key.empty() ? line.raw + "\r\n" : line.key + "=" + line.value + "\r\n";
    }
    Encoded encoded = encode(text, CodePage::Cp1250);
    // Windows-1250 text that happens to begin like a byte-order mark would
    // be read back as UTF-8.
    if (encoded.isExact() && !std::string_view(encoded.bytes).starts_with(kByteOrderMark))
        return std::move(encoded.bytes);
    return std::string(kByteOrderMark) + text;
}

const SettingsStore::Line *SettingsStore::find(std::string_view section, std::string_view key) const
{
    for (const Section &s : m_sections) {
        if (!os::sameNameIgnoringCase(s.name, section))
            continue;
        for (const Line &line : s.lines) {
            if (!line.key.empty() && os::sameNameIgnoringCase(line.key, key))
                return &line;
        }
    }
    return nullptr;
}

std::string SettingsStore::get(std::string_view cSection, std::string_view cKey) const
{
    const Line *line = find(cSection, cKey);
    return line ? line->value : std::string();
}

bool SettingsStore::isYes(std::string_view cSection, std::string_view cKey) const
{
    return os::sameNameIgnoringCase(get(cSection, cKey), "tak");
}

std::vector<std::string> SettingsStore::sections() const
{
    std::vector<std::string> names;
    for (const Section &s : m_sections) {
        if (s.name.empty())
            continue;
        bool seen = false;
        for (const std::string &name : names)
            seen = seen || os::sameNameIgnoringCase(name, s.name);
        if (!seen)
            names.push_back(s.name);
    }
    return names;
}

std::vector<std::string> SettingsStore::keys(std::string_view cSection) const
{
    std::vector<std::string> found;
    for (const Section &s : m_sections) {
        if (!os::sameNameIgnoringCase(s.name, cSection))
            continue;
        for (const Line &line : s.lines)
            if (!line.key.empty())
                found.push_back(line.key);
    }
    return found;
}

void SettingsStore::set(std::string_view section, std::string_view key, std::string_view value)
{
    if (auto *line = const_cast<Line *>(find(section, key))) {
        line->value = value;
        return;
    }
    for (Section &s : m_sections) {
        if (os::sameNameIgnoringCase(s.name, section)) {
            s.lines.push_back({std::string(key), std::string(value), {}});
            return;
        }
    }
    m_sections.push_back({std::string(section), {{std::string(key), std::string(value), {}}}});
}

void SettingsStore::update(std::string_view cSection, std::string_view cKey, std::string_view cText)
{
    const std::string section = oneLine(cSection);
    const std::string key = oneLine(cKey);
    const std::string value = oneLine(cText);
    if (key.empty() || key.find('=') != std::string::npos)
        return; // such a key could never be read back
    if (m_sections.empty())
        m_sections.push_back({});
    set(section, key, value);
    m_updates.push_back({section, key, value});
}

Status SettingsStore::save()
{
    if (!m_loadStatus.isOk())
        return Status::ioError(m_path + ": not saved, the file could not be read: " + m_loadStatus.message());
    if (m_path.empty())
        return Status::invalidArgument("settings store without a file");
    if (Status s = os::makeFolders(os::parentPath(m_path)); !s.isOk())
        return s;
    // Someone else may have changed other keys since we read the file, and
    // may be saving right now: the file stays locked from the read to the
    // rename, so that no save undoes another's keys.
    auto lock = os::lockBeside(m_path, kSaveWait);
    if (!lock)
        return lock.status();
    SettingsStore current = open(m_path);
    if (!current.m_loadStatus.isOk())
        return Status::ioError(m_path + ": not saved: " + current.m_loadStatus.message());
    if (current.m_sections.empty())
        current.m_sections.push_back({});
    for (const Update &u : m_updates)
        current.set(u.section, u.key, u.value);
    if (Status s = os::replaceFileAtomically(m_path, current.toBytes()); !s.isOk())
        return s;
    m_sections = std::move(current.m_sections);
    m_updates.clear();
    return Status::ok();
}

} // namespace zv
