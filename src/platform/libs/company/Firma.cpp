#include "platform/libs/company/Firma.h"

#include "platform/db/Table.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/libs/settings/OptionsFile.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"

namespace zv {
namespace {

constexpr const char *kSettingsSection = "Ustawienia";

std::string settingsPath(const std::string &dataRoot)
{
    std::string path = dataRoot;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + UstawieniaFirmy::kFileName;
}

// The table of the working year, or null when it has no file yet.
std::unique_ptr<Table> openYearTable(std::string_view name, const std::string &dataRoot, int year)
{
    const TableDef *def = findTable(name);
    if (!def || dataRoot.empty())
        return nullptr;
    const std::string base = tableBasePath(dataRoot, *def, year).string();
    if (!os::fileExists(base + ".dbf"))
        return nullptr;
    OpenOptions options;
    options.readOnly = true;
    auto table = Table::open(base, options);
    return table ? std::move(*table) : nullptr;
}

void fillCompany(Firma &firma, const std::string &dataRoot, int year)
{
    firma.clearFields();
    firma.IloscWspolnikow = 0;
    firma.IloscOsobFizycznych = 0;
    if (auto table = openYearTable("FIRMA", dataRoot, year);
        table && table->goTop().isOk() && !table->eof()) {
        for (int i = 0; i < table->fieldCount(); ++i)
            firma.set(table->fields()[static_cast<std::size_t>(i)].name, table->get(i));
    }
    if (auto table = openYearTable("WSPOLNIK", dataRoot, year); table && table->goTop().isOk()) {
        const int pesel = table->fieldIndex("PESEL");
        for (; !table->eof(); (void)table->skip()) {
            ++firma.IloscWspolnikow;
            if (pesel >= 0 && !text::isBlank(table->getText(pesel)))
                ++firma.IloscOsobFizycznych;
        }
    }
}

} // namespace

const ClassInfo &Firma::info()
{
    static const ClassInfo k =
        ClassBuilder<Firma>("Firma")
            .member("IloscWspolnikow", &Firma::IloscWspolnikow)
            .member("IloscOsobFizycznych", &Firma::IloscOsobFizycznych)
            .property("formaPrawna", [](const Firma &f) { return Value(f.formaPrawna()); })
            .method("czyWVat", &Firma::czyWVat)
            .build();
    return k;
}

std::string Firma::formaPrawna() const
{
    return text::trim(text("FORMA_PRAW"));
}

bool Firma::czyWVat(long miesiac) const
{
    const std::string mask = text("WVAT12");
    if (miesiac >= 1 && miesiac <= 12 && static_cast<long>(text::length(mask)) >= miesiac) {
        const std::string mark = text::upper(text::substr(mask, miesiac, 1));
        if (mark == "T")
            return true;
        if (mark == "N")
            return false;
    }
    const Value wvat = get("WVAT");
    return wvat.isLogical() && wvat.asLogical();
}

const ClassInfo &UstawieniaFirmy::info()
{
    static const ClassInfo k = ClassBuilder<UstawieniaFirmy>("UstawieniaFirmy").build();
    return k;
}

Status UstawieniaFirmy::wczytaj(const std::string &dataRoot)
{
    clearFields();
    OptionsFile file;
    Status status = file.load(settingsPath(dataRoot));
    if (!status)
        return status.kind() == Status::Kind::NotFound ? Status::ok() : status;
    for (const auto &[key, value] : file.section(kSettingsSection))
        set(key, value);
    return Status::ok();
}

Status UstawieniaFirmy::zapisz(const std::string &dataRoot) const
{
    OptionsFile file;
    Status status = file.load(settingsPath(dataRoot));
    if (!status && status.kind() != Status::Kind::NotFound)
        return status;
    for (const auto &[key, value] : fields()) {
        if (value.isText())
            file.set(kSettingsSection, key, value.asText());
        else if (!value.isNil())
            file.set(kSettingsSection, key, value.describe());
    }
    return file.save(settingsPath(dataRoot));
}

void WYBIERZTAFIRME()
{
    Globals &g = globals();
    const std::string root = g.text("KatalogKorzenia");
    const int year = static_cast<int>(g.integer("RokKsiegowy"));
    auto firma = g.objectAs<Firma>("oFirma");
    if (!firma) {
        firma = std::make_shared<Firma>();
        g.set("oFirma", firma);
    }
    fillCompany(*firma, root, year);
    auto settings = g.objectAs<UstawieniaFirmy>("oUstawieniaFirmy");
    if (!settings) {
        settings = std::make_shared<UstawieniaFirmy>();
        g.set("oUstawieniaFirmy", settings);
    }
    (void)settings->wczytaj(root);

    // The mirrors of the company for the module libraries.
    if (g.exists("Firma"))
        g.set("Firma", text::trim(firma->text("NAZWASKR")));
    if (g.exists("FirmaPelna"))
        g.set("FirmaPelna", text::trim(firma->text("NAZWAPELNA")));
    if (g.exists("RodzajDzialalnosci"))
        g.set("RodzajDzialalnosci", text::trim(firma->text("RODZAJ_DZ")));
}

} // namespace zv
