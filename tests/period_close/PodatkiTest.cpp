// The income-tax payments of the month: each owner's advance on the scale
// or at the linear rate, the employer's PIT-4 and each owner's flat-rate
// tax, with their amounts, due dates, accounts and descriptions.
#include "PeriodCloseFixture.h"

#include "platform/libs/ledgers/WpisyKsiegi.h"
#include "platform/libs/taxforms/FormularzZaliczki.h"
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

// With several owners, each one's advance is what his own form computes
// from his shares of the book, and the whole close (advances and the book's
// printouts) reads the book once.
TEST_F(PodatkiTest, EveryOwnerTakesHisSharesOfOneReadOfTheBook)
{
    onlyKinds({"PIT5", "PIT5L", "PKPR", "PKPRS", "EUPV"});
    firma->PIT5 = firma->PIT5L = true;
    dropTable("WPISY");
    table("WPISY", {{{"NUMER_DOK", Value("FV/1/01")}, {"MIES_KS", Value(1)}, {"SPRZEDAZ", Value(30000)}},
                    {{"NUMER_DOK", Value("FZ/1/02")}, {"MIES_KS", Value(2)}, {"ZAKUP_TOW", Value(4000)}},
                    {{"NUMER_DOK", Value("FV/2/02")},
                     {"MIES_KS", Value(2)},
                     {"MIES_VAT", Value(3)},
                     {"REJESTR", Value(1)},
                     {"POZ_PRZYCH", Value(Decimal::fromUnits(1234567, 2))}},
                    {{"NUMER_DOK", Value("FV/3/03")},
                     {"MIES_KS", Value(3)},
                     {"SPRZEDAZ", Value(50000)},
                     {"ZAKUP_TOW", Value(10000)}},
                    {{"NUMER_DOK", Value("FZ/4/03")},
                     {"MIES_KS", Value(3)},
                     {"MIES_VAT", Value(3)},
                     {"REJESTR", Value(2)},
                     {"POZ_WYDATK", Value(Decimal::fromUnits(99999, 2))}},
                    {{"NUMER_DOK", Value("FV/5/04")}, {"MIES_KS", Value(4)}, {"SPRZEDAZ", Value(70000)}}});
    // Each owner's shares in January, February and March, and his form.
    struct Case {
        const char *pesel;
        int pit5L;
        std::array<Decimal, 3> udzialy;
    };
    const Case cases[] = {
        {"80010112345", 1, {Decimal(50), Decimal(50), Decimal(50)}},
        {"81020212345", 1, {Decimal::fromUnits(33333333, 6), Decimal(25), Decimal::fromUnits(3333, 2)}},
        {"82030312345", 2, {Decimal::fromUnits(16666667, 6), Decimal(25), Decimal::fromUnits(1667, 2)}},
        {"83040412345", 0, {Decimal(0), Decimal(0), Decimal(0)}},
    };
    std::vector<Row> owners;
    for (const Case &c : cases) {
        Row r = owner("Jan", c.pesel, c.pesel, c.pit5L);
        for (int m = 1; m <= 3; ++m)
            r["UDZIAL0" + std::to_string(m)] = Value(c.udzialy[static_cast<std::size_t>(m - 1)]);
        owners.push_back(std::move(r));
    }
    table("WSPOLNIK", owners);

    // Each owner's form alone, the book read for him.
    std::map<std::string, std::vector<std::optional<Decimal>>> expected; // "PESEL KOD": the amounts
    for (std::uint32_t rekord = 1; rekord <= std::size(cases); ++rekord) {
        const Case &c = cases[rekord - 1];
        for (auto [rodzaj, kod] : {std::pair{FormularzZaliczki::Rodzaj::Skala, "PIT"},
                                   std::pair{FormularzZaliczki::Rodzaj::Liniowy, "PPL"}}) {
            if (c.pit5L != 0 && (c.pit5L == 1) != (rodzaj == FormularzZaliczki::Rodzaj::Skala))
                continue;
            FormularzZaliczki form(rodzaj, 2026);
            ASSERT_TRUE(form.przeczytaj(3, rekord).isOk());
            expected[std::string(c.pesel) + " " + kod].push_back(form.przelew());
        }
    }
    // Neither all alike nor all nothing: the shares tell the owners apart.
    ASSERT_TRUE(expected.at("80010112345 PIT")[0]);
    EXPECT_GT(*expected.at("80010112345 PIT")[0], Decimal());
    EXPECT_NE(expected.at("81020212345 PIT")[0], expected.at("80010112345 PIT")[0]);

    auto okres = open();
    const long long przed = liczbaOdczytowKsiegi();
    okres->przygotujDokumenty();
    EXPECT_EQ(liczbaOdczytowKsiegi() - przed, 1);
    std::map<std::string, std::vector<std::optional<Decimal>>> found;
    for (int row = 1; row <= okres->oPrzegladarka->rowCount(); ++row) {
        if (!okres->oPrzegladarka->czyWierszToWpis(row) || at(okres, row, "PESEL").asText().empty())
            continue;
        const Value &kwota = at(okres, row, "KWOTA");
        found[at(okres, row, "PESEL").asText() + " " + at(okres, row, "KOD").asText()].push_back(
            kwota.isNumber() ? std::optional<Decimal>(kwota.asNumber()) : std::nullopt);
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(rows(okres).size(), 5u + 3u); // five advances, the book, its sums and the VAT register
}

// One read gives every book month's sums and counts and keeps the entries
// of the run's month alone: those whose book or VAT month it is. Another
// month's entries are read apart.
TEST_F(PodatkiTest, OneReadKeepsTheMonthsEntriesAndEveryMonthsSums)
{
    dropTable("WPISY");
    struct Entry {
        const char *numer;
        int ks, vat;
        int sprzedaz, zakup;
    };
    const Entry entries[] = {
        {"FV/1", 2, 2, 100, 0}, {"FV/2", 3, 3, 200, 0}, {"FZ/3", 2, 3, 0, 50},
        {"FV/4", 4, 4, 400, 0}, {"FV/5", 0, 3, 7, 0},   {"FV/6", 3, 0, 30, 0},
    };
    std::vector<Row> rows;
    for (const Entry &e : entries)
        rows.push_back({{"NUMER_DOK", Value(e.numer)},
                        {"MIES_KS", Value(e.ks)},
                        {"MIES_VAT", Value(e.vat)},
                        {"SPRZEDAZ", Value(e.sprzedaz)},
                        {"ZAKUP_TOW", Value(e.zakup)}});
    table("WPISY", rows);
    const auto numbers = [](const std::vector<WpisKsiegi> &wpisy) {
        std::vector<std::string> out;
        for (const WpisKsiegi &w : wpisy)
            out.push_back(w.numer);
        return out;
    };

    const long long przed = liczbaOdczytowKsiegi();
    const JedenOdczytKsiegi jedenOdczyt(3);
    // March by its book month (FV/2, FV/6) or its VAT month (FZ/3, FV/5).
    EXPECT_EQ(numbers(**wpisyMiesiaca(3)), (std::vector<std::string>{"FV/2", "FZ/3", "FV/5", "FV/6"}));
    const std::array<WpisKsiegi, 12> sumy = *sumyMiesiecyKsiegi();
    EXPECT_EQ(sumy[1].przychod(), Decimal(100)); // FV/1
    EXPECT_EQ(sumy[1].koszty(), Decimal(50));    // FZ/3
    EXPECT_EQ(sumy[2].przychod(), Decimal(230)); // FV/2 200 + FV/6 30; FV/5 has no book month
    EXPECT_EQ(sumy[3].przychod(), Decimal(400)); // FV/4
    EXPECT_EQ(*liczbyWpisowMiesiecy(), (std::array<int, 12>{0, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(liczbaOdczytowKsiegi() - przed, 1);
    EXPECT_EQ(numbers(**wpisyMiesiaca(2)), (std::vector<std::string>{"FV/1", "FZ/3"}));
    EXPECT_EQ(liczbaOdczytowKsiegi() - przed, 2);
}

// One read serves while the book file keeps its records; a record added
// or the run over, the book is read again.
TEST_F(PodatkiTest, OneReadOfTheBookServesWhileTheBookStaysAsItWas)
{
    const long long przed = liczbaOdczytowKsiegi();
    {
        const JedenOdczytKsiegi jedenOdczyt(3);
        EXPECT_EQ(sumyMiesiecyKsiegi()->at(2).sprzedaz, Decimal(50000));
        EXPECT_EQ((*wpisyMiesiaca(3))->size(), 1u);
        EXPECT_EQ(sumyMiesiecyKsiegi()->at(2).koszty(), Decimal(10000));
        EXPECT_EQ(liczbaOdczytowKsiegi() - przed, 1);

        ASSERT_GE(OTWORZZBIOR("WPISY"), 0);
        Table *t = tablePool().table();
        ASSERT_TRUE(t->append().isOk());
        ASSERT_TRUE(t->set("MIES_KS", Value(3)).isOk());
        ASSERT_TRUE(t->set("SPRZEDAZ", Value(100)).isOk());
        ASSERT_TRUE(t->flush().isOk());
        ASSERT_TRUE(t->unlockAll().isOk());
        ZAMKNIJZBIOR();
        EXPECT_EQ(sumyMiesiecyKsiegi()->at(2).sprzedaz, Decimal(50100));
        EXPECT_EQ((*wpisyMiesiaca(3))->size(), 2u);
        EXPECT_EQ(liczbaOdczytowKsiegi() - przed, 2);
    }
    EXPECT_EQ(sumyMiesiecyKsiegi()->at(2).sprzedaz, Decimal(50100));
    EXPECT_EQ(liczbaOdczytowKsiegi() - przed, 3);
}

} // namespace
