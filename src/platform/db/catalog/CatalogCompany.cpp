// Company master data: the company record, owners and partners, persons
// authorised to issue invoices, accounting years and VAT-rate sets.
#include "platform/db/catalog/CatalogBuild.h"
#include "platform/db/catalog/CatalogParts.h"
#include "platform/figures/TaxFigures.h"

#include <algorithm>

namespace zv::catalog_parts {

using namespace catalog_build;

namespace {

// Address block shared by the company and its owners.
void addAddress(FieldList &f)
{
    add(f, {C("KRAJ", 30), C("WOJEWODZTW", 30), C("POWIAT", 30), C("GMINA", 30), C("ULICA", 50),
            C("NRDOMU", 7), C("NRLOKALU", 7), C("MIEJSCOWOS", 30), C("KOD", 10), C("POCZTA", 30)});
}

TableDef firma()
{
    TableDef t;
    t.name = "FIRMA";
    t.about = "The company record of one accounting year (one record).";
    t.kind = TableKind::PerYear;
    t.sql = true;
    FieldList &f = t.fields;
    add(f,
        {N("ROK", 4), C("NAZWASKR", 40), C("NAZWAPELNA", 200), C("NIP", 20), C("NIP_KOD", 2), C("REGON", 14),
         C("EORI", 17), C("FORMA_PRAW", 1), C("RODZ_PODM", 1), C("URZADSKARB", 60), C("STATUS_POD", 1),
         C("KRS", 10), C("BDO", 30), C("ZEZWOLENIE", 30), C("RODZAJ_DZ", 50), D("DATA_R_DZ")});
    addAddress(f);
    add(f, {C("ILN", 13), C("ENDPOINT", 50), C("TELEFON", 60), C("EMAIL", 60), C("EMAIL_US", 60),
            C("MIEJSCE_DZ", 100), C("ODDZIAL", 100), C("ADRES_KOR", 200), C("KONTO", 52), C("WALUTA", 3),
            C("KONTO_VAT", 52), C("MIKRO_R", 32)});
    // Taxation form.
    add(f, {L("RYCZALT"), L("KARTA_POD"), L("BEZ_F_OPD"), L("PNS2022"), L("RYCZALT_N"), L("KAS_PIT")});
    addNumbered(f, "RYCZ_KW", 1, 4, L(""));
    // VAT.
    add(f, {L("WVAT"), C("WVAT12", 12), L("REJ_NVAT"), L("SME")});
    addNumbered(f, "VAT_KW", 1, 4, L(""));
    addNumbered(f, "VAT_UE_KW", 1, 4, L(""));
    add(f, {C("M_KAS", 12), C("M_KASR", 12), L("M_KASS"), N("PODZWO_T", 1), C("PODZWO_F", 254),
            C("VAT7IMIE", 25), C("VAT7NAZ", 25), C("VAT7TEL", 16), C("SP_ZWOL", 1), C("WSP_SPVPPS", 1),
            percent("WSP_SPVAT"), percent("WSP_SPVATA")});
    // Suspension, invoicing and warehouse settings.
    add(f, {C("ZAWIESZONA", 12), C("FORMAT_FA", 24), N("TYP_NUMER", 1), C("OSOBA_FAKT", 101),
            N("CENA_IMPP", 1)});
    t.indexes = {{"ROK", "STR(ROK,4)"}};
    return t;
}

TableDef wspolnik()
{
    TableDef t;
    t.name = "WSPOLNIK";
    t.about = "Owners and partners of the company in one accounting year, one record per person (PESEL).";
    t.kind = TableKind::PerYear;
    t.sql = true;
    FieldList &f = t.fields;
    // Personal data.
    add(f, {C("URZADSKARB", 60), C("NAZWISKO", 30), C("IMIE", 30), D("DATAURODZE"), C("NIP", 20),
            C("NIP_KOD", 2)});
    addAddress(f);
    add(f, {C("MIKRO_R", 32), C("BANK", 50), C("KONTO", 52), C("PESEL", 11), C("DOWOD", 9)});
    // Share history: the share on the 1st of each month and the changes inside it ("dd=share;...").
    addMonthly(f, "UDZIAL", share(""));
    addMonthly(f, "ZMIANA", C("", 100));
    // ZUS and health insurance; the two memos hold XML.
    add(f, {C("KOD_T_UB", 6), C("WSP_PESEL", 11), C("NRS", 32), L("SKLADKI"), L("PKPIR"), L("FP_PIT"),
            L("PKPIR_Z"), L("ZDRO_PIT"), L("DRA_NPPZR"), amount("DRA_PPR"), C("WAKACJEZUS", 12),
            C("WAKACJE_CH", 12), M("ZUS_WSP"), M("OKR_ZWOL")});
    // Income tax.
    add(f, {N("PIT5L", 1), N("POD_OKRES", 1), amount("ZAL_UPR"), L("PNS2022"), L("ULGA"), L("N_ULGA_KS"),
            L("ULGA_POW"), L("ULGA_R4P"), L("ULGA_PEME"), L("INWENT12"), L("POD_LIN"), amount("STRATA_LU")});
    addMonthly(f, "C19", amount(""));
    addMonthly(f, "C20", amount(""));
    add(f, {N("LIMIT_N", 7), L("BEZ_2_LIM"), L("EP_MIES")});
    // Two other business activities.
    for (const char *d : {"D1", "D2"}) {
        const std::string p = d;
        add(f, {C(p + "NIP", 20), C(p + "REGON", 14), C(p + "NAZWA", 200), C(p + "MIEJSCE", 60),
                C(p + "FORMA", 7)});
        addMonthly(f, p + "UDZ", share(""));
        addMonthly(f, p + "PRZ", amount(""));
        addMonthly(f, p + "KOS", amount(""));
        addMonthly(f, p + "ZUS", amount(""));
        addMonthly(f, p + "ZD", amount(""));
    }
    // Rental: the income-tax section and the rental register.
    add(f, {L("NAPRYW"), C("NANIP", 60), C("NAMIEJSCE", 60)});
    addMonthly(f, "NAUDZ", share(""));
    addMonthly(f, "NAPRZ", amount(""));
    addMonthly(f, "NAKOS", amount(""));
    add(f, {C("NANIPE", 60), C("NAMIEJSCEE", 60)});
    addMonthly(f, "NAUDZ", share(""), "E");
    // Data for the ZUS payer.
    add(f, {C("Z_NAZWASKR", 31), C("Z_NIP", 15), C("Z_REGON", 14), C("Z_PESEL", 11), N("Z_RDOK", 1),
            C("Z_DOKUMENT", 9), C("Z_NAZWISKO", 31), C("Z_IMIE", 22), D("Z_DATAUR")});
    t.indexes = {{"PESEL", "PESEL"}, {"NAZWISKO", "UPPER(NAZWISKO)+UPPER(IMIE)"}};
    return t;
}

TableDef osobyf()
{
    TableDef t;
    t.name = "OSOBYF";
    t.about = "Persons authorised to issue the company's invoices.";
    t.kind = TableKind::Single;
    t.sql = true;
    t.fields = {C("NAZWISKO", 50), C("IMIE", 50)};
    t.indexes = {{"NAZWISKO", "UPPER(NAZWISKO)+UPPER(IMIE)"}};
    return t;
}

// Built-in rows of the years: the income-tax scale of each year's end and
// the default flat-rate register layout, both from platform/figures. The
// register has nine rate columns: the layout takes the year's published
// rates from the highest (from 2022 ten were published: the lowest, 2 %,
// gets a column when the user gives it one in the layout editor), then one
// column summing all of them. A row names the rate of a number before the
// sum of the same number.
constexpr std::size_t kRateColumns = 9;
std::vector<DataRow> rokRows()
{
    std::vector<DataRow> rows;
    for (int year = figures::kFirstTaxYear; year <= figures::kLastTaxYear; ++year) {
        const figures::TaxScale &scale = *figures::yearEndScale(year)->scale;
        DataRow row{{"ROK_KS", std::to_string(year)},   {"PROG_POD1", scale.threshold},
                    {"STAWKA1", scale.lowerRate},       {"STAWKA2", scale.upperRate},
                    {"ULGA_POD", scale.reducingAmount}, {"ILOSC_PR", "2"}};
        const std::vector<const char *> rates = figures::flatRates(year);
        const std::size_t columns = std::min(rates.size(), kRateColumns);
        for (std::size_t k = 1; k <= columns; ++k)
            row.push_back({"STAWKAR" + std::to_string(k), rates[k - 1]});
        const std::string count = std::to_string(columns);
        row.push_back({"SUMAR" + count, count});
        rows.push_back(std::move(row));
    }
    return rows;
}

TableDef rok()
{
    TableDef t;
    t.name = "ROK";
    t.about =
        "Accounting years, one record per year: the income-tax scale and the flat-rate register layout.";
    t.kind = TableKind::Single;
    t.sql = true;
    FieldList &f = t.fields;
    f.push_back(N("ROK_KS", 4));
    addNumbered(f, "PROG_POD", 1, 3, amount(""));
    addNumbered(f, "STAWKA", 1, 4, percent(""));
    addNumbered(f, "PROG_RUP", 1, 4, amount(""));
    add(f, {amount("ULGA_POD"), N("ILOSC_PR", 2)});
    // Rate k in percent (0: not in use) and the count of rate columns summed after rate k.
    addNumbered(f, "STAWKAR", 1, 9, N("", 4, 1));
    addNumbered(f, "SUMAR", 1, 9, N("", 2));
    t.indexes = {{"ROK_KS", "STR(ROK_KS,4)"}};
    t.rows = rokRows();
    return t;
}

TableDef stvat()
{
    TableDef t;
    t.name = "STVAT";
    t.about = "Dated VAT-rate sets, one record per start date (always the 1st of a month).";
    t.kind = TableKind::Single;
    t.sql = true;
    FieldList &f = t.fields;
    add(f,
        {D("DATA"), N("PTU_A", 5, 2), N("PTU_B", 5, 2), N("PTU_C", 5, 2), N("PTU_D", 5, 2), N("PTU_E", 5, 2),
         L("OKRES_P"), C("PTU_A_N", 10), C("PTU_B_N", 10), C("PTU_C_N", 10), C("PTU_D_N", 10), N("ID", 10)});
    t.indexes = {{"DATA", "DTOS(DATA)"}};
    return t;
}

} // namespace

void addCompanyTables(std::vector<TableDef> &tables)
{
    tables.push_back(firma());
    tables.push_back(wspolnik());
    tables.push_back(osobyf());
    tables.push_back(rok());
    tables.push_back(stvat());
}

} // namespace zv::catalog_parts
