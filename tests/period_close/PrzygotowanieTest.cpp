// The preparation run: which documents each kind of company gets, the
// files written (protected with the password), the flags that switch kinds
// off or leave their rows unticked, and the window's state afterwards.
#include "PeriodCloseFixture.h"

#include "platform/os/FileSystem.h"
#include "platform/services/PdfPassword.h"

#include "support/PdfTools.h"

using namespace zv;
using P = PrzegladarkaZakonczeniaOkresu;

namespace {

class PrzygotowanieTest : public test::PeriodCloseTest {
protected:
    void SetUp() override
    {
        PeriodCloseTest::SetUp();
        // The kinds whose documents come from the tax modules stay out of
        // these tests unless a test switches them on.
        for (const char *flag :
             {"ZOKNPIT5", "ZOKNPIT5L", "ZOKNPIT4", "ZOKNEPS", "ZOKNEDEK", "ZOKNJV", "ZOKNDRA"})
            ustawienia->set(flag, true);
        opcje->setText("cZakonczOkresKsiegowyHaslo", "tajne");
        table("WPISY", {{{"NUMER_DOK", Value("FV/1/03")},
                         {"DATA", Date::fromYmd(2026, 3, 2)},
                         {"MIES_KS", Value(3)},
                         {"MIES_VAT", Value(3)},
                         {"REJESTR", Value(1)}},
                        {{"NUMER_DOK", Value("FZ/7/03")},
                         {"DATA", Date::fromYmd(2026, 3, 9)},
                         {"MIES_KS", Value(3)},
                         {"MIES_VAT", Value(3)},
                         {"REJESTR", Value(2)}},
                        {{"NUMER_DOK", Value("FV/9/02")},
                         {"DATA", Date::fromYmd(2026, 2, 9)},
                         {"MIES_KS", Value(2)},
                         {"MIES_VAT", Value(2)},
                         {"REJESTR", Value(1)}}});
    }

    std::vector<std::string> codes(const P &lista)
    {
        std::vector<std::string> out;
        for (int row = 1; row <= lista.rowCount(); ++row) {
            const Value &kind = lista.element(row, 1);
            std::string code =
                kind.asNumber() == Decimal(2) ? "*" : lista.element(row, P::kolumna("KOD")).asText();
            const std::string sub = lista.element(row, P::kolumna("PODKOD")).asText();
            if (!sub.empty())
                code += "/" + sub;
            const std::string name = lista.element(row, P::kolumna("NAZWA")).asText();
            if (lista.element(row, P::kolumna("OSTRZEZENIE")).asLogical())
                code += "!" + name;
            out.push_back(code);
        }
        return out;
    }
    std::string file(const P &lista, int row) { return lista.element(row, P::kolumna("PLIK")).asText(); }
    // The text of a protected PDF, opened with the password.
    std::string page(const std::string &path, const std::string &password = "tajne")
    {
        auto text = zv::testing::pdfText(path, password);
        EXPECT_TRUE(text) << path;
        return text.value_or("");
    }
};

TEST_F(PrzygotowanieTest, EachKindOfCompanyGetsItsBooksAndRegisters)
{
    struct Case {
        const char *name;
        std::vector<const char *> company; // company columns and members set true
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"book, scale, VAT payer", {"PIT5", "WVAT"}, {"PIT/PKPiR", "PIT", "VAT", "VAT", "*"}},
        {"book, linear, no VAT", {"PIT5L"}, {"PPL/PKPiR", "PPL", "VAT", "*"}},
        {"flat rate, VAT payer", {"RYCZALT", "WVAT"}, {"PPE/EP", "VAT", "VAT", "*"}},
        {"private rental register", {"BEZ_F_OPD", "RYCZALT_N"}, {"PPE/EP", "VAT", "*"}},
    };
    for (const Case &c : cases) {
        firma->clearFields();
        firma->PIT5 = firma->PIT5L = false;
        firma->set("ROK", 2026); // a company record with no other form keeps the book
        firma->set("NIP", "5260001246");
        for (const char *member : c.company)
            firma->set(member, true);
        auto okres = open();
        okres->przygotujDokumenty();
        const P &lista = *okres->oPrzegladarka;
        EXPECT_EQ(codes(lista), c.rows) << c.name;
        for (int row = 1; row < lista.rowCount(); ++row) {
            const std::string path = file(lista, row);
            EXPECT_EQ(std::filesystem::path(path).parent_path().parent_path(), outputFolder()) << c.name;
            auto pdf = os::readWholeFile(path);
            ASSERT_TRUE(pdf) << path;
            EXPECT_TRUE(pdfOpensWith(*pdf, "tajne")) << path;
            EXPECT_FALSE(pdfOpensWith(*pdf, "inne")) << path;
            EXPECT_TRUE(lista.element(row, P::kolumna("ZALACZ")).asLogical());
        }
        okres->okno()->destroy();
    }
}

