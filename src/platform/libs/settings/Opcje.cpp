#include "platform/libs/settings/Opcje.h"

#include "platform/db/sql/SqlManager.h"
#include "platform/libs/settings/OknoUstawienSQL.h"

#include "platform/libs/settings/OptionsFile.h"
#include "platform/os/File.h"
#include "platform/services/ProtectedSecret.h"
#include "platform/ui/Messages.h"

#include "platform/runtime/MacroScope.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"

#include <cassert>
#include <charconv>
#include <chrono>
#include <set>

namespace zv {
namespace {

constexpr const char *kSectionOptions = "Opcje";
constexpr const char *kSectionWork = "Praca";
// How long a save waits for another process's save of the file.
constexpr std::chrono::milliseconds kSaveWait{10000};

// The years a working year may be: a year folder's name has four digits.
constexpr long long kFirstYear = 1000;
constexpr long long kLastYear = 9999;

std::string yearSection(int year)
{
    return "Rok " + std::to_string(year);
}

// The options file as it is on disk. Every save writes at least the
// working year, so a file without a section is one whose contents were
// lost: it is damage, never the defaults.
Status loadOptionsFile(OptionsFile &file, const std::string &path)
{
    Status status = file.load(path);
    if (status && file.empty())
        return Status::corruption(path + ": plik jest uszkodzony (nie ma w nim żadnej sekcji)");
    return status;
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
    m_stored = m_values;
}

const ClassInfo &Opcje::info()
{
    static const ClassInfo k = ClassBuilder<Opcje>("Opcje")
                                   .method("wczytaj",
                                           [](Opcje &o, const Args &args) {
                                               std::optional<int> year;
                                               if (!args.empty() && args[0].isNumber())
                                                   year = static_cast<int>(args[0].asNumber().toInteger());
                                               Status status = o.wczytaj(year);
                                               if (!status)
                                                   throw RuntimeError(status.toString());
                                               return Value();
                                           })
                                   .method("zapisz",
                                           [](Opcje &o, const Args &) {
                                               Status status = o.zapisz();
                                               if (!status)
                                                   throw RuntimeError(status.toString());
                                               return Value();
                                           })
                                   .build();
    return k;
}

Value Opcje::get(std::string_view member) const
{
    const OptionDef *def = findOption(member);
    if (!def)
        return Object::get(member);
    if (def->secret) {
        refuseForMacro("Makro nie może odczytać hasła " + std::string(def->name));
        return text(member).empty() ? "" : kMaskedSecret;
    }
    switch (def->kind) {
    case OptionKind::Text: return text(member);
    case OptionKind::Number: return decimal(member);
    case OptionKind::Logical: return logical(member);
    case OptionKind::Date: return date(member);
    }
    return {};
}

void Opcje::set(std::string_view member, const Value &value)
{
    const OptionDef *def = findOption(member);
    if (!def) {
        Object::set(member, value);
        return;
    }
    if (def->fixedForMacros)
        refuseForMacro("Makro nie może zmienić opcji " + std::string(def->name));
    switch (def->kind) {
    case OptionKind::Text: setText(member, fromValue<std::string>(value)); break;
    case OptionKind::Number: setDecimal(member, fromValue<Decimal>(value)); break;
    case OptionKind::Logical: setLogical(member, fromValue<bool>(value)); break;
    case OptionKind::Date: setDate(member, fromValue<Date>(value)); break;
    }
}

Value Opcje::send(std::string_view message, const Args &args)
{
    std::string_view name = message;
    if (!name.empty() && name.front() == '_')
        name.remove_prefix(1);
    if (text::upper(name) == kReadSecret && args.size() == 1 && args.front().isText()) {
        const OptionDef *def = findOption(args.front().asText());
        if (!def || !def->secret)
            return {};
        refuseForMacro("Makro nie może odczytać hasła " + std::string(def->name));
        return text(def->name);
    }
    if (findOption(name)) {
        if (!args.empty())
            set(name, args.front());
        return get(name);
    }
    return Object::send(message, args);
}

bool Opcje::respondsTo(std::string_view message) const
{
    return findOption(message) || text::upper(message) == kReadSecret || Object::respondsTo(message);
}

std::string Opcje::dataRoot() const
{
    if (!m_dataRoot.empty())
        return m_dataRoot;
    const Value *root = globals().find("KatalogKorzenia");
    return root && root->isText() ? root->asText() : std::string();
}

std::string Opcje::filePath() const
{
    std::string path = dataRoot();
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
    return decimal(name).toInteger();
}

Decimal Opcje::decimal(std::string_view name) const
{
    return Decimal::parse(slot(name)).value_or(Decimal());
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

void Opcje::setDecimal(std::string_view name, const Decimal &value)
{
    slot(name) = value.toString();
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
    Status status = loadOptionsFile(file, filePath());
    if (!status && status.kind() != Status::Kind::NotFound)
        return status;

    for (const OptionDef &def : optionTable()) {
        std::string &value = m_values[std::string(def.name)];
        value = std::string(def.defaultValue);
        if (def.stored) {
            if (auto stored = file.get(kSectionOptions, def.name))
                value = *stored;
        }
        // A password is kept protected; one that cannot be read back (another
        // user's or computer's) is asked for again, and one stored in clear
        // by an older version is taken as it is and protected at the next save.
        if (def.secret && def.stored && isProtectedSecret(value)) {
            auto revealed = revealSecret(value);
            value = revealed ? *revealed : std::string();
        }
    }

    m_stored = m_values;

    // A working year or month that is none is named, and the file keeps it
    // until the user works in another period.
    m_unreadable.clear();
    auto unreadable = [&](const std::string &section, const char *key, const std::string &value,
                          const char *taken) {
        m_unreadable.push_back("[" + section + "] " + key + "=" + value + " (w zamian " + taken + ")");
    };
    int storedYear = m_currentYear ? m_currentYear : today().year();
    if (auto stored = file.get(kSectionWork, "Rok")) {
        auto parsed = parseWhole(*stored);
        if (parsed && *parsed >= kFirstYear && *parsed <= kLastYear)
            storedYear = static_cast<int>(*parsed);
        else
            unreadable(kSectionWork, "Rok", *stored, "bieżący rok");
    }
    m_storedRok = storedYear;
    const int year = nYear ? *nYear : storedYear;
    m_rok = year;

    m_miesiac = 1;
    if (auto stored = file.get(yearSection(year), "Miesiac")) {
        auto month = parseWhole(*stored);
        if (month && *month >= 1 && *month <= 12)
            m_miesiac = static_cast<int>(*month);
        else
            unreadable(yearSection(year), "Miesiac", *stored, "styczeń");
    }
    m_storedMiesiacRok = m_rok;
    m_storedMiesiac = m_miesiac;

    Globals &g = globals();
    if (g.exists("RokKsiegowy"))
        g.set("RokKsiegowy", m_rok);
    if (g.exists("MiesiacKsiegowy"))
        g.set("MiesiacKsiegowy", m_miesiac);
    if (g.exists("KatalogDanych") && g.exists("KatalogKorzenia"))
        g.set("KatalogDanych", g.text("KatalogKorzenia") + std::to_string(m_rok) + "/");
    return Status::ok();
}

void Opcje::takeWorkingPeriod()
{
    Globals &g = globals();
    if (g.exists("RokKsiegowy") && g.get("RokKsiegowy").isNumber())
        m_rok = static_cast<int>(g.integer("RokKsiegowy"));
    if (g.exists("MiesiacKsiegowy") && g.get("MiesiacKsiegowy").isNumber())
        m_miesiac = static_cast<int>(g.integer("MiesiacKsiegowy"));
}

Status Opcje::saveChanges(const std::function<Status(OptionsFile &file, bool &changed)> &apply)
{
    const std::string path = filePath();
    // Another workstation may be saving now, and may have changed other
    // keys since we read the file: it stays locked from the read to the
    // replace. A damaged file is never replaced.
    auto lock = os::lockBeside(path, kSaveWait);
    if (!lock)
        return lock.status();
    OptionsFile file;
    Status status = loadOptionsFile(file, path);
    if (!status && status.kind() != Status::Kind::NotFound)
        return status;
    bool changed = false;
    if (Status applied = apply(file, changed); !applied)
        return applied;
    return changed ? file.save(path) : Status::ok();
}

Status Opcje::zapisz()
{
    takeWorkingPeriod();
    Status secretStatus = Status::ok();
    std::set<std::string> unsaved;
    Status status = saveChanges([&](OptionsFile &file, bool &changed) {
        for (const OptionDef &def : optionTable()) {
            if (!def.stored)
                continue;
            const std::string name(def.name);
            const std::string &value = m_values[name];
            const std::optional<std::string> onDisk = file.get(kSectionOptions, def.name);
            const bool ours = value != m_stored[name];
            if (def.secret) {
                // Never in clear: a password that cannot be protected is not
                // stored, and one an older version stored in clear is
                // protected now.
                if (!ours && onDisk && isProtectedSecret(*onDisk))
                    continue;
                auto protectedForm = protectSecret(value);
                if (protectedForm) {
                    file.set(kSectionOptions, def.name, *protectedForm);
                    changed = true;
                } else {
                    secretStatus = protectedForm.status();
                    unsaved.insert(name);
                }
                continue;
            }
            if (ours || !onDisk) {
                file.set(kSectionOptions, def.name, value);
                changed = true;
            }
        }
        if (m_rok != m_storedRok || !file.get(kSectionWork, "Rok")) {
            file.set(kSectionWork, "Rok", std::to_string(m_rok));
            changed = true;
        }
        // The months stored for other years stay.
        if (m_rok != m_storedMiesiacRok || m_miesiac != m_storedMiesiac ||
            !file.get(yearSection(m_rok), "Miesiac")) {
            file.set(yearSection(m_rok), "Miesiac", std::to_string(m_miesiac));
            changed = true;
        }
        return Status::ok();
    });
    if (!status)
        return status;
    for (const OptionDef &def : optionTable()) {
        const std::string name(def.name);
        if (def.stored && !unsaved.contains(name))
            m_stored[name] = m_values[name];
    }
    m_storedRok = m_rok;
    m_storedMiesiacRok = m_rok;
    m_storedMiesiac = m_miesiac;
    return secretStatus;
}

Status Opcje::zapiszMiesiac()
{
    takeWorkingPeriod();
    Status status = saveChanges([&](OptionsFile &file, bool &changed) {
        file.set(yearSection(m_rok), "Miesiac", std::to_string(m_miesiac));
        changed = true;
        return Status::ok();
    });
    if (!status)
        return status;
    m_storedMiesiacRok = m_rok;
    m_storedMiesiac = m_miesiac;
    return Status::ok();
}

Status Opcje::zapiszOpcje(std::string_view name)
{
    const OptionDef *def = findOption(name);
    assert(def && def->stored && !def->secret);
    if (!def || !def->stored || def->secret)
        return Status::invalidArgument("Opcja " + std::string(name) + " nie jest zapisywana w ten sposób.");
    const std::string key(def->name);
    Status status = saveChanges([&](OptionsFile &file, bool &changed) {
        file.set(kSectionOptions, def->name, m_values[key]);
        changed = true;
        return Status::ok();
    });
    if (status)
        m_stored[key] = m_values[key];
    return status;
}

void Opcje::Sql::wczytaj()
{
    if (const std::string problem = loadSqlConfiguration(); !problem.empty())
        NIEPOWODZENIE(problem);
}

std::shared_ptr<Window> Opcje::Sql::edytuj()
{
    return OknoUstawienSQL::otworz();
}

} // namespace zv
