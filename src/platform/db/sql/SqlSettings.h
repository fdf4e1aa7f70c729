// The program server's settings file in the program folder,
// "SerwerProgramu.ini", with the connection to the SQL server:
//
//   [SQL]
//   Wlaczony=tak        the program keeps the flagged tables on the server
//   Serwer=db.biuro     host name, address, or the folder of the server's socket
//   Port=5432
//   Baza=zv             database
//   Uzytkownik=zv
//   Haslo=zvs1:...      the password, stored protected (ProtectedSecret.h)
//                       under the key file kSqlPasswordKeyFile beside this
//                       file, which every user account of the program folder
//                       that may read it shares; a password written here in
//                       clear is protected at the next start
//   Firma=0             this company's FIRMA_ID among the companies of the database
//   Tabele=FIRMA;ROK    written by the program: the tables moved to the server
//   [SerwerProgramu]
//   SQL=tak             the program server of this computer works with the
//                       SQL server: the single-user edition does not start
//
// "tak" is yes; anything else (or a missing key) is no.
#pragma once

#include "platform/os/Status.h"

#include <string>
#include <vector>

namespace zv {

struct SqlSettings {
    bool enabled = false;       // [SQL] Wlaczony
    bool programServer = false; // [SerwerProgramu] SQL
    std::string host;
    std::string port;
    std::string database;
    std::string user;
    std::string password; // in clear, in memory only
    // Why the stored password could not be read back (another user's key,
    // an altered text); empty when it could.
    std::string passwordProblem;
    // Why a password found in clear could not be written back protected
    // (it stays in clear in the file); empty when it could, or was not.
    std::string protectionProblem;
    int company = 0;
    std::vector<std::string> tables; // upper-case catalogue names
};

inline constexpr const char *kSqlSettingsFile = "SerwerProgramu.ini";
inline constexpr const char *kSqlPasswordKeyFile = "SerwerProgramu.key";

// The file's path in a program folder (found without regard to letter case).
std::string sqlSettingsPath(const std::string &programFolder);
// The key file that protects the password of the settings file at `settingsPath`.
std::string sqlPasswordKeyPath(const std::string &settingsPath);

// Reads the settings; a missing file gives the defaults (nothing enabled).
// A password found in clear is written back in its protected form.
Result<SqlSettings> loadSqlSettings(const std::string &path);

// Writes every setting, the password protected; the rest of the file stays.
Status saveSqlSettings(const std::string &path, const SqlSettings &settings);

// Writes only the list of tables moved to the server.
Status saveSqlTables(const std::string &path, const std::vector<std::string> &tables);

} // namespace zv
