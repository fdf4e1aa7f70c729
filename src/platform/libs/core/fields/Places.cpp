#include "platform/libs/core/fields/Places.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/runtime/Globals.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace zv {

const std::vector<std::string> &voivodeships()
{
    static const std::vector<std::string> k{
        "dolnośląskie",   "kujawsko-pomorskie",  "lubelskie",     "lubuskie",
        "łódzkie",        "małopolskie",         "mazowieckie",   "opolskie",
        "podkarpackie",   "podlaskie",           "pomorskie",     "śląskie",
        "świętokrzyskie", "warmińsko-mazurskie", "wielkopolskie", "zachodniopomorskie"};
    return k;
}

const std::vector<Country> &countries()
{
    static const std::vector<Country> k{
        {"Polska", "PL"},        {"Austria", "AT"},         {"Belgia", "BE"},     {"Białoruś", "BY"},
        {"Bułgaria", "BG"},      {"Chiny", "CN"},           {"Chorwacja", "HR"},  {"Cypr", "CY"},
        {"Czechy", "CZ"},        {"Dania", "DK"},           {"Estonia", "EE"},    {"Finlandia", "FI"},
        {"Francja", "FR"},       {"Grecja", "GR"},          {"Hiszpania", "ES"},  {"Holandia", "NL"},
        {"Irlandia", "IE"},      {"Islandia", "IS"},        {"Japonia", "JP"},    {"Kanada", "CA"},
        {"Liechtenstein", "LI"}, {"Litwa", "LT"},           {"Luksemburg", "LU"}, {"Łotwa", "LV"},
        {"Malta", "MT"},         {"Niemcy", "DE"},          {"Norwegia", "NO"},   {"Portugalia", "PT"},
        {"Rumunia", "RO"},       {"Słowacja", "SK"},        {"Słowenia", "SI"},   {"Stany Zjednoczone", "US"},
        {"Szwajcaria", "CH"},    {"Szwecja", "SE"},         {"Turcja", "TR"},     {"Ukraina", "UA"},
        {"Węgry", "HU"},         {"Wielka Brytania", "GB"}, {"Włochy", "IT"}};
    return k;
}

std::string countryIso(std::string_view name)
{
    const std::string wanted = text::upper(text::trim(name));
    for (const Country &c : countries()) {
        if (text::upper(c.name) == wanted)
            return c.iso;
    }
    return {};
}

std::vector<TaxOffice> readTaxOffices(std::string_view path)
{
    std::vector<TaxOffice> out;
    Result<std::string> contents = os::readWholeFile(path);
    if (!contents)
        return out;
    std::string_view rest = *contents;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string line(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        std::size_t first = line.find(';');
        if (first == std::string::npos)
            continue;
        std::size_t second = line.find(';', first + 1);
        TaxOffice office;
        office.code = text::trim(line.substr(0, first));
        office.name = text::trim(
            line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
        if (office.code.empty() || office.name.empty())
            continue;
        if (second != std::string::npos) {
            std::string prefixes = line.substr(second + 1);
            std::size_t from = 0;
            while (from <= prefixes.size()) {
                std::size_t comma = prefixes.find(',', from);
                std::string prefix = text::trim(
                    prefixes.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
                if (!prefix.empty())
                    office.postcodePrefixes.push_back(prefix);
                if (comma == std::string::npos)
                    break;
                from = comma + 1;
            }
        }
        out.push_back(std::move(office));
    }
    return out;
}

const std::vector<TaxOffice> &taxOffices()
{
    static std::mutex lock;
    static std::map<std::string, std::vector<TaxOffice>> byPath;
    const Value *core = globals().find("KatalogCore");
    std::string folder = core && core->isText() ? core->asText() : std::string();
    std::replace(folder.begin(), folder.end(), '\\', '/');
    std::string path = os::resolvePath(os::joinPath(folder, "UrzedySkarbowe.txt"));
    std::lock_guard guard(lock);
    auto it = byPath.find(path);
    if (it == byPath.end())
        it = byPath.emplace(path, readTaxOffices(path)).first;
    return it->second;
}

const TaxOffice *taxOfficeForPostcode(const std::vector<TaxOffice> &offices, std::string_view postcode)
{
    const std::string code = text::trim(postcode);
    const TaxOffice *best = nullptr;
    std::size_t bestLength = 0;
    bool shared = false;
    for (const TaxOffice &office : offices) {
        for (const std::string &prefix : office.postcodePrefixes) {
            if (code.compare(0, prefix.size(), prefix) != 0)
                continue;
            if (prefix.size() > bestLength) {
                best = &office;
                bestLength = prefix.size();
                shared = false;
            } else if (prefix.size() == bestLength && best != &office) {
                shared = true;
            }
        }
    }
    return shared ? nullptr : best;
}

} // namespace zv
