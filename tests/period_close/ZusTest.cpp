// The ZUS documents of the month: an owner's DRA from the payroll's archive
// or, when the archive says nothing of him, his DRA form filled from his
// contribution table; RCAs covering employees; information rows.
#include "PeriodCloseFixture.h"

#include "platform/libs/core/fields/Identifiers.h"
#include "platform/os/FileSystem.h"

#include "support/PdfTools.h"

using namespace zv;

namespace {

const char *const kNip = "5260001246";

std::string zusTable(const char *month, const char *social, const char *fund, const char *health)
{
    return std::string("<ZUSWspolnika rok=\"2026\"><Miesiac nr=\"") + month + "\" emerytalna=\"" + social +
           "\" rentowa=\"0\" chorobowa=\"0\" wypadkowa=\"0\" funduszPracy=\"" + fund + "\" zdrowotna=\"" +
           health + "\"/></ZUSWspolnika>";
}

std::string dra(const std::string &pesel, int insured, const char *amount)
{
    return "<ZUSDRA nazwaSkrocona=\"NOWAK JAN\" nip=\"" + std::string(kNip) + "\" pesel=\"" + pesel +
           "\" ubezpieczonych=\"" + std::to_string(insured) +
           "\"><Pozycja opis=\"Ubezpieczenia społeczne\" kwota=\"1000.00\"/><DoZaplaty>" + amount +
           "</DoZaplaty></ZUSDRA>";
}

std::string rca(bool withEmployee)
{
    std::string xml =
        "<ZUSRCA nazwaSkrocona=\"NOWAK JAN\" nip=\"" + std::string(kNip) +
        "\"><Ubezpieczony pesel=\"80010112345\" nazwisko=\"NOWAK\" imie=\"JAN\" kwota=\"1200.00\"/>";
    if (withEmployee)
        xml += "<Ubezpieczony pesel=\"90020212345\" nazwisko=\"LIS\" imie=\"EWA\" kwota=\"1800.00\"/>";
    return xml + "</ZUSRCA>";
}

class ZusTest : public test::PeriodCloseTest {
protected:
    using Row = std::map<std::string, Value>;
    void SetUp() override
    {
        PeriodCloseTest::SetUp();
        onlyKinds({"DRA"});
        opcje->setText("cZakonczOkresKsiegowyHaslo", "tajne");
        owners({owner("Jan", "Nowak", "80010112345")});
    }
    Row owner(const char *first, const char *last, const char *pesel)
    {
        return {
            {"IMIE", Value(first)},        {"NAZWISKO", Value(last)},
            {"NIP", Value(kNip)},          {"PESEL", Value(pesel)},
            {"KOD_T_UB", Value("051000")}, {"ZUS_WSP", Value(zusTable("3", "1000.00", "50.00", "400.00"))}};
    }
    void owners(const std::vector<Row> &rows)
    {
        dropTable("WSPOLNIK");
        table("WSPOLNIK", rows);
    }
    Row archived(int month, const char *name, const char *id, const std::string &dp)
    {
        return {{"MIESIAC", Value(month)},
                {"NAZWA", Value(name)},
                {"ID_RAPORT", Value(id)},
                {"WERSJA", Value("5.05")},
                {"DP", Value(dp)}};
    }
    std::string nrs() const { return ident::contributionAccountFromNip(kNip); }
};

TEST_F(ZusTest, WithoutAnArchiveTheOwnersFormIsFilledFromHisContributionTable)
{
    auto okres = open();
    okres->przygotujDokumenty();
    ASSERT_EQ(rows(okres), std::vector<std::string>{"ZUS/ ZUS DRA 2026-03 01 - Jan Nowak.pdf"});
    EXPECT_EQ(at(okres, 1, "KWOTA").asNumber(), Decimal(1450));
    EXPECT_EQ(at(okres, 1, "TERMIN").asDate(), Date::fromYmd(2026, 4, 20));
    EXPECT_EQ(at(okres, 1, "NR").asText(), nrs());
    EXPECT_EQ(at(okres, 1, "PESEL").asText(), "80010112345");
    EXPECT_EQ(at(okres, 1, "OPIS").asText(), "Składki ZUS i zdrowotne\r\nPłatnik: Jan Nowak\r\n"
                                             "Do zapłaty: 1 450,00 zł\r\nTermin zapłaty: 20.04.2026\r\n"
                                             "na NRS: " +
                                                 nrs());
    auto text = zv::testing::pdfText(at(okres, 1, "PLIK").asText(), "tajne");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("Razem do zapłaty"), std::string::npos) << *text;
    EXPECT_NE(text->find("1 450,00"), std::string::npos) << *text;
}

