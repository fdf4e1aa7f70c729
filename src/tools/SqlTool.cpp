// zv-sql: the office administrator's tool for the SQL server of the network
// edition. `przenies` moves the company's tables from the share's table
// files to the server once (platform/db/sql/MoveToServer.h); the connection
// is the settings file beside the tool, SerwerProgramu.ini.
#include "platform/db/sql/MoveToServer.h"
#include "platform/db/sql/SqlSettings.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "tools/AdministratorTool.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char *kUsage =
    "Użycie: zv-sql UDZIAŁ przenies [PLIK_USTAWIEŃ ...]\n"
    "  przenosi tabele firmy z katalogu UDZIAŁ/Dane na serwer SQL z pliku SerwerProgramu.ini\n"
    "  leżącego obok programu i zapisuje ich listę w tym pliku oraz w podanych plikach\n"
    "  ustawień innych stanowisk; tylko gdy żadne stanowisko nie pracuje z danymi firmy\n";

constexpr zv::tools::AdministratorTool kTool{"zv-sql", kUsage};

int fail(const std::string &message)
{
    return kTool.fail(message);
}

int move(const std::string &share, const std::vector<std::string> &otherSettings)
{
    zv::Result<std::string> self = zv::os::executablePath();
    if (!self)
        return fail(self.status().message());
    zv::MoveToServer what;
    what.dataRoot = zv::os::joinPath(share, "Dane");
    what.settingsPath = zv::sqlSettingsPath(zv::os::parentPath(*self));
    what.otherSettings = otherSettings;
    zv::Result<std::vector<std::string>> moved = zv::moveTablesToServer(what);
    if (!moved)
        return fail(moved.status().message());
    if (moved->empty()) {
        std::cout << "Wszystkie tabele są już na serwerze SQL.\n";
        return 0;
    }
    std::cout << "Przeniesiono na serwer SQL tabele:";
    for (const std::string &name : *moved)
        std::cout << " " << name;
    std::cout << "\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return kTool.run(argc, argv, 2, [](const std::vector<std::string> &args) {
        if (args[1] != "przenies")
            return kTool.refuseArguments();
        return move(args[0], std::vector<std::string>(args.begin() + 2, args.end()));
    });
}
