// The audit-file kind: which files cover the month, the VAT to pay or the
// surplus with its split, the XML written beside the printout, receipts,
// and the problem rows of a VAT payer.
#include "PeriodCloseFixture.h"

#include "platform/os/FileSystem.h"

using namespace zv;
using P = PrzegladarkaZakonczeniaOkresu;

namespace {

std::string jpk(const std::string &nip, const std::string &naPoczet = {}, bool wdt = false,
                bool deklaracja = true)
{
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<tns:JPK xmlns:tns=\"http://example.invalid/jpk\"><tns:Naglowek>"
        "<tns:KodFormularza kodSystemowy=\"JPK_V7M (2)\">JPK_VAT</tns:KodFormularza></tns:Naglowek>"
        "<tns:Podmiot1><tns:OsobaNiefizyczna><tns:NIP>" +
        nip +
        "</tns:NIP><tns:PelnaNazwa>Firma Testowa</tns:PelnaNazwa></tns:OsobaNiefizyczna>"
        "</tns:Podmiot1>";
    if (deklaracja)
        xml += "<tns:Deklaracja><tns:PozycjeSzczegolowe>" +
               (naPoczet.empty() ? std::string() : "<tns:P_560>" + naPoczet + "</tns:P_560>") +
               "</tns:PozycjeSzczegolowe></tns:Deklaracja>";
    xml += "<tns:Ewidencja><tns:SprzedazWiersz><tns:K_19>100</tns:K_19>";
    if (wdt)
        xml += "<tns:K_21>500</tns:K_21>";
    xml += "</tns:SprzedazWiersz></tns:Ewidencja></tns:JPK>";
    return xml;
}

class JpkTest : public test::PeriodCloseTest {
protected:
    void SetUp() override
    {
        PeriodCloseTest::SetUp();
        for (const char *flag : {"ZOKNPIT5", "ZOKNPIT5L", "ZOKNPIT4", "ZOKNEPS", "ZOKNEDEK", "ZOKNDRA",
                                 "ZOKNEVS", "ZOKNEVZ", "ZOKNEUPV", "ZOKNPKPR", "ZOKNPKPRS", "ZOKNEP"})
            ustawienia->set(flag, true);
        firma->set("WVAT", true);
        firma->set("MIKRO_R", " 61109010140000071219812874 ");
    }
    using Row = std::map<std::string, Value>;
    Row file(const char *kodSys, Date od, Date doDnia, long long kwotaGrosze,
             long long przeniesionaGrosze = 0, const std::string &xml = {}, const std::string &upo = {},
             const char *kod = "JPK_VAT")
    {
        return {{"KOD", Value(kod)},
                {"KOD_SYS", Value(kodSys)},
                {"DATA_OD", od},
                {"DATA_DO", doDnia},
                {"KWOTA", Value(Decimal::fromUnits(kwotaGrosze, 2))},
                {"KWOTA_PRZ", Value(Decimal::fromUnits(przeniesionaGrosze, 2))},
                {"JPK", Value(xml.empty() ? jpk("5260001246") : xml)},
                {"WYS_UPO", Value(upo)}};
    }
    const Date d1 = Date::fromYmd(2026, 3, 1), d31 = Date::fromYmd(2026, 3, 31);
};

TEST_F(JpkTest, FilesCoveringTheWholeMonthAreTaken)
{
    table("JPK",
          {file("JPK_V7M (2)", d1, d31, 125000), file("JPK_V7M (2)", Date::fromYmd(2026, 1, 1), d31, 0),
           file("JPK_V7M (2)", d1, Date::fromYmd(2026, 3, 15), 999)});
    auto okres = open();
    okres->przygotujDokumenty();
    const std::vector<std::string> got = rows(okres);
    ASSERT_EQ(got.size(), 5u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0], "VAT/JPK_V7M JPK_V7M (2).pdf");
    EXPECT_EQ(got[1], "VAT/JPK_V7M JPK_V7M (2).xml");
    EXPECT_EQ(got[4], "/ BRAK PLIKU UPO DLA JPK");
    // The XML beside the printout is the file itself.
    auto xml = os::readWholeFile(at(okres, 2, "PLIK").asText());
    ASSERT_TRUE(xml);
    EXPECT_EQ(*xml, jpk("5260001246"));
    // The row added last for the code carries the amount.
    EXPECT_TRUE(at(okres, 1, "KWOTA").isNil());
    EXPECT_EQ(at(okres, 3, "KWOTA").asNumber(), Decimal(0));
}