TEST_F(PrzygotowanieTest, RegistersListTheMonthsEntriesFromTheTable)
{
    firma->set("ROK", 2026); // keeps the book
    firma->set("WVAT", true);
    auto okres = open();
    okres->przygotujDokumenty();
    const P &lista = *okres->oPrzegladarka;
    ASSERT_EQ(codes(lista), (std::vector<std::string>{"PIT/PKPiR", "PIT", "VAT", "VAT", "*"}));
    const std::string book = page(file(lista, 1));
    EXPECT_NE(book.find("FV/1/03"), std::string::npos);
    EXPECT_NE(book.find("FZ/7/03"), std::string::npos);
    EXPECT_EQ(book.find("FV/9/02"), std::string::npos);
    const std::string sales = page(file(lista, 3)), purchases = page(file(lista, 4));
    EXPECT_NE(sales.find("FV/1/03"), std::string::npos);
    EXPECT_EQ(sales.find("FZ/7/03"), std::string::npos);
    EXPECT_NE(purchases.find("FZ/7/03"), std::string::npos);
    // Nothing readable without the password.
    auto raw = os::readWholeFile(file(lista, 1));
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->find("FV/1/03"), std::string::npos);
}

TEST_F(PrzygotowanieTest, WithoutAPasswordTheFilesAreNotProtected)
{
    opcje->setText("cZakonczOkresKsiegowyHaslo", "");
    firma->set("ROK", 2026); // keeps the book
    auto okres = open();
    okres->przygotujDokumenty();
    auto raw = os::readWholeFile(file(*okres->oPrzegladarka, 1));
    ASSERT_TRUE(raw);
    EXPECT_FALSE(pdfOpensWith(*raw, ""));
    EXPECT_NE(page(file(*okres->oPrzegladarka, 1), "").find("FV/1/03"), std::string::npos);
    EXPECT_EQ(globals().text("cDrukPDFHaslo"), "");
}

TEST_F(PrzygotowanieTest, FlagsSwitchKindsOffOrLeaveTheirRowsUnticked)
{
    firma->set("ROK", 2026); // keeps the book
    firma->set("WVAT", true);
    ustawienia->set("ZOKNPKPRS", true);  // no sums
    ustawienia->set("ZOKNDEVZ", "T");    // purchases unticked
    ustawienia->set("ZOKNEVS", ".F.");   // a stored false: sales still made
    ustawienia->set("ZOKNGPKPRD", true); // book documents made
    auto okres = open();
    okres->przygotujDokumenty();
    const P &lista = *okres->oPrzegladarka;
    ASSERT_EQ(codes(lista), (std::vector<std::string>{"PIT/PKPiR", "PIT/PKPiR", "VAT", "VAT", "*"}));
    EXPECT_NE(file(lista, 2).find("załączniki"), std::string::npos);
    EXPECT_TRUE(globals().get("WymusWydrukDoPlikuPDF").isNil());
    EXPECT_TRUE(lista.element(3, P::kolumna("ZALACZ")).asLogical());
    EXPECT_FALSE(lista.element(4, P::kolumna("ZALACZ")).asLogical());
    EXPECT_FALSE(lista.element(5, P::kolumna("ZALACZ")).asLogical()); // the for-all row follows
}

