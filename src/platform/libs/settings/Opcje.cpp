#include "platform/libs/settings/Opcje.h"

#include "platform/libs/settings/OptionsFile.h"

#include <cassert>
#include <charconv>

namespace zv {
namespace {

constexpr const char *kSectionOptions = "Opcje";
constexpr const char *kSectionWork = "Praca";

std::string yearSection(int year)
{
    return "Rok " + std::to_string(year);
}

std::optional<long long> parseWhole(const std::string &text)
{
    long long value = 0;
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace

Opcje::Opcje()
{
    for (const OptionDef &def : optionTable())
        m_values[std::string(def.name)] = std::string(def.defaultValue);
}

std::string Opcje::filePath() const
{
    std::string path = m_dataRoot;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + kFileName;
}

std::string &Opcje::slot(std::string_view name)
{
    const OptionDef *def = findOption(name);
    assert(def && "option not declared in the option table");
    static std::string none;
    if (!def)
        return none = {};
    return m_values[std::string(def->name)];
}

const std::string &Opcje::slot(std::string_view name) const
{
    return const_cast<Opcje *>(this)->slot(name);
}

std::string Opcje::text(std::string_view name) const
{
    return slot(name);
}

long long Opcje::number(std::string_view name) const
{
    return parseWhole(slot(name)).value_or(0);
}

bool Opcje::logical(std::string_view name) const
{
    return slot(name) == ".T.";
}

Date Opcje::date(std::string_view name) const
{
    auto date = Date::fromStored(slot(name));
    return date ? *date : Date();
}

void Opcje::setText(std::string_view name, std::string value)
{
    slot(name) = std::move(value);
}

void Opcje::setNumber(std::string_view name, long long value)
{
    slot(name) = std::to_string(value);
}

void Opcje::setLogical(std::string_view name, bool value)
{
    slot(name) = value ? ".T." : ".F.";
}

void Opcje::setDate(std::string_view name, const Date &value)
{
    slot(name) = value.isEmpty() ? std::string() : value.toStored();
}

Status Opcje::wczytaj(std::optional<int> nYear)
{
    OptionsFile file;
    Status status = file.load(filePath());
    if (!status && status.kind() != Status::Kind::NotFound)
        return status;

    for (const OptionDef &def : optionTable()) {
        std::string &value = m_values[std::string(def.name)];
        value = std::string(def.defaultValue);
        if (def.stored) {
            if (auto stored = file.get(kSectionOptions, def.name))
                value = *stored;
        }
    }

    int year = m_currentYear;
    if (nYear)
        year = *nYear;
    else if (auto stored = file.get(kSectionWork, "Rok"); stored && parseWhole(*stored))
        year = static_cast<int>(*parseWhole(*stored));
    m_rok = year;

    m_miesiac = 1;
    if (auto stored = file.get(yearSection(year), "Miesiac")) {
        auto month = parseWhole(*stored);
        if (month && *month >= 1 && *month <= 12)
            m_miesiac = static_cast<int>(*month);
    }
    return Status::ok();
}

Status Opcje::zapisz()
{
    // Keeps the months stored for other years.
    OptionsFile file;
    Status status = file.load(filePath());
    if (!status && status.kind() != Status::Kind::NotFound)
        return status;
    for (const OptionDef &def : optionTable()) {
        if (def.stored)
            file.set(kSectionOptions, def.name, m_values[std::string(def.name)]);
    }
    file.set(kSectionWork, "Rok", std::to_string(m_rok));
    file.set(yearSection(m_rok), "Miesiac", std::to_string(m_miesiac));
    return file.save(filePath());
}

} // namespace zv
