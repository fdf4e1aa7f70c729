// What the owner's tax figures and the month's printouts take from the
// year's tables, when a table is there and cannot be opened or read: each
// reading gives the failure, naming the table and the file, and never the
// figures of an empty or partly read table in their place.
#include "PeriodCloseFixture.h"

#include "platform/libs/basics/FunkcjeKsiegowe.h"
#include "platform/libs/ledgers/WpisyKsiegi.h"
#include "platform/libs/ledgers/Wykazy.h"
#include "platform/libs/payroll/ZUSWspolnika.h"
#include "platform/libs/taxforms/FormularzDRA.h"
#include "platform/libs/taxforms/FormularzZaliczki.h"
#include "platform/libs/warehouse/FunkcjeMagazynu.h"
#include "platform/os/FaultInjection.h"

using namespace zv;

namespace {

class UnreadableTablesTest : public test::PeriodCloseTest {
protected:
    void SetUp() override
    {
        PeriodCloseTest::SetUp();
        declarePrintGlobals();
        globals().set("lDrukPDFAutomatyczny", true);
        globals().set("cDrukPDFAutomatyczny", (root / "druki").string());
        std::filesystem::create_directories(root / "druki");
        table("WPISY",
              {{{"NUMER_DOK", Value("FV/1/03")}, {"MIES_KS", Value(3)}, {"SPRZEDAZ", Value(60000)}}});
        table("WSPOLNIK",
              {{{"IMIE", Value("Jan")},
                {"NAZWISKO", Value("Nowak")},
                {"PESEL", Value("80010112345")},
                {"PIT5L", Value(1)},
                {"SKLADKI", Value(true)},
                {"UDZIAL03", Value(100)},
                {"ZUS_WSP", Value("<ZUSWspolnika rok=\"2026\"><Miesiac nr=\"3\" emerytalna=\"1000.00\" "
                                  "funduszPracy=\"50.00\" zdrowotna=\"400.00\"/></ZUSWspolnika>")}}});
        table("ROK", {{{"ROK_KS", Value(2026)}, {"STAWKAR1", Value(17)}}});
        table("DW",
              {{{"NUMER", Value("DW/1")}, {"DATA", Value(Date::fromYmd(2026, 3, 5))}, {"KWOTA", Value(10)}}});
        table("OBROTYT", {{{"ROK", Value(2026)},
                           {"SYMBOL", Value("PZ ")},
                           {"MIESIAC", Value(3)},
                           {"NUMER", Value(1)},
                           {"MAGAZYN", Value("M1")},
                           {"INDEX", Value("T1")},
                           {"ILOSC", Value(2)},
                           {"CENA", Value(5)}}});
    }

    // The table's file of that extension, as it lies in the data root.
    std::filesystem::path file(const char *name, const char *ext) const
    {
        return tableBasePath(root / "Dane", *XDLTABLE(name), 2026).string() + ext;
    }

