// The program's named settings stores ("Ustawienia", "Pasek Narzedzi", ...).
//
// A store named N lives in the settings folder of the core folder:
//   KatalogCore + "Ustawienia/" + N + ".ini"
// (the global variable KatalogCore, "<program folder>/Core/ZV/" normally and
// the office program's "Core/Biuro/" while its settings are read). The file
// name is found without regard to letter case. See SettingsStore.h for the
// file format. The flag is kept for the callers; both values name the same
// file.
#pragma once

#include "platform/services/SettingsStore.h"

#include <string>
#include <string_view>
#include <vector>

namespace zv {

class USTAWIENIA {
public:
    // The store's file path.
    static std::string plik(std::string_view cName, bool lFlag = true);
    // The store, read now. Each call reads the file again.
    static SettingsStore ini(std::string_view cName, bool lFlag = true);

    // The same with the core folder given, for callers that have it.
    static std::string storePath(std::string_view coreFolder, std::string_view name);
};

// What keeps the program's settings stores from being read: one line for
// each store of the settings folder that cannot be read or holds no text
// (it is not saved over), or is empty (its settings are gone), and one for
// a settings folder that cannot be listed; none when all are whole.
std::vector<std::string> unreadableSettingsStores();

} // namespace zv
