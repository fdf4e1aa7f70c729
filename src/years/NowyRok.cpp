#include "years/NowyRok.h"

#include "platform/db/Table.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/Dictionary.h"
#include "platform/libs/company/Firma.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

#include <filesystem>

namespace zv {
namespace {

namespace fs = std::filesystem;

// The data and memo files a table may have.
constexpr const char *kTableExtensions[] = {".dbf", ".dbt", ".fpt"};

// The year record `year` in ROK, appended when missing.
Status guaranteeYearRecord(const std::string &root, int year)
{
    const TableDef &def = *findTable("ROK");
    const std::string base = tableBasePath(root, def, year).string();
    if (Status s = createTable(base, def); !s)
        return s;
    auto table = Table::open(base);
    if (!table)
        return table.status();
    Table &t = **table;
    const int field = t.fieldIndex("ROK_KS");
    for (Status s = t.goTop(); s && !t.eof(); s = t.skip()) {
        if (t.getNumber(field) == Decimal(year))
            return t.close();
    }
    Status s = t.append();
    if (s)
        s = t.setNumber(field, Decimal(year));
    if (s)
        s = t.unlockRecord();
    Status closed = t.close();
    return s ? closed : s;
}

// Carries the previous year's per-year tables over (when it has data) and
// creates every per-year table still missing empty. True when it carried.
// Only the company table is indispensable: a table the table layer cannot
// create is reported, and the year is made without it.
Result<bool> makeYearTables(const std::string &root, int year)
{
    const fs::path previous = fs::path(root) / std::to_string(year - 1);
    const bool carry = os::folderExists(previous.string());
    std::string notCreated;
    for (const TableDef &def : catalogTables()) {
        if (def.isSingleTable() || def.isTemporaryTable())
            continue;
        const std::string target = tableBasePath(root, def, year).string();
        if (carry) {
            const std::string source = tableBasePath(root, def, year - 1).string();
            for (const char *ext : kTableExtensions) {
                if (os::fileExists(source + ext)) {
                    if (Status s = os::copyFile(source + ext, target + ext); !s)
                        return s;
                }
            }
        }
        if (Status s = createTable(target, def); !s) {
            if (def.name == "FIRMA")
                return s;
            notCreated += "\r\n" + s.message();
        }
    }
    if (!notCreated.empty())
        NIEPOWODZENIE("Nie utworzono tabel roku " + std::to_string(year) + ":" + notCreated);
    return carry;
}

} // namespace

std::function<void(int)> NowyRok::databaseRun;
std::function<std::shared_ptr<Window>(const std::string &, int)> NowyRok::companyEditor;

NowyRok::NowyRok()
{
    const Value *year = globals().find("RokKsiegowy");
    Rok = (year && year->isNumber() ? static_cast<long>(year->asNumber().toInteger()) : today().year()) + 1;
}

const ClassInfo &NowyRok::info()
{
    static const ClassInfo k = ClassBuilder<NowyRok>("NowyRok")
                                   .member("Rok", &NowyRok::Rok)
                                   .method("utworz", &NowyRok::utworz)
                                   .build();
    return k;
}

bool NowyRok::utworz()
{
    Globals &g = globals();
    const std::string root = g.text("KatalogKorzenia");
    const int year = static_cast<int>(Rok);
    const std::string folder = root + std::to_string(year) + "/";

    // An existing year is refused before anything changes: the working year
    // stays where it was.
    if (os::folderExists(folder)) {
        NIEPOWODZENIE("Dane dla roku " + std::to_string(year) + " już istnieją");
        WYBIERZTAFIRME();
        return false;
    }
    g.set("RokKsiegowy", year);
    g.set("MiesiacKsiegowy", 1);
    g.set("KatalogDanych", folder);

    Status made = guaranteeYearRecord(root, year);
    if (made)
        made = os::makeFolders(folder);
    Result<bool> carried = made ? makeYearTables(root, year) : Result<bool>(made);
    if (!carried) {
        NIEPOWODZENIE("Nie można utworzyć danych dla roku " + std::to_string(year) + ": " +
                      carried.status().message());
        return false;
    }
    if (databaseRun)
        databaseRun(year);
    if (auto opcje = g.objectAs<Opcje>("Opcje"))
        (void)opcje->zapisz();
    if (companyEditor) {
        oOkno = *carried ? companyEditor("Poprawianie danych firmy", -2)
                         : companyEditor("Tworzenie nowej firmy", 0);
    }
    return true;
}

} // namespace zv