    // Where a table's records begin: a read from there on fails, the
    // header (and so the opening) does not.
    static std::uint64_t firstRecord(const std::filesystem::path &dbf)
    {
        std::ifstream in(dbf, std::ios::binary);
        unsigned char header[12] = {};
        in.read(reinterpret_cast<char *>(header), sizeof header);
        return std::uint64_t(header[8] | (header[9] << 8));
    }
};

TEST_F(UnreadableTablesTest, EveryReadingOfATableThatCannotBeReadIsItsFailure)
{
    const KluczDokumentu pz{2026, "PZ ", 3, 1};
    const struct {
        const char *what;
        const char *table;
        const char *ext; // the file made unreadable
        bool named;      // the failure begins with "tabela NAME: "
        std::function<Status()> read;
    } cases[] = {
        {"entries of the month", "WPISY", ".dbf", true, [] { return wpisyMiesiaca(3).status(); }},
        {"sums of the months", "WPISY", ".dbf", true, [] { return sumyMiesiecyKsiegi().status(); }},
        {"counts of the months", "WPISY", ".dbf", true, [] { return liczbyWpisowMiesiecy().status(); }},
        {"the book's printout", "WPISY", ".dbf", true,
         [] { return drukujWykaz(RodzajWykazu::Ksiazka, 2026, 3).status(); }},
        {"the book's sums printed", "WPISY", ".dbf", true,
         [] { return drukujWykaz(RodzajWykazu::KsiazkaSumy, 2026, 3).status(); }},
        {"the VAT register printed", "WPISY", ".dbf", true,
         [] { return drukujWykaz(RodzajWykazu::EwidencjaUproszczona, 2026, 3).status(); }},
        {"the book's documents printed", "WPISY", ".dbf", true,
         [] { return drukujZalacznikiKsiazki(2026, 3).status(); }},
        {"the owner's PIT-5 from the book", "WPISY", ".dbf", true,
         [] { return FormularzZaliczki(FormularzZaliczki::Rodzaj::Skala, 2026).przeczytaj(3, 1); }},
        {"the owner's PIT-5 from his record", "WSPOLNIK", ".dbf", true,
         [] { return FormularzZaliczki(FormularzZaliczki::Rodzaj::Skala, 2026).przeczytaj(3, 1); }},
        {"the owner's PIT-5 from his contribution table", "WSPOLNIK", ".dbt", true,
         [] { return FormularzZaliczki(FormularzZaliczki::Rodzaj::Skala, 2026).przeczytaj(3, 1); }},
        {"the owner's DRA", "WSPOLNIK", ".dbf", true, [] { return FormularzDRA(2026).przeczytaj(3, 1); }},
        {"the owner's DRA from his contribution table", "WSPOLNIK", ".dbt", true,
         [] { return FormularzDRA(2026).przeczytaj(3, 1); }},
        {"the year's flat rates", "ROK", ".dbf", true, [] { return stawkiRyczaltu(2026).status(); }},
        {"the internal vouchers printed", "DW", ".dbf", true,
         [] { return DRUKUJDOWODWEWNETRZNY({1}).status(); }},
        {"the year's revenue", "WPISY", ".dbf", false, [] { return przychodRoku(2026).status(); }},
        {"the contributions deducted", "WSPOLNIK", ".dbf", false,
         [] { return ZUSWSPOLNIKA::skladkiSpoleczneOdliczoneWRoku("80010112345", 2026).status(); }},
        {"the contributions deducted, from the table", "WSPOLNIK", ".dbt", false,
         [] { return ZUSWSPOLNIKA::skladkiSpoleczneOdliczoneWRoku("80010112345", 2026).status(); }},
        {"a warehouse document's value", "OBROTYT", ".dbf", false,
         [pz] { return FunkcjeMagazynu::wartoscDokumentuNettoIBrutto(pz, false).status(); }},
        {"an item's stock", "OBROTYT", ".dbf", false,
         [] { return RaportObrotowSkrocony("M1", "T1").stan().status(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.read().isOk()) << "read whole: " << c.read().message();
        const std::filesystem::path damaged = file(c.table, c.ext);
        ASSERT_TRUE(std::filesystem::exists(damaged)) << damaged;
        const std::string name = damaged.filename().string();
        const bool memo = std::string(c.ext) != ".dbf";
        for (const bool opening : {true, false}) {
            if (opening && memo)
                continue; // a memo file opens with its table
            SCOPED_TRACE(opening ? "the open refused" : "the records unreadable");
            if (opening)
                os::failOpensOf(name);
            else
                os::failReadsOf(name, memo ? 512 : firstRecord(damaged));
            const Status read = c.read();
            os::clearFaults();
            EXPECT_FALSE(read.isOk());
            if (c.named) {
                EXPECT_TRUE(read.message().starts_with("tabela " + std::string(c.table) + ": "))
                    << read.message();
            }
            EXPECT_NE(read.message().find(name), std::string::npos) << read.message();
            EXPECT_EQ(tablePool().openCount(), 0) << read.message();
        }
    }
}

// A year that has no such table holds no records: no failure, nothing read.
TEST_F(UnreadableTablesTest, ATableThatIsNotThereIsEmpty)
{
    for (const char *name : {"WPISY", "DW"})
        dropTable(name);
    const Result<std::array<WpisKsiegi, 12>> sumy = sumyMiesiecyKsiegi();
    ASSERT_TRUE(sumy) << sumy.status().message();
    EXPECT_EQ((*sumy)[2].przychod(), Decimal());
    const Result<std::optional<Decimal>> revenue = przychodRoku(2026);
    ASSERT_TRUE(revenue) << revenue.status().message();
    EXPECT_FALSE(*revenue);
    EXPECT_TRUE(przychodRoku(2019).isOk()) << "a year the data root does not hold";
}

} // namespace
