// The e-declarations of the month: each one's printout with the signed
// XML beside it, its receipt with the receipt's XML, the payment lines of
// VAT-8 and VAT-9M, and information rows when only amounts are wanted.
#include "PeriodCloseFixture.h"

#include "platform/libs/core/fields/Identifiers.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Base64.h"

#include "support/PdfTools.h"

using namespace zv;

namespace {

std::string form(const char *symbol, const char *amount, const char *nip = "5260001246")
{
    std::string xml =
        std::string("<Deklaracja symbol=\"") + symbol +
        "\" okres=\"2026-03\"><Podatnik osobaFizyczna=\"T\" imie=\" Jan \" nazwisko=\"Nowak\" nip=\"" + nip +
        "\"/><Pozycja opis=\"Podatek należny\" kwota=\"150.00\"/>";
    if (amount)
        xml += std::string("<DoZaplaty>") + amount + "</DoZaplaty>";
    return xml + "</Deklaracja>";
}

class EdeklaracjeTest : public test::PeriodCloseTest {
protected:
    using Row = std::map<std::string, Value>;
    void SetUp() override
    {
        PeriodCloseTest::SetUp();
        onlyKinds({"EDEK"});
        firma->set("MIKRO_R", " 61109010140000071219812874 ");
        opcje->setText("cZakonczOkresKsiegowyHaslo", "tajne");
    }
    Row declaration(const char *name, const std::string &xml, const std::string &signature = {},
                    const std::string &receipt = {})
    {
        return {{"NAZWA", Value(name)},
                {"XML_EDEK", Value(xml)},
                {"XML_SIG", Value(signature)},
                {"GS_UPO", Value(receipt)}};
    }
};

TEST_F(EdeklaracjeTest, EachDeclarationOfTheMonthIsPrintedWithItsXmlAndReceipt)
{
    table("EDEK", {declaration("VAT-8 2026-02", form("VAT-8", "99.00")),
                   declaration("VAT-8 2026-03", form("VAT-8", "150.00"), toBase64("<Podpisana/>"),
                               "<UPO><Numer>42</Numer></UPO>"),
                   declaration("IFT-2R 2026-03", form("IFT-2R", nullptr)),
                   declaration("VAT-UE 2026-03", "nie formularz", {}, "<UPO><Numer>7</Numer></UPO>")});
    auto okres = open();
    okres->przygotujDokumenty();
    ASSERT_EQ(rows(okres),
              (std::vector<std::string>{"VAT/VAT-8 VAT-8 2026-03.pdf", "VAT/VAT-8 VAT-8 2026-03.xml",
                                        "VAT/UPO UPO VAT-8 2026-03.pdf", "VAT/UPO UPO VAT-8 2026-03.xml",
                                        "PIT/IFT-2R IFT-2R 2026-03.pdf", "VAT/UPO UPO VAT-UE 2026-03.pdf",
                                        "VAT/UPO UPO VAT-UE 2026-03.xml"}));
    EXPECT_EQ(at(okres, 1, "KWOTA").asNumber(), Decimal(150));
    EXPECT_EQ(at(okres, 1, "TERMIN").asDate(), Date::fromYmd(2026, 4, 27)); // the 25th is a Saturday
    EXPECT_EQ(at(okres, 1, "NR").asText(), "61109010140000071219812874");
    EXPECT_EQ(at(okres, 1, "OPIS").asText(), "Podatek VAT-8\r\nPodatnik: Jan Nowak\r\nNIP: 5260001246\r\n"
                                             "Do zapłaty: 150,00 zł\r\nTermin zapłaty: 27.04.2026\r\n"
                                             "na mikrorachunek: 61109010140000071219812874");
    auto signature = os::readWholeFile(at(okres, 2, "PLIK").asText());
    auto receipt = os::readWholeFile(at(okres, 4, "PLIK").asText());
    ASSERT_TRUE(signature && receipt);
    EXPECT_EQ(*signature, "<Podpisana/>");
    EXPECT_EQ(*receipt, "<UPO><Numer>42</Numer></UPO>");
    auto text = zv::testing::pdfText(at(okres, 1, "PLIK").asText(), "tajne");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("Podatek należny"), std::string::npos) << *text;
    // A form without the payment lines keeps only its amount.
    EXPECT_TRUE(at(okres, 5, "KWOTA").isNil());
    EXPECT_TRUE(at(okres, 5, "OPIS").isNil());
}

TEST_F(EdeklaracjeTest, PaymentLinesFollowTheAmount)
{
    struct Case {
        const char *symbol, *amount, *nip;
        std::string opis;
        std::string konto;
    };
    const std::string head = "Podatek VAT-9M\r\nPodatnik: Jan Nowak\r\nNIP: ";
    const std::vector<Case> cases = {
        {"VAT-9M", "0.00", "5260001246", head + "5260001246\r\nDo zapłaty: 0,00 zł", ""},
        {"VAT-9M", "-5.00", "5260001246", head + "5260001246", ""},
        {"VAT-9M", nullptr, "5260001246", head + "5260001246", ""},
        // Another taxpayer's micro-account comes from his NIP.
        {"VAT-9M", "10.00", "1132853869",
         head + "1132853869\r\nDo zapłaty: 10,00 zł\r\nTermin zapłaty: 27.04.2026\r\nna mikrorachunek: " +
             ident::microAccountFromNip("1132853869"),
         ident::microAccountFromNip("1132853869")},
    };
    for (const Case &c : cases) {
        dropTable("EDEK");
        table("EDEK", {declaration("VAT-9M 2026-03", form(c.symbol, c.amount, c.nip))});
        auto okres = open();
        okres->przygotujDokumenty();
        ASSERT_EQ(rows(okres).size(), 1u) << c.opis;
        EXPECT_EQ(at(okres, 1, "OPIS").asText(), c.opis);
        EXPECT_EQ(at(okres, 1, "NR").isNil() ? "" : at(okres, 1, "NR").asText(), c.konto);
        okres->okno()->destroy();
    }
}

TEST_F(EdeklaracjeTest, AmountsAloneGiveInformationRowsOfTheAllowedCategory)
{
    table("EDEK", {declaration("VAT-8 2026-03", form("VAT-8", "150.00"), toBase64("<Podpisana/>"), "<UPO/>"),
                   declaration("PIT-11 2026-03", form("PIT-11", "20.00"))});
    ustawienia->set("ZOKNEDEK", true);
    ustawienia->set("ZOKKVAT", true);
    auto okres = open();
    okres->przygotujDokumenty();
    EXPECT_EQ(rows(okres), std::vector<std::string>{"VAT/VAT-8 Do zapłaty z VAT"});
    EXPECT_EQ(at(okres, 1, "KWOTA").asNumber(), Decimal(150));
    EXPECT_EQ(at(okres, 1, "PLIK").asText(), "");
    EXPECT_FALSE(std::filesystem::exists(outputFolder() / "VAT-8 2026-03.pdf"));
}

} // namespace
