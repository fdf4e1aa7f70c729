#include "platform/os/Path.h"

#include <algorithm>
#include <dirent.h>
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

std::u32string foldedCodePoints(std::string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();)
        out.push_back(lower(decode(s, i)));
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

// The entry of `folder` whose name equals `name` ignoring case, or "".
std::string findIgnoringCase(const std::string &folder, std::string_view name)
{
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    const std::u32string wanted = foldedCodePoints(name);
    std::vector<std::string> hits;
    while (const dirent *e = ::readdir(dir)) {
        const std::string_view entry = e->d_name;
        if (entry == "." || entry == "..")
            continue;
        if (foldedCodePoints(entry) == wanted)
            hits.emplace_back(entry);
    }
    ::closedir(dir);
    if (hits.empty())
        return {};
    return *std::min_element(hits.begin(), hits.end());
}

} // namespace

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
