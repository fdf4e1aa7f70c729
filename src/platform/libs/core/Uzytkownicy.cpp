#include "platform/libs/core/Uzytkownicy.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/runtime/Text.h"
#include "platform/services/PasswordHash.h"

namespace zv {
namespace {

constexpr const char *kHaslo = "Haslo";
constexpr const char *kAdministrator = "Administrator";
constexpr const char *kOdmowa = "Odmowa";

bool validName(std::string_view name)
{
    if (text::isBlank(name))
        return false;
    for (char c : name)
        if (c == '[' || c == ']' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

bool isRefusalKey(const std::string &key)
{
    return text::upper(key).starts_with(text::upper(kOdmowa));
}

} // namespace

std::string Uzytkownicy::sciezka(const std::string &serwer, const std::string &katalogProgramu)
{
    if (auto chosen = os::environmentVariable(kZmiennaSrodowiska); chosen && !chosen->empty())
        return *chosen;
    std::string folder = serwer.empty() ? katalogProgramu : serwer;
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder + kPlik;
}

Result<Uzytkownicy> Uzytkownicy::wczytaj(const std::string &path)
{
    if (!os::fileExists(path))
        return Status::notFound(path + ": there is no list of users");
    SettingsStore store = SettingsStore::open(path);
    if (!store.loadStatus())
        return store.loadStatus();
    return Uzytkownicy(std::move(store));
}

Uzytkownicy Uzytkownicy::nowy(const std::string &path)
{
    return Uzytkownicy(SettingsStore(path));
}

std::optional<std::string> Uzytkownicy::section(std::string_view nazwa) const
{
    const std::string wanted = text::trim(nazwa);
    for (const std::string &name : m_store.sections())
        if (os::sameNameIgnoringCase(name, wanted))
            return name;
    return std::nullopt;
}

std::vector<std::string> Uzytkownicy::refusals(const std::string &section) const
{
    std::vector<std::string> rights;
    for (const std::string &key : m_store.keys(section)) {
        if (!isRefusalKey(key))
            continue;
        const std::string right = m_store.get(section, key);
        if (!right.empty())
            rights.push_back(right);
    }
    return rights;
}

Uzytkownik Uzytkownicy::read(const std::string &section) const
{
    Uzytkownik user;
    user.nazwa = section;
    user.administrator = m_store.isYes(section, kAdministrator);
    for (const std::string &right : refusals(section))
        user.odmowy.insert(right);
    return user;
}

std::optional<Uzytkownik> Uzytkownicy::zaloguj(std::string_view nazwa, std::string_view haslo) const
{
    const auto name = section(nazwa);
    // An unknown name costs as much as a wrong password.
    const std::string stored = name ? m_store.get(*name, kHaslo) : std::string();
    const bool matches = passwordMatches(haslo, stored.empty() ? "scrypt:15:8:1:AAAA:AAAA" : stored);
    if (!name || stored.empty() || !matches)
        return std::nullopt;
    return read(*name);
}

std::vector<Uzytkownik> Uzytkownicy::lista() const
{
    std::vector<Uzytkownik> users;
    for (const std::string &name : m_store.sections())
        users.push_back(read(name));
    return users;
}

bool Uzytkownicy::istnieje(std::string_view nazwa) const
{
    return section(nazwa).has_value();
}

Status Uzytkownicy::ustawHaslo(std::string_view nazwa, std::string_view haslo)
{
    if (!validName(nazwa))
        return Status::invalidArgument("a user name must not be empty nor hold '[', ']' or a line break");
    if (haslo.empty())
        return Status::invalidArgument("a password must not be empty");
    Result<std::string> hash = hashPassword(haslo);
    if (!hash)
        return hash.status();
    m_store.update(section(nazwa).value_or(text::trim(nazwa)), kHaslo, hash.value());
    return Status::ok();
}

void Uzytkownicy::ustawAdministratora(std::string_view nazwa, bool administrator)
{
    m_store.update(section(nazwa).value_or(text::trim(nazwa)), kAdministrator, administrator ? "tak" : "nie");
}

void Uzytkownicy::writeRefusals(const std::string &section, const std::vector<std::string> &rights)
{
    size_t n = 0;
    for (const std::string &right : rights)
        m_store.update(section, kOdmowa + std::to_string(++n), right);
    // Keys beyond the new list are emptied: an empty refusal refuses nothing.
    for (const std::string &key : m_store.keys(section))
        if (isRefusalKey(key) && !m_store.get(section, key).empty()) {
            bool kept = false;
            for (size_t i = 1; i <= n; ++i)
                kept = kept || os::sameNameIgnoringCase(key, kOdmowa + std::to_string(i));
            if (!kept)
                m_store.update(section, key, "");
        }
}

void Uzytkownicy::odmow(std::string_view nazwa, std::string_view prawo)
{
    const std::string name = section(nazwa).value_or(text::trim(nazwa));
    std::vector<std::string> rights = refusals(name);
    const std::string right = text::trim(prawo);
    for (const std::string &held : rights)
        if (held == right)
            return;
    rights.push_back(right);
    writeRefusals(name, rights);
}

void Uzytkownicy::zezwol(std::string_view nazwa, std::string_view prawo)
{
    const auto name = section(nazwa);
    if (!name)
        return;
    std::vector<std::string> rights = refusals(*name);
    std::erase(rights, text::trim(prawo));
    writeRefusals(*name, rights);
}

Status Uzytkownicy::zapisz()
{
    return m_store.save();
}

} // namespace zv
