// The income-tax payments of the month: each owner's advance on the scale
// or at the linear rate, the employer's PIT-4 and each owner's flat-rate
// tax, with their amounts, due dates, accounts and descriptions.
#include "PeriodCloseFixture.h"

#include "support/PdfTools.h"

using namespace zv;

namespace {

using Row = std::map<std::string, Value>;

// March: 1 000 zł of social contributions, 50 of the Labour Fund and 400 of
// health, deducted in the same month.
Row owner(const char *first, const char *last, const char *pesel, int pit5L = 1, int quarterly = 0)
{
    return {
        {"IMIE", Value(first)},
        {"NAZWISKO", Value(last)},
        {"NIP", Value("5260001246")},
        {"PESEL", Value(pesel)},
        {"KOD_T_UB", Value("051000")},
        {"MIKRO_R", Value(" 61109010140000071219812874 ")},
        {"PIT5L", Value(pit5L)},
        {"POD_OKRES", Value(quarterly)},
        {"SKLADKI", Value(true)},
        {"UDZIAL03", Value(100)},
        {"ZUS_WSP", Value("<ZUSWspolnika rok=\"2026\"><Miesiac nr=\"3\" emerytalna=\"1000.00\" rentowa=\"0\" "
                          "chorobowa=\"0\" wypadkowa=\"0\" funduszPracy=\"50.00\" zdrowotna=\"400.00\"/>"
                          "</ZUSWspolnika>")}};
}

class PodatkiTest : public test::PeriodCloseTest {
protected:
    void SetUp() override
    {
        PeriodCloseTest::SetUp();
        opcje->setText("cZakonczOkresKsiegowyHaslo", "tajne");
        firma->set("ROK", 2026); // keeps the book
        globals().declare("Ryczalt_KW", Array{Value(false), Value(false), Value(false), Value(false)});
        table("WPISY", {{{"NUMER_DOK", Value("FV/1/03")},
                         {"MIES_KS", Value(3)},
                         {"SPRZEDAZ", Value(50000)},
                         {"ZAKUP_TOW", Value(10000)},
                         {"RYCZALT7", Value(10000)},
                         {"RYCZALT9", Value(5000)}}});
    }
};

TEST_F(PodatkiTest, TheScaleAdvanceCarriesItsAmountDueDateAndAccount)
{
    onlyKinds({"PIT5"});
    firma->PIT5 = true;
    table("WSPOLNIK", {owner("Jan", "Nowak", "80010112345")});
    opcje->setText("cZakonczOkresKsiegowyPokazujKodPodatkuPrzyDoZaplaty", "oba");
    auto okres = open();
    okres->przygotujDokumenty();
    ASSERT_EQ(rows(okres), std::vector<std::string>{"PIT/PIT-5 PIT-5 2026-03 Nowak Jan.pdf"});
    // 40 000 of income less 1 000 of contributions, at 12 %, less 3 600.
    EXPECT_EQ(at(okres, 1, "KWOTA").asNumber(), Decimal(1080));
    EXPECT_EQ(at(okres, 1, "TERMIN").asDate(), Date::fromYmd(2026, 4, 20));
    EXPECT_EQ(at(okres, 1, "NR").asText(), "61109010140000071219812874");
    EXPECT_EQ(at(okres, 1, "PESEL").asText(), "80010112345");
    EXPECT_EQ(at(okres, 1, "OPIS").asText(),
              "Podatek dochodowy wg skali\r\nSymbol formularza: PIT/PIT-5\r\nPodatnik: Jan Nowak\r\n"
              "NIP: 5260001246\r\nDo zapłaty: 1 080,00 zł\r\nTermin zapłaty: 20.04.2026\r\n"
              "na mikrorachunek: 61109010140000071219812874");
    auto text = zv::testing::pdfText(at(okres, 1, "PLIK").asText(), "tajne");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("Podstawa opodatkowania"), std::string::npos) << *text;
    EXPECT_NE(text->find("39 000,00"), std::string::npos) << *text;
}