TEST_F(JpkTest, TheDescriptionSaysWhatToPayOrWhatHappensToTheSurplus)
{
    struct Case {
        const char *name;
        const char *kodSys;
        int miesiac;
        long long kwota, przeniesiona;
        std::string naPoczet;
        std::vector<std::string> lines; // after the four heading lines
    };
    const std::vector<Case> cases = {
        {"to pay",
         "JPK_V7M (2)",
         3,
         125000,
         0,
         "",
         {"Do zapłaty: 1 250,00 zł", "Termin zapłaty: 27.04.2026",
          "na mikrorachunek: 61109010140000071219812874"}},
        {"carried forward",
         "JPK_V7M (2)",
         3,
         -50000,
         50000,
         "",
         {"Do przeniesienia na następny okres rozliczeniowy: 500,00 zł"}},
        {"split",
         "JPK_V7M (2)",
         3,
         -50000,
         20000,
         "100.00",
         {"Nadwyżka: 500,00 zł", "W tym:", "  Do zwrotu: 200,00 zł",
          "  Na poczet przyszłych zobowiązań podatkowych: 100,00 zł",
          "  Do przeniesienia na następny okres rozliczeniowy: 200,00 zł"}},
        {"refund", "JPK_V7M (2)", 3, -50000, 0, "", {"Do zwrotu: 500,00 zł"}},
        {"quarterly, mid-quarter", "JPK_V7K (2)", 2, 0, 0, "", {}},
    };
    for (const Case &c : cases) {
        const Date od = Date::firstDayOfMonth(2026, c.miesiac),
                   doDnia = Date::lastDayOfMonth(2026, c.miesiac);
        const std::string base = tableBasePath(root / "Dane", *XDLTABLE("JPK"), 2026).string();
        for (const char *ext : {".dbf", ".dbt", ".fpt"})
            std::filesystem::remove(base + ext);
        table("JPK", {file(c.kodSys, od, doDnia, c.kwota, c.przeniesiona, jpk("5260001246", c.naPoczet))});
        auto okres = open(c.miesiac);
        okres->przygotujDokumenty();
        const Value &opis = at(okres, 1, "OPIS");
        ASSERT_TRUE(opis.isText()) << c.name << ::testing::PrintToString(rows(okres));
        std::vector<std::string> lines;
        std::string text = opis.asText();
        for (std::size_t pos = 0;;) {
            const std::size_t end = text.find("\r\n", pos);
            lines.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
            if (end == std::string::npos)
                break;
            pos = end + 2;
        }
        ASSERT_GE(lines.size(), 4u) << c.name;
        const bool kwartalny = std::string(c.kodSys).rfind("JPK_V7K", 0) == 0;
        EXPECT_EQ(lines[0], kwartalny ? "Podatek VAT-7 (kwartalny)" : "Podatek VAT-7") << c.name;
        EXPECT_EQ(lines[1], "Symbol formularza: VAT") << c.name;
        EXPECT_EQ(lines[2], "Podatnik: Firma Testowa") << c.name;
        EXPECT_EQ(lines[3], "NIP: 5260001246") << c.name;
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), c.lines) << c.name;
        okres->okno()->destroy();
        PULAZBIOROW::zamknijWszystkie();
    }
}

TEST_F(JpkTest, InformationRowWhenAuditFilesAreNotCreated)
{
    ustawienia->set("ZOKNJV", true);
    ustawienia->set("ZOKKVAT", true);
    table("JPK", {file("JPK_V7M (2)", d1, d31, 10000, 0, {}, "<UPO><Numer>123</Numer></UPO>")});
    auto okres = open();
    okres->przygotujDokumenty();
    // The amount flag of VAT asks for the e-declarations too; the company
    // has sent none.
    EXPECT_EQ(rows(okres), (std::vector<std::string>{"VAT/JPK_V7M Podatek VAT",
                                                     "VAT/UPO UPO JPK_V7M (2) 01.03.2026 - 31.03.2026.pdf",
                                                     "VAT/UPO UPO JPK_V7M (2) 01.03.2026 - 31.03.2026.xml"}));
    EXPECT_EQ(at(okres, 1, "KWOTA").asNumber(), Decimal(100));
    EXPECT_EQ(at(okres, 1, "PLIK").asText(), "");
}

TEST_F(JpkTest, ProblemRowsForAVatPayer)
{
    table("JPK", {file("JPK_PKPIR (3)", d1, d31, 0, 0, "<x/>", "<UPO/>", "JPK_PKPIR"),
                  file("JPK_V7M (2)", Date::fromYmd(2026, 2, 1), Date::fromYmd(2026, 2, 28), 0, 0,
                       jpk("5260001246", {}, true))});
    auto okres = open();
    okres->przygotujDokumenty();
    // The receipt of another kind of file counts as a receipt of the month.
    EXPECT_EQ(rows(okres), (std::vector<std::string>{"PIT/UPO UPO JPK_PKPIR (3) 01.03.2026 - 31.03.2026.pdf",
                                                     "PIT/UPO UPO JPK_PKPIR (3) 01.03.2026 - 31.03.2026.xml",
                                                     "/ BRAK PLIKU JPK"}));

    auto luty = open(2);
    luty->przygotujDokumenty();
    const std::vector<std::string> got = rows(luty);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "/ BRAK DEKLARACJI VAT-UE");

    firma->set("WVAT", false);
    auto bezVat = open();
    bezVat->przygotujDokumenty();
    EXPECT_EQ(rows(bezVat).size(), 2u);
}

} // namespace
