#include "platform/libs/settings/OptionsFile.h"

#include "platform/os/FileSystem.h"
#include "platform/runtime/Text.h"

namespace zv {

struct OptionsFile::Impl {
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    std::vector<Section> sections;

    Section *find(std::string_view name)
    {
        for (Section &s : sections) {
            if (text::upper(s.name) == text::upper(name))
                return &s;
        }
        return nullptr;
    }
};

namespace {

// Far above any option's value (texts included): a longer line is damage.
constexpr std::size_t kMaxLineLength = 1024 * 1024;

std::string escape(std::string_view value)
{
    std::string out;
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string unescape(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            char next = value[++i];
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            out += value[i];
        }
    }
    return out;
}

} // namespace

OptionsFile::OptionsFile() : m_impl(std::make_unique<Impl>()) {}

OptionsFile::~OptionsFile() = default;

Status OptionsFile::load(const std::string &path)
{
    m_impl->sections.clear();
    if (!os::fileExists(path))
        return Status::notFound(path + ": nie ma takiego pliku");
    auto text = os::readWholeFile(path);
    if (!text)
        return text.status();
    // We write UTF-8 text lines only: anything else is damage, and a
    // damaged file must not pass for an empty one (a save would then
    // replace it with defaults).
    if (text->find('\0') != std::string::npos || !text::isUtf8(*text))
        return Status::corruption(path + ": plik jest uszkodzony (to nie jest plik tekstowy)");

    Impl::Section *current = nullptr;
    std::size_t start = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos)
            end = text->size();
        if (end - start > kMaxLineLength) {
            m_impl->sections.clear();
            return Status::corruption(path + ": plik jest uszkodzony (wiersz dłuższy niż " +
                                      std::to_string(kMaxLineLength) + " znaków)");
        }
        std::string line = text->substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            std::string name = line.substr(1, line.size() - 2);
            current = m_impl->find(name);
            if (!current) {
                m_impl->sections.push_back({name, {}});
                current = &m_impl->sections.back();
            }
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos && !text::isBlank(line)) {
            m_impl->sections.clear();
            return Status::corruption(path +
                                      ": plik jest uszkodzony (wiersz, który nie jest ustawieniem: \"" +
                                      text::left(line, 40) + "\")");
        }
        if (!current || eq == std::string::npos)
            continue;
        set(current->name, text::trim(line.substr(0, eq)), unescape(line.substr(eq + 1)));
    }
    return Status::ok();
}

bool OptionsFile::empty() const
{
    return m_impl->sections.empty();
}

Status OptionsFile::save(const std::string &path)
{
    std::string text;
    for (const Impl::Section &s : m_impl->sections) {
        text += "[" + s.name + "]\n";
        for (const auto &[key, value] : s.entries)
            text += key + "=" + escape(value) + "\n";
        text += "\n";
    }
    return os::replaceFileAtomically(path, text);
}

std::optional<std::string> OptionsFile::get(std::string_view section, std::string_view key) const
{
    Impl::Section *s = m_impl->find(section);
    if (!s)
        return std::nullopt;
    for (const auto &[k, v] : s->entries) {
        if (text::upper(k) == text::upper(key))
            return v;
    }
    return std::nullopt;
}

void OptionsFile::set(std::string_view section, std::string_view key, std::string value)
{
    Impl::Section *s = m_impl->find(section);
    if (!s) {
        m_impl->sections.push_back({std::string(section), {}});
        s = &m_impl->sections.back();
    }
    for (auto &[k, v] : s->entries) {
        if (text::upper(k) == text::upper(key)) {
            v = std::move(value);
            return;
        }
    }
    s->entries.emplace_back(std::string(key), std::move(value));
}

std::vector<std::pair<std::string, std::string>> OptionsFile::section(std::string_view name) const
{
    Impl::Section *s = m_impl->find(name);
    return s ? s->entries : std::vector<std::pair<std::string, std::string>>{};
}

} // namespace zv
