// The month-end window: the close-windows question, the year and month it
// works on, the file-name prefix and its macros, and its layout.
#include "PeriodCloseFixture.h"

#include "platform/runtime/PublicNames.h"
#include "support/MainWindow.h"

using namespace zv;

namespace {

class ZakonczOkresTest : public test::PeriodCloseTest {};

TEST_F(ZakonczOkresTest, OpensAtOnceWhenNoOtherWindowIsOpen)
{
    auto main = zv::testing::openMainWindow();
    auto okres = open();
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_FALSE(main->isDestroyed());
    auto okno = okres->okno();
    ASSERT_TRUE(okno);
    EXPECT_EQ(okno->title(), "Zakończ okres księgowy");
    EXPECT_EQ(okres->nRok(), 2026);
    EXPECT_EQ(okres->nMiesiac(), 3);
    EXPECT_FALSE(okres->poleRoku()->isEnabled());
    const auto &b = okres->przyciski();
    const char *captions[] = {"Portal", "Przygotuj", "Drukuj", "Zapisz", "Wyślij", "Anuluj"};
    const bool visible[] = {false, true, true, true, true, true};
    const bool enabled[] = {true, true, false, false, false, true};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(b[i]->caption(), captions[i]);
        EXPECT_EQ(b[i]->isVisible(), visible[i]) << captions[i];
        EXPECT_EQ(b[i]->isEnabled(), enabled[i]) << captions[i];
    }
    EXPECT_EQ(okres->oPrzegladarka->rowCount(), 1);
}

TEST_F(ZakonczOkresTest, OtherWindowsAreClosedOnlyWhenTheUserAgrees)
{
    auto main = zv::testing::openMainWindow();
    const std::shared_ptr<Window> others[] = {zv::testing::openOtherWindow(), zv::testing::openOtherWindow()};
    ui->answers = {false};
    auto declined = ZakonczOkres::otworz();
    EXPECT_FALSE(declined->okno());
    for (const auto &other : others)
        EXPECT_FALSE(other->isDestroyed());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0],
              "PYTANIE: Należy zamknąć wszystkie okna, aby zakończyć okres. Czy chcesz to zrobić teraz?");

    ui->answers = {true};
    auto agreed = ZakonczOkres::otworz();
    EXPECT_TRUE(agreed->okno());
    for (const auto &other : others)
        EXPECT_TRUE(other->isDestroyed());
    EXPECT_FALSE(main->isDestroyed());
    EXPECT_EQ(ui->messages.size(), 2u);
}

TEST_F(ZakonczOkresTest, PrefixMacrosExpandForTheWindowsMonth)
{
    struct Case {
        std::string prefiks;
        std::string gFirma;
        int miesiac;
        std::string expected;
    };
    const Case cases[] = {
        {"%nip%_%rokKsiegowy%_%miesiacKsiegowy%", "", 1, "5260001246_2026_01"},
        {"%identyfikator%-%miesiacKsiegowy%", "", 12, "-12"},
        {"%identyfikator%-%miesiacKsiegowy%", "  Biuro X ", 7, "Biuro X-07"},
        {"%identyfikator%", "   ", 7, ""},
        {"%NIP% %Nip%", "", 3, "%NIP% %Nip%"},
        {"%nip%%nip%", "", 3, "52600012465260001246"},
    };
    for (const Case &c : cases) {
        globals().set("DrukarkaPDFPrefiks", c.prefiks);
        globals().set("gFirma", c.gFirma);
        auto okres = open(c.miesiac);
        EXPECT_EQ(okres->polePrefiksu()->pobierzDana(), c.expected) << c.prefiks;
        okres->okno()->destroy();
    }
}

TEST_F(ZakonczOkresTest, ChoosingAnotherMonthReplacesTheTypedPrefix)
{
    globals().set("DrukarkaPDFPrefiks", "%miesiacKsiegowy%");
    auto okres = open(2);
    okres->polePrefiksu()->ustawDana("wpisany");
    gui().post(ev::kUserValue, 5, {}, okres->poleMiesiaca()->id());
    STABLEEVENTS();
    EXPECT_EQ(okres->nMiesiac(), 5);
    EXPECT_EQ(okres->polePrefiksu()->pobierzDana(), "05");
    EXPECT_EQ(okres->cPrefiks(), "05");
}

