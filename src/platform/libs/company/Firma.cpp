#include "platform/libs/company/Firma.h"

#include "platform/db/SekcjaSieciowa.h"
#include "platform/db/Table.h"
#include "platform/db/TableWalk.h"
#include "platform/db/catalog/YearTable.h"
#include "platform/libs/core/Network.h"
#include "platform/libs/core/OknoGlowne.h"
#include "platform/libs/core/fields/Identifiers.h"
#include "platform/libs/settings/OptionsFile.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Messages.h"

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

bool logicalOf(const Value &v)
{
    return v.isLogical() && v.asLogical();
}

// Sets a mirror variable the start-up declared for the modules.
void mirror(Globals &g, std::string_view name, const Value &value)
{
    if (g.exists(name))
        g.set(name, value);
}

Array quarterFlags(const Firma &firma, const std::string &prefix)
{
    Array flags;
    for (int q = 1; q <= 4; ++q)
        flags.push_back(Value(logicalOf(firma.field(prefix + std::to_string(q)))));
    return flags;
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
            .method("UaktualnijWVAT", &Firma::UaktualnijWVAT)
            .property("pkpir", [](const Firma &f) { return Value(f.pkpir()); })
            .property("ryczalt", [](const Firma &f) { return Value(f.ryczalt()); })
            .property("kartaPodatkowa", [](const Firma &f) { return Value(f.kartaPodatkowa()); })
            .property("ewidencjaPrzychoduNaPotrzebyNajmuPrywatnego",
                      [](const Firma &f) { return Value(f.ewidencjaPrzychoduNaPotrzebyNajmuPrywatnego()); })
            .property("powrotNaPKPiR", [](const Firma &f) { return Value(f.powrotNaPKPiR()); })
            .member("PIT5", &Firma::PIT5)
            .member("PIT5L", &Firma::PIT5L)
            .member("powrotNaSkale", &Firma::powrotNaSkale)
            .property("nazwaSkrocona", [](const Firma &f) { return Value(f.nazwaSkrocona()); })
            .property("urzadSkarbowy", [](const Firma &f) { return Value(f.urzadSkarbowy()); })
            .property("mikrorachunek", [](const Firma &f) { return Value(f.mikrorachunek()); })
            .property("gospodarkaMagazynowa",
                      [](const Firma &f) { return f.field("ROK").isNil() ? Value() : Value(true); })
            .property("MetodaKasowa", [](const Firma &f) { return Value(f.text("M_KAS")); })
            .property("MetodaKasowaNaPodstawieRozrachunkow",
                      [](const Firma &f) { return Value(f.text("M_KASR")); })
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

bool Firma::logical(std::string_view column) const
{
    return logicalOf(field(column));
}

void Firma::UaktualnijWVAT()
{
    if (globals().exists("WVat"))
        set("WVAT", Value(logicalOf(globals().get("WVat"))));
}

bool Firma::pkpir() const
{
    return !field("ROK").isNil() && !ryczalt() && !kartaPodatkowa() && !logical("BEZ_F_OPD");
}

std::string Firma::nazwaSkrocona() const
{
    return text("NAZWASKR");
}

std::string Firma::urzadSkarbowy() const
{
    return text("URZADSKARB");
}

std::string Firma::mikrorachunek() const
{
    const std::string stored = text::trim(text("MIKRO_R"));
    return stored.empty() ? ident::microAccountFromNip(text::trim(text("NIP"))) : stored;
}

Status Firma::wczytaj(const std::string &dataRoot, int year)
{
    clearFields();
    IloscWspolnikow = 0;
    IloscOsobFizycznych = 0;
    PIT5 = PIT5L = powrotNaSkale = false;
    auto company = openYearTable("FIRMA", dataRoot, year);
    if (!company.failure)
        return company.failure;
    if (company) {
        if (Status s = company->goTop(); !s)
            return s;
        if (!company->eof()) {
            for (int i = 0; i < company->fieldCount(); ++i)
                set(company->fields()[static_cast<std::size_t>(i)].name, company->get(i));
        }
    }
    Status owners = readOwners(dataRoot, year);
    if (IloscWspolnikow == 0)
        PIT5 = true;
    powrotNaSkale = powrotNaSkale && year == 2022 && pkpir();
    return owners;
}

Status Firma::readOwners(const std::string &dataRoot, int year)
{
    auto table = openYearTable("WSPOLNIK", dataRoot, year);
    if (!table)
        return table.failure;
    const int pesel = table->fieldIndex("PESEL");
    const int form = table->fieldIndex("PIT5L");
    const int backToScale = table->fieldIndex("PNS2022");
    return walkTable(*table.table, [&] {
        ++IloscWspolnikow;
        if (pesel >= 0 && !text::isBlank(table->getText(pesel)))
            ++IloscOsobFizycznych;
        const Value code = form >= 0 ? table->get(form) : Value();
        const long settlement = code.isNumber() ? static_cast<long>(code.asNumber().toInteger()) : 0;
        PIT5 = PIT5 || settlement != 2;
        PIT5L = PIT5L || settlement != 1;
        if (backToScale >= 0 && logicalOf(table->get(backToScale)) && settlement != 1)
            powrotNaSkale = true;
    });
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
    if (Status read = firma->wczytaj(root, year); !read)
        NIEPOWODZENIE("Nie można wczytać danych firmy: " + read.message());
    // Other workstations see that this one works in the year (a removal of
    // the year is refused meanwhile). Without the lock the user is told:
    // the start stops before it gets here (holdWorkingYear).
    if (Status held = RokWPracy::pracuj(year); RokWPracy::stopsTheWork(held, SIEC().wersjaSieciowa))
        NIEPOWODZENIE(RokWPracy::whyRefused(year, held));
    auto settings = g.objectAs<UstawieniaFirmy>("oUstawieniaFirmy");
    if (!settings) {
        settings = std::make_shared<UstawieniaFirmy>();
        g.set("oUstawieniaFirmy", settings);
    }
    (void)settings->wczytaj(root);

    // The mirrors of the company for the module libraries.
    mirror(g, "Firma", text::trim(firma->text("NAZWASKR")));
    mirror(g, "FirmaPelna", text::trim(firma->text("NAZWAPELNA")));
    mirror(g, "RodzajDzialalnosci", text::trim(firma->text("RODZAJ_DZ")));
    mirror(g, "Ryczalt", firma->ryczalt());
    // A year without a company record keeps the defaults: a VAT payer.
    const Value wvat = firma->field("WVAT");
    mirror(g, "WVat", wvat.isLogical() ? wvat.asLogical() : true);
    Array months;
    for (long m = 1; m <= 12; ++m)
        months.push_back(Value(firma->czyWVat(m)));
    mirror(g, "aWVat", firma->field("ROK").isNil() ? Array{} : months);
    mirror(g, "RejestryNVat", logicalOf(firma->field("REJ_NVAT")));
    mirror(g, "Vat_Kw", quarterFlags(*firma, "VAT_KW"));
    mirror(g, "Vat_UE_Kw", quarterFlags(*firma, "VAT_UE_KW"));
    mirror(g, "Ryczalt_KW", quarterFlags(*firma, "RYCZ_KW"));
    // The main window's title and context labels follow the company.
    powiadomOknoGlowne("Aktualizuj");
}

} // namespace zv