TEST_F(PrzygotowanieTest, CompactSumsReplaceTheNormalOnes)
{
    firma->set("ROK", 2026); // keeps the book
    ustawienia->set("ZOKPKPRSS", true);
    auto okres = open();
    okres->przygotujDokumenty();
    const P &lista = *okres->oPrzegladarka;
    ASSERT_EQ(codes(lista), (std::vector<std::string>{"PIT/PKPiR", "PIT", "VAT", "*"}));
    EXPECT_NE(file(lista, 2).find("sumy (skrócone)"), std::string::npos);
}

TEST_F(PrzygotowanieTest, NothingToPrepareLeavesOneEmptyRow)
{
    ustawienia->set("ZOKNEUPV", true);
    auto okres = open();
    okres->przygotujDokumenty();
    const P &lista = *okres->oPrzegladarka;
    ASSERT_EQ(lista.rowCount(), 1);
    EXPECT_TRUE(lista.czyWierszToWpis(1));
    EXPECT_EQ(lista.element(1, P::kolumna("NAZWA")).asText(), "");
}

TEST_F(PrzygotowanieTest, InternalVouchersOfTheMonthShareOnePrintout)
{
    ustawienia->set("ZOKNEUPV", true);
    ustawienia->set("ZOKDW", true);
    table("DW", {{{"NUMER", Value("DW 1")}, {"DATA", Date::fromYmd(2026, 3, 1)}},
                 {{"NUMER", Value("DW 2")}, {"DATA", Date::fromYmd(2026, 4, 1)}},
                 {{"NUMER", Value("DW 3")}, {"DATA", Date::fromYmd(2025, 3, 31)}}});
    auto okres = open();
    okres->przygotujDokumenty();
    const P &lista = *okres->oPrzegladarka;
    ASSERT_EQ(codes(lista), (std::vector<std::string>{"DW", "*"}));
    const std::string printed = page(file(lista, 1));
    EXPECT_NE(printed.find("DW 1"), std::string::npos);
    EXPECT_EQ(printed.find("DW 2"), std::string::npos);
    EXPECT_NE(printed.find("DW 3"), std::string::npos); // chosen by the month alone

    auto april = open(5);
    april->przygotujDokumenty();
    EXPECT_EQ(april->oPrzegladarka->rowCount(), 1);
}

TEST_F(PrzygotowanieTest, AfterTheRunTheWindowIsPreparedAndThePrinterIsBack)
{
    firma->set("ROK", 2026); // keeps the book
    globals().set("DrukarkaPDFPrefiks", "%miesiacKsiegowy%");
    globals().set("DrukarkaStrony", "1-2");
    globals().set("DrukarkaParzyste", false);
    auto okres = open();
    okres->polePrefiksu()->ustawDana("Firma %rokKsiegowy%");
    okres->przygotujDokumenty();
    EXPECT_FALSE(okres->poleMiesiaca()->isEnabled());
    EXPECT_FALSE(okres->polePrefiksu()->isEnabled());
    EXPECT_EQ(okres->polePrefiksu()->pobierzDana(), "Firma 2026");
    EXPECT_EQ(okres->oPrzegladarka->cPrefiks, "Firma 2026");
    const auto &b = okres->przyciski();
    EXPECT_TRUE(b[0]->isVisible());
    EXPECT_FALSE(b[1]->isVisible());
    for (std::size_t i : {2u, 3u, 4u})
        EXPECT_TRUE(b[i]->isEnabled());
    Globals &g = globals();
    EXPECT_FALSE(g.logical("lDrukPDFAutomatyczny"));
    EXPECT_EQ(g.text("cDrukPDFAutomatyczny"), "");
    EXPECT_EQ(g.text("cDrukPDFHaslo"), "");
    EXPECT_EQ(g.text("DrukarkaStrony"), "1-2");
    EXPECT_FALSE(g.logical("DrukarkaParzyste"));
    EXPECT_TRUE(gui().findWindow("Trwa przygotowywanie danych") == nullptr ||
                gui().findWindow("Trwa przygotowywanie danych")->isDestroyed());
}

} // namespace