TEST_F(ZusTest, AnOwnersArchivedDraIsTakenWithItsXml)
{
    table("KEDU", {archived(2, "ZUS DRA", "01022026", dra("80010112345", 1, "999.00")),
                   archived(3, "ZUS DRA", "01032026", dra("80010112345", 1, "1450.00")),
                   archived(3, " ZUS RCA ", "01032026", rca(false))});
    auto okres = open();
    okres->przygotujDokumenty();
    ASSERT_EQ(rows(okres), (std::vector<std::string>{"ZUS/ ZUS DRA 2026-03 01 - Jan Nowak.pdf",
                                                     "ZUS/ ZUS DRA 2026-03 01 - Jan Nowak.xml"}));
    EXPECT_EQ(at(okres, 1, "KWOTA").asNumber(), Decimal(1450));
    EXPECT_EQ(at(okres, 1, "NR").asText(), nrs());
    auto xml = os::readWholeFile(at(okres, 2, "PLIK").asText());
    ASSERT_TRUE(xml);
    EXPECT_NE(xml->find("<KEDU wersja=\"5.05\">"), std::string::npos) << *xml;
    EXPECT_NE(xml->find("<DoZaplaty>1450.00</DoZaplaty>"), std::string::npos) << *xml;
}

TEST_F(ZusTest, AnRcaThatAlsoCoversEmployeesBringsTheEmployeesDra)
{
    table("KEDU",
          {archived(3, "ZUS DRA", "0301", dra("", 2, "3000.00")), archived(3, "ZUS RCA", "0301", rca(true))});
    ustawienia->set("ZOKNXML", true);
    auto okres = open();
    okres->przygotujDokumenty();
    ASSERT_EQ(rows(okres), (std::vector<std::string>{"ZUS/ ZUS RCA 2026-03 01 - NOWAK JAN.pdf",
                                                     "ZUS/ ZUS DRA 2026-03 01 - pracownicy.pdf"}));
    EXPECT_TRUE(at(okres, 1, "KWOTA").isNil());
    EXPECT_EQ(at(okres, 1, "OPIS").asText(),
              "Składki ZUS i zdrowotne\r\nOsoba ubezpieczona: NOWAK JAN\r\nKwota zawarta w DRA (1 200,00)");
    EXPECT_EQ(at(okres, 2, "KWOTA").asNumber(), Decimal(3000));
    // No owner on the row, the account of the owner whose NIP paid.
    EXPECT_EQ(at(okres, 2, "NR").asText(), nrs());
    EXPECT_EQ(at(okres, 2, "PESEL").asText(), "");
}

TEST_F(ZusTest, AmountsAloneGiveInformationRowsWithoutFiles)
{
    owners({owner("Jan", "Nowak", "80010112345"),
            owner("Anna", "Kowal", "85050512345"),
            {{"IMIE", Value("Ewa")}, {"NAZWISKO", Value("Lis")}, {"KOD_T_UB", Value("051100")}}});
    ustawienia->set("ZOKNDRA", true);
    ustawienia->set("ZOKKZUS", true);
    auto okres = open();
    okres->przygotujDokumenty();
    EXPECT_EQ(rows(okres), (std::vector<std::string>{"ZUS/ ZUS (Jan Nowak)", "ZUS/ ZUS (Anna Kowal)"}));
    EXPECT_EQ(at(okres, 2, "KWOTA").asNumber(), Decimal(1450));
    EXPECT_EQ(at(okres, 2, "PLIK").asText(), "");
    EXPECT_FALSE(std::filesystem::exists(outputFolder() / "ZUS DRA 2026-03 01 - Jan Nowak.pdf"));

    ustawienia->set("ZOKKZUS", false);
    okres->okno()->destroy();
    okres = open();
    okres->przygotujDokumenty();
    EXPECT_EQ(rows(okres), std::vector<std::string>{"/ "}); // the empty entry row alone
}

TEST_F(ZusTest, TheReportIdentifierComesFromTheArchivedRecord)
{
    const std::pair<const char *, const char *> cases[] = {
        {"01052024", "2024-05 01"}, {"0501", "2026-05 01"}, {"ABC123", "ABC123"}, {"", "2026-05"}};
    for (const auto &[id, shown] : cases) {
        dropTable("KEDU");
        table("KEDU", {archived(5, "ZUS DRA", id, dra("80010112345", 1, "10.00"))});
        auto okres = open(5);
        okres->przygotujDokumenty();
        EXPECT_EQ(rows(okres).at(0), "ZUS/ ZUS DRA " + std::string(shown) + " - Jan Nowak.pdf") << id;
        okres->okno()->destroy();
    }
}

} // namespace