TEST_F(PodatkiTest, OwnersAreChosenByTheirFormAndPeriod)
{
    onlyKinds({});
    ustawienia->set("ZOKKPIT", true); // amounts alone: information rows
    firma->PIT5 = firma->PIT5L = true;
    table("WSPOLNIK", {owner("Anna", "Kowal", "85050512345", 1, 0),
                       owner("Ewa", "Lis", "90020212345", 0, 1),
                       {{"IMIE", Value("Olga")}, {"NAZWISKO", Value("Lis")}, {"KOD_T_UB", Value("051100")}}});
    struct Case {
        int month;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {2, {"PIT/PIT-5 Podatek dochodowy "}},
        {3,
         {"PIT/PIT-5 Podatek dochodowy (Anna Kowal)", "PIT/PIT-5 Podatek dochodowy (Ewa Lis)",
          "PPL/PIT-5L Podatek dochodowy liniowy "}},
    };
    for (const Case &c : cases) {
        auto okres = open(c.month);
        okres->przygotujDokumenty();
        EXPECT_EQ(rows(okres), c.rows) << c.month;
        okres->okno()->destroy();
    }
    auto okres = open(3);
    okres->przygotujDokumenty();
    EXPECT_EQ(at(okres, 2, "OPIS").asText().substr(0, 43), "Podatek dochodowy wg skali (kwartalny)\r\nSym");
}

TEST_F(PodatkiTest, TheEmployersFormListsTheEmployeesWithoutAnAmount)
{
    onlyKinds({"PIT4"});
    table("PRACOW",
          {{{"NAZWISKO", Value("Zając")}, {"IMIE", Value("Łucja")}, {"PESEL", Value("92010112345")}}});
    auto okres = open();
    okres->przygotujDokumenty();
    ASSERT_EQ(rows(okres), std::vector<std::string>{"PIT/PIT-4 PIT-4 2026-03.pdf"});
    EXPECT_TRUE(at(okres, 1, "KWOTA").isNil());
    EXPECT_EQ(at(okres, 1, "OPIS").asText(), "Podatek dochodowy PIT-4\r\nSymbol formularza: PIT");
    auto text = zv::testing::pdfText(at(okres, 1, "PLIK").asText(), "tajne");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("Zając Łucja"), std::string::npos) << *text;

    // Amounts alone: without an amount nothing is added.
    okres->okno()->destroy();
    onlyKinds({});
    ustawienia->set("ZOKKPIT", true);
    okres = open();
    okres->przygotujDokumenty();
    EXPECT_EQ(rows(okres), std::vector<std::string>{"/ "}); // the empty entry row alone
}

TEST_F(PodatkiTest, TheFlatRateTaxIsPaidForTheMonthOrTheQuarter)
{
    onlyKinds({"EPS"});
    firma->set("RYCZALT", true);
    table("WSPOLNIK", {owner("Jan", "Nowak", "80010112345")});
    // 10 000 at 8,5 % less 1 000 of contributions and half of the health
    // one, and 5 000 at 3 %.
    struct Case {
        bool quarterly;
        int month;
        std::optional<Decimal> amount;
        const char *title;
    };
    const Case cases[] = {{false, 3, Decimal(898), "Podatek ryczałtowy\r\n"},
                          {true, 2, std::nullopt, nullptr},
                          {true, 3, Decimal(898), "Podatek ryczałtowy (kwartalny)\r\n"}};
    for (const Case &c : cases) {
        globals().set("Ryczalt_KW", Array{Value(c.quarterly), Value(false), Value(false), Value(false)});
        auto okres = open(c.month);
        okres->przygotujDokumenty();
        ASSERT_EQ(rows(okres).size(), 1u);
        EXPECT_EQ(rows(okres)[0],
                  "PPE/ Ewidencja przychodów - sumy 0" + std::to_string(c.month) + "-2026 Nowak Jan.pdf");
        if (c.amount) {
            EXPECT_EQ(at(okres, 1, "KWOTA").asNumber(), *c.amount);
            EXPECT_EQ(at(okres, 1, "OPIS").asText().rfind(c.title, 0), 0u) << at(okres, 1, "OPIS").asText();
        } else {
            EXPECT_TRUE(at(okres, 1, "KWOTA").isNil());
            EXPECT_TRUE(at(okres, 1, "OPIS").isNil());
        }
        okres->okno()->destroy();
    }
}

} // namespace