TEST_F(ZakonczOkresTest, DescriptionWidthFollowsTheDrawingArea)
{
    const std::pair<int, int> cases[] = {{1200, 350}, {801, 350}, {800, 350}, {795, 348}, {700, 306}, {1, 0}};
    for (const auto &[w, d] : cases)
        EXPECT_EQ(ZakonczOkres::szerokoscOpisu(w), d) << w;
}

// The description area shows what goes out: crossing an entry row's
// "do opisu" box takes its text out of the area at once, ticking it again
// brings it back.
TEST_F(ZakonczOkresTest, TheDescriptionFollowsAnEntryRowsTick)
{
    auto okres = open();
    PrzegladarkaZakonczeniaOkresu &lista = *okres->oPrzegladarka;
    lista.aArray = std::make_shared<Array>();
    globals().set("cDrukPDFNazwaPliku", "/tmp/out/a.pdf");
    lista.dodajZalacznik(true, "PIT", "", {Value(Decimal(360)), {}, {}, Value("Podatek PIT-5 Kowalska"), {}});
    lista.dodajZalacznik(true, "VAT", "", {Value(Decimal(230)), {}, {}, Value("Podatek VAT-8"), {}});
    lista.aArray->push_back(lista.wierszWszystkich());
    lista.uaktualnijWierszWszystkich();
    okres->oOpis->ustawDana(lista.opis());
    const auto widac = [&](const char *tekst) {
        return okres->oOpis->value().asText().find(tekst) != std::string::npos;
    };
    ASSERT_TRUE(widac("Podatek PIT-5 Kowalska"));
    for (const bool zaznaczony : {false, true}) {
        SCOPED_TRACE(zaznaczony);
        lista.editCell(1, 5);
        ASSERT_NE(lista.editor(), nullptr);
        gui().post(ev::kUserValue, zaznaczony, {}, lista.editor()->id());
        STABLEEVENTS();
        EXPECT_EQ(widac("Podatek PIT-5 Kowalska"), zaznaczony) << okres->oOpis->value().asText();
        EXPECT_TRUE(widac("Podatek VAT-8")) << okres->oOpis->value().asText();
        EXPECT_EQ(okres->oOpis->value().asText(), lista.opis());
    }
}

TEST_F(ZakonczOkresTest, CancelClosesTheWindow)
{
    auto okres = open();
    okres->przyciski()[5]->press();
    EXPECT_FALSE(okres->okno());
}

TEST_F(ZakonczOkresTest, CreatedByNameWithAMonth)
{
    registerPeriodClosePublicNames(session().publicNames());
    auto cls = session().publicNames().classObject("ZAKONCZOKRES");
    ASSERT_TRUE(cls);
    auto object = std::dynamic_pointer_cast<ZakonczOkres>(cls->create({Value(2026), Value(11)}));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->nMiesiac(), 11);
    EXPECT_EQ(object->send("nMiesiac").asNumber(), Decimal(11));
}

TEST_F(ZakonczOkresTest, PaymentSymbolFollowsTheOption)
{
    struct Case {
        const char *option;
        const char *pit5;
        const char *pit5l;
        const char *ppe;
    };
    const Case cases[] = {{"podatek", "PIT", "PPL", "PPE"},
                          {"formularz", "PIT-5", "PIT-5L", "PPE"},
                          {"oba", "PIT/PIT-5", "PPL/PIT-5L", "PPE"},
                          {"", "PIT", "PPL", "PPE"},
                          {"Oba", "PIT", "PPL", "PPE"}};
    for (const Case &c : cases) {
        opcje->setText("cZakonczOkresKsiegowyPokazujKodPodatkuPrzyDoZaplaty", c.option);
        EXPECT_EQ(ZakonczOkres::wybierzOznaczenie("PIT", "PIT-5"), c.pit5) << c.option;
        EXPECT_EQ(ZakonczOkres::wybierzOznaczenie("PPL", "PIT-5L"), c.pit5l) << c.option;
        EXPECT_EQ(ZakonczOkres::wybierzOznaczenie("PPE", "PPE"), c.ppe) << c.option;
        EXPECT_EQ(ZakonczOkres::wybierzOznaczenie("VAT", ""), "VAT") << c.option;
    }
}

} // namespace
