#include "platform/db/sql/SqlSettings.h"

#include "platform/os/Path.h"
#include "platform/services/ProtectedSecret.h"
#include "platform/services/SettingsStore.h"

#include <cctype>
#include <cstdlib>

namespace zv {

namespace {

constexpr const char *kSection = "SQL";
constexpr const char *kServerSection = "SerwerProgramu";

std::string yes(bool on)
{
    return on ? "tak" : "nie";
}

std::vector<std::string> splitTables(const std::string &text)
{
    std::vector<std::string> out;
    std::string name;
    auto flush = [&] {
        if (!name.empty())
            out.push_back(name);
        name.clear();
    };
    for (char c : text) {
        if (c == ';' || c == ',' || c == ' ')
            flush();
        else
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    flush();
    return out;
}

std::string joinTables(const std::vector<std::string> &tables)
{
    std::string out;
    for (const std::string &t : tables)
        out += (out.empty() ? "" : ";") + t;
    return out;
}

} // namespace

std::string sqlSettingsPath(const std::string &programFolder)
{
    return os::resolvePath(os::joinPath(programFolder, kSqlSettingsFile));
}

Result<SqlSettings> loadSqlSettings(const std::string &path)
{
    SettingsStore store = SettingsStore::open(path);
    if (!store.loadStatus())
        return store.loadStatus();
    SqlSettings s;
    s.enabled = store.isYes(kSection, "Wlaczony");
    s.programServer = store.isYes(kServerSection, "SQL");
    s.host = store.get(kSection, "Serwer");
    s.port = store.get(kSection, "Port");
    s.database = store.get(kSection, "Baza");
    s.user = store.get(kSection, "Uzytkownik");
    s.company = std::atoi(store.get(kSection, "Firma").c_str());
    s.tables = splitTables(store.get(kSection, "Tabele"));

    const std::string stored = store.get(kSection, "Haslo");
    const std::string key = sqlPasswordKeyPath(path);
    bool protectAgain = !isProtectedSecret(stored);
    if (!protectAgain) {
        auto revealed = revealSecretWithKeyFile(stored, key);
        // Protected before under the key of the account that wrote it: read
        // with that account's key, it is kept under the program folder's.
        auto ownKey = revealed ? revealed : revealSecret(stored);
        if (ownKey) {
            s.password = *ownKey;
            protectAgain = !revealed;
        } else {
            s.passwordProblem = revealed.status().message();
        }
    } else {
        // Written by hand in clear: used, and kept from now on only protected.
        s.password = stored;
    }
    if (protectAgain && !s.password.empty()) {
        if (auto protectedForm = protectSecretWithKeyFile(s.password, key)) {
            store.update(kSection, "Haslo", *protectedForm);
            if (Status saved = store.save(); !saved)
                s.protectionProblem = saved.message();
        } else {
            s.protectionProblem = protectedForm.status().message();
        }
    }
    return s;
}

std::string sqlPasswordKeyPath(const std::string &settingsPath)
{
    return os::joinPath(os::parentPath(settingsPath), kSqlPasswordKeyFile);
}

Status saveSqlSettings(const std::string &path, const SqlSettings &settings)
{
    auto protectedForm = protectSecretWithKeyFile(settings.password, sqlPasswordKeyPath(path));
    if (!protectedForm)
        return protectedForm.status();
    SettingsStore store = SettingsStore::open(path);
    if (!store.loadStatus())
        return store.loadStatus();
    store.update(kSection, "Wlaczony", yes(settings.enabled));
    store.update(kSection, "Serwer", settings.host);
    store.update(kSection, "Port", settings.port);
    store.update(kSection, "Baza", settings.database);
    store.update(kSection, "Uzytkownik", settings.user);
    store.update(kSection, "Haslo", *protectedForm);
    store.update(kSection, "Firma", std::to_string(settings.company));
    store.update(kSection, "Tabele", joinTables(settings.tables));
    store.update(kServerSection, "SQL", yes(settings.programServer));
    return store.save();
}

Status saveSqlTables(const std::string &path, const std::vector<std::string> &tables)
{
    SettingsStore store = SettingsStore::open(path);
    if (!store.loadStatus())
        return store.loadStatus();
    store.update(kSection, "Tabele", joinTables(tables));
    return store.save();
}

} // namespace zv
