// Field-change handlers, the contribution hooks and feeders, the register
// fill, the contribution-base dialog and the payer fill.
#include "PartnerEditorFixture.h"

#include "partner_editor/ContributionBaseDialog.h"
#include "partner_editor/PartnerFields.h"
#include "platform/libs/core/fields/Identifiers.h"
#include "platform/os/FaultInjection.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PrzyciskMiesiecy.h"
#include "support/Today.h"

namespace zv::test {
namespace {

using HandlersTest = PartnerEditorTest;

const std::string kAskBirthDate = "Czy chcesz wprowadzić datę urodzenia na podstawie numeru PESEL?";
const std::string kAskChangeBirthDate =
    "Wprowadzony PESEL różni się od wcześniej wprowadzonej daty urodzenia, czy "
    "chcesz zmienić datę urodzenia na podstawie numeru PESEL?";

const std::string kWrongCheckDigit =
    "Numer PESEL 80010112345 jest nieprawidłowy: cyfra kontrolna nie zgadza się z numerem." + kSavedAnyway;
const std::string kNoBirthDate =
    "Numer PESEL 80023112348 jest nieprawidłowy: jego pierwsze sześć cyfr nie jest datą urodzenia." +
    kSavedAnyway;

TEST_F(HandlersTest, PeselProposesTheBirthDate)
{
    struct Case {
        const char *name;
        Date before;
        const char *pesel;
        std::deque<bool> answers;
        Date after;
        std::vector<std::string> asked;
    };
    const Date born = Date::fromYmd(1980, 1, 1);
    const Case cases[] = {
        {"empty date, yes", Date(), "80010112340", {true}, born, {kAskBirthDate}},
        {"empty date, no", Date(), "80010112340", {false}, Date(), {kAskBirthDate}},
        {"another date, yes", Date::fromYmd(1979, 5, 5), "80010112340", {true}, born, {kAskChangeBirthDate}},
        {"the same date", born, "80010112340", {}, born, {}},
        {"ten digits", Date(), "8001011234", {}, Date(), {}},
        // A wrong number is told, and its date still offered: the field takes
        // any value unique to the person.
        {"wrong check digit (80010112340 by the weights 1 3 7 9 ...)",
         Date(),
         "80010112345",
         {true},
         born,
         {kWrongCheckDigit, kAskBirthDate}},
        {"no real day", Date(), "80023112348", {}, Date(), {kNoBirthDate}},
        {"today's date is never set", Date(), "24241512340", {true}, Date(), {kAskBirthDate}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        zv::testing::FixedToday day(Date::fromYmd(2024, 4, 15));
        company({.year = 2024});
        ASSERT_TRUE(open());
        dynamic_cast<PoleDaty *>(field(slot::kBirthDate))->ustawDana(c.before);
        ui->answers = c.answers;
        user(field(slot::kPesel), std::string(c.pesel));
        EXPECT_VALUE(fieldValue(field(slot::kBirthDate)), Value(c.after));
        EXPECT_EQ(ui->texts(), c.asked);
    }
}

TEST_F(HandlersTest, BirthDateOtherThanThePeselsOffersToClearIt)
{
    company({.year = 2024});
    ASSERT_TRUE(open());
    setFieldValue(field(slot::kPesel), Value("80010112340"));
    ui->answers = {true};
    user(field(slot::kBirthDate), std::string("02.01.1980"));
    EXPECT_TRUE(ui->saw(
        "Wprowadzona data urodzenia różni się od tej wynikającej z PESEL. Czy wyczyścić pole PESEL?"));
    EXPECT_VALUE(fieldValue(field(slot::kPesel)), Value(""));
}

TEST_F(HandlersTest, NipGivesBothAccountsTheirNumbers)
{
    company({.year = 2024});
    ASSERT_TRUE(open());
    user(field(slot::kNip), std::string("5260001246"));
    EXPECT_VALUE(fieldValue(field(slot::kMicroAccount)), Value(ident::microAccountFromNip("5260001246")));
    EXPECT_VALUE(fieldValue(field(slot::kContributionAccount)),
                 Value(ident::contributionAccountFromNip("5260001246")));
}

TEST_F(HandlersTest, CollaboratorTitleCodeOffersTheMainOwner)
{
    company({.year = 2024});
    ASSERT_TRUE(open());
    Field *owner = field(slot::kMainOwner);
    EXPECT_FALSE(owner->isVisible());
    user(field(slot::kTitleCode), std::string("051100"));
    EXPECT_TRUE(owner->isVisible());
    EXPECT_TRUE(owner->isEnabled());
    dynamic_cast<PrzyciskWspolnika *>(owner)->ustawDana("80010112340");
    user(field(slot::kTitleCode), std::string("051000"));
    EXPECT_FALSE(owner->isVisible());
    EXPECT_FALSE(owner->isEnabled());
    EXPECT_VALUE(fieldValue(owner), Value(""));
}

TEST_F(HandlersTest, DocumentKindRulesTheDocumentNumber)
{
    company({.year = 2024});
    const long recno =
        addPartner({{"NAZWISKO", Value("Nowak")}, {"Z_RDOK", Value(0)}, {"Z_DOKUMENT", Value("X1")}});
    ASSERT_TRUE(open(recno));
    Field *number = field(slot::kPayerDocument);
    // Loaded after the rule: the stored number shows in the disabled field.
    EXPECT_FALSE(number->isEnabled());
    EXPECT_VALUE(fieldValue(number), Value("X1"));
    user(field(slot::kPayerSurname), std::string("Kowalska"));
    EXPECT_VALUE(fieldValue(number), Value(""));
    user(field(slot::kPayerDocumentKind), 3);
    EXPECT_TRUE(number->isEnabled());
    user(number, std::string("PA123"));
    user(field(slot::kPayerDocumentKind), 1);
    EXPECT_VALUE(fieldValue(number), Value(""));
    EXPECT_FALSE(number->isEnabled());
}

TEST_F(HandlersTest, TaxationFormOfAnotherActivityClosesItsMoneyCells)
{
    company({.year = 2021, .pkpir = true});
    ASSERT_TRUE(open());
    const int base = slot::kActivityBase1;
    auto cell = [&](int offset, int month) {
        return dynamic_cast<PoleLiczby *>(field(base + offset + month));
    };
    for (int offset :
         {slot::kActivityShare, slot::kActivityRevenue, slot::kActivityCosts, slot::kActivityZus})
        cell(offset, 5)->ustawDana(Decimal(10));
    dynamic_cast<PoleLiczby *>(field(slot::kActivityBase2 + slot::kActivityCosts + 5))->ustawDana(Decimal(7));

    user(field(slot::kActivityForm1), 3); // "Ryczałt"
    EXPECT_TRUE(cell(slot::kActivityRevenue, 5)->isEnabled());
    EXPECT_EQ(cell(slot::kActivityRevenue, 5)->pobierzDana(), Decimal(10));
    for (int offset : {slot::kActivityCosts, slot::kActivityZus, slot::kActivityHealth}) {
        EXPECT_FALSE(cell(offset, 5)->isEnabled());
        EXPECT_TRUE(cell(offset, 5)->pobierzDana().isZero());
    }
    EXPECT_EQ(cell(slot::kActivityShare, 5)->pobierzDana(), Decimal(10));
    EXPECT_EQ(
        dynamic_cast<PoleLiczby *>(field(slot::kActivityBase2 + slot::kActivityCosts + 5))->pobierzDana(),
        Decimal(7));

    user(field(slot::kActivityForm1), 4); // "Karta podatkowa"
    EXPECT_FALSE(cell(slot::kActivityRevenue, 5)->isEnabled());
    user(field(slot::kActivityForm1), 1); // "PIT-5": open again, values not restored
    EXPECT_TRUE(cell(slot::kActivityCosts, 5)->isEnabled());
    EXPECT_TRUE(cell(slot::kActivityRevenue, 5)->pobierzDana().isZero());
}

TEST_F(HandlersTest, ContributionHolidayAndItsFeeders)
{
    company({.year = 2024, .pkpir = true});
    ASSERT_TRUE(open());
    EXPECT_EQ(editor->wakacjeZUS(), std::string(12, ' '));
    user(field(slot::kHoliday), true); // the working month is April
    EXPECT_TRUE(field(slot::kHolidayMonth)->isVisible());
    EXPECT_TRUE(field(slot::kHolidaySickness)->isVisible());
    EXPECT_EQ(editor->wakacjeZUS(), "   T        ");
    EXPECT_EQ(editor->wakacjeZUSzwolnienieZchorobowego(), std::string(12, ' '));
    user(field(slot::kHolidaySickness), 2); // "zwolnienie z ub. chorobowego"
    EXPECT_EQ(editor->wakacjeZUSzwolnienieZchorobowego(), "   T        ");
    user(field(slot::kHoliday), false);
    EXPECT_FALSE(field(slot::kHolidayMonth)->isVisible());
    EXPECT_EQ(editor->wakacjeZUS(), std::string(12, ' '));
    EXPECT_VALUE(fieldValue(field(slot::kHolidaySickness)), Value(" "));
}

TEST_F(HandlersTest, FeedersAnswerForAbsentFields)
{
    company({.year = 2021, .pkpir = false, .karta = true, .partners = 2, .persons = 2});
    ASSERT_TRUE(open());
    EXPECT_FALSE(editor->ksiegowanieSkladekZUSDoPKPiR());
    EXPECT_FALSE(editor->ksiegowanieFPDoPKPiR());
    EXPECT_FALSE(editor->ksiegowanieSkladekZdrowotneDoPKPiR());
    EXPECT_FALSE(editor->nieObliczajZdrowotnego());
    EXPECT_EQ(editor->wakacjeZUS(), std::string(12, ' '));
    EXPECT_TRUE(editor->dataRozpoczeciaDzialalnosci().isEmpty());
    editor->destroy();

    TearDown();
    SetUp();
    company({.year = 2024, .pkpir = true});
    ASSERT_TRUE(open());
    EXPECT_TRUE(editor->ksiegowanieFPDoPKPiR()); // preset "księgowane do PKPiR"
    EXPECT_TRUE(editor->nieObliczajZdrowotnego());
    ui->shown.clear();
    user(field(slot::kAutoHealth), true);
    EXPECT_FALSE(editor->nieObliczajZdrowotnego());
    ASSERT_EQ(ui->shown.size(), 1u);
    EXPECT_TRUE(ui->shown[0].text.starts_with("Zaznaczenie tej opcji spowoduje"));
    EXPECT_NE(ui->shown[0].text.find("przycisku \"Wypełnij\" w celu"), std::string::npos);
    EXPECT_EQ(std::count(ui->shown[0].text.begin(), ui->shown[0].text.end(), '\n'), 8);
}

TEST_F(HandlersTest, ExemptionPeriodsCountInTheButtonCaption)
{
    company({.year = 2024});
    ASSERT_TRUE(open());
    const OkresZwolnienia l4{"L4", Date::fromYmd(2024, 2, 1), Date::fromYmd(2024, 2, 10), 0};
    editor->WprowadzOkresyZwolnienia({l4, l4});
    EXPECT_EQ(editor->oPrzyciskOkresyZwolnienia->caption(), "Okresy zwolnienia [2]");
    editor->WprowadzOkresyZwolnienia({});
    EXPECT_EQ(editor->oPrzyciskOkresyZwolnienia->caption(), "Okresy zwolnienia");
}

TEST_F(HandlersTest, RegisterEntrySplitsTheAddress)
{
    struct Case {
        const char *address;
        const char *street, *house, *flat;
    };
    const Case cases[] = {
        {"ul. Kwiatowa 5/3", "Kwiatowa", "5", "3"}, {"UL. Długa 7", "Długa", "7", "old"},
        {"Kwiatowa 5A", "Kwiatowa", "5A", "old"},   {"Plac Wolności", "Plac Wolności", "old", "old"},
        {"Rynek 10 / 2", "Rynek 10 ", "old", " 2"},
    };
    company({.year = 2024});
    ASSERT_TRUE(open());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        for (int s : {slot::kStreet, slot::kHouse, slot::kFlat})
            setFieldValue(field(s), Value("old"));
        OsobaZRejestru entry;
        entry.Adres = c.address;
        entry.Miejscowosc = "Kraków";
        editor->wypelnijZRejestruKontrahentow(entry);
        EXPECT_EQ(dynamic_cast<PoleTekstowe *>(field(slot::kStreet))->pobierzDana(), c.street);
        EXPECT_EQ(dynamic_cast<PoleTekstowe *>(field(slot::kHouse))->pobierzDana(), c.house);
        EXPECT_EQ(dynamic_cast<PoleTekstowe *>(field(slot::kFlat))->pobierzDana(), c.flat);
        EXPECT_VALUE(fieldValue(field(slot::kTown)), Value("Kraków"));
        EXPECT_VALUE(fieldValue(field(slot::kPostOffice)), Value("Kraków"));
    }
}

TEST_F(HandlersTest, ContributionBaseDialogByYearAndItsTitleCodePrefix)
{
    struct Case {
        int year;
        const char *title;
        int height;
        std::vector<std::string> variants;
    };
    const Case cases[] = {
        {2019,
         "Wprowadzanie podstawy ubezpieczenia społecznego oraz zdrowotnego",
         160,
         {"Brak", "Najniższa podstawa ubezpieczenia społecznego", "Mały ZUS", "Ulga na start",
          "Ubezpieczenie społeczne na warunkach preferencyjnych"}},
        {2021,
         "Wprowadzanie podstawy ubezpieczenia społecznego oraz zdrowotnego",
         160,
         {"Brak", "Najniższa podstawa ubezpieczenia społecznego", "Mały ZUS plus", "Ulga na start",
          "Ubezpieczenie społeczne na warunkach preferencyjnych"}},
        {2023,
         "Wprowadzanie podstawy ubezpieczenia społecznego",
         130,
         {"Brak", "Najniższa podstawa ubezpieczenia społecznego", "Mały ZUS plus", "Ulga na start",
          "Ubezpieczenie społeczne na warunkach preferencyjnych", "Osoba współpracująca"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        ContributionBaseDialog dialog(c.year, "057012", nullptr);
        EXPECT_EQ(dialog.title(), c.title);
        EXPECT_EQ(dialog.currentSize().height, c.height);
    }
    for (const Case &c : cases) {
        auto dialog = gui().open<ContributionBaseDialog>(c.year, "057012", nullptr);
        std::vector<std::string> texts;
        for (int i = 1; i <= dialog->variant->itemCount(); ++i)
            texts.push_back(dialog->variant->itemText(i));
        EXPECT_EQ(texts, c.variants);
        EXPECT_VALUE(dialog->variant->pobierzDana(), Value("P"));
        EXPECT_EQ(dialog->health != nullptr, c.year <= 2021);
        dialog->destroy();
    }
    EXPECT_EQ(ContributionBaseDialog::variantFor("011000", 2024), "S");
    EXPECT_EQ(ContributionBaseDialog::variantFor("051100", 2024), "W");
    EXPECT_EQ(ContributionBaseDialog::prefixFor("M+"), "0590");
    EXPECT_EQ(ContributionBaseDialog::prefixFor("M"), "0510");
    EXPECT_EQ(ContributionBaseDialog::prefixFor(" "), "0510");

    // Applied to the editor: "Ulga na start" from March keeps the last two digits.
    company({.year = 2024, .pkpir = true});
    const long recno = addPartner({{"NAZWISKO", Value("Nowak")}, {"KOD_T_UB", Value("057012")}});
    ASSERT_TRUE(open(recno));
    auto dialog = std::dynamic_pointer_cast<ContributionBaseDialog>(editor->MenuWprowadzZUS());
    ASSERT_TRUE(dialog);
    user(dialog->variant, 4); // "Ulga na start"
    user(dialog->month, 3);
    for (const auto &child : dialog->drawingArea()->children()) {
        if (auto *b = dynamic_cast<PrzyciskZIkona *>(child.get()); b && b->caption() == "OK")
            b->press();
    }
    EXPECT_TRUE(dialog->isDestroyed());
    EXPECT_VALUE(fieldValue(field(slot::kTitleCode)), Value("054012"));
}

TEST_F(HandlersTest, NothingToFillLeavesTheTitleCode)
{
    company({.year = 2024, .pkpir = true});
    const long recno = addPartner({{"NAZWISKO", Value("Nowak")}, {"KOD_T_UB", Value("057012")}});
    ASSERT_TRUE(open(recno));
    editor->WprowadzZUS(13, "U", true, false);
    EXPECT_VALUE(fieldValue(field(slot::kTitleCode)), Value("057012"));
}

TEST_F(HandlersTest, BrakUntickesAndLocksSickness)
{
    auto dialog = gui().open<ContributionBaseDialog>(2024, "051000", nullptr);
    gui().post(ev::kUserValue, 1, {}, dialog->variant->id());
    STABLEEVENTS();
    EXPECT_FALSE(dialog->sickness->isEnabled());
    EXPECT_FALSE(dialog->sickness->pobierzDana());
    gui().post(ev::kUserValue, 2, {}, dialog->variant->id());
    STABLEEVENTS();
    EXPECT_TRUE(dialog->sickness->isEnabled());
    EXPECT_FALSE(dialog->sickness->pobierzDana());
    dialog->destroy();
}

TEST_F(HandlersTest, FillCopiesThePayerFromTheCompanyAndThePerson)
{
    company({.year = 2024});
    ASSERT_TRUE(open());
    setFieldValue(field(slot::kSurname), Value("Nowak"));
    setFieldValue(field(slot::kFirstName), Value("Anna"));
    dynamic_cast<PoleNipu *>(field(slot::kNip))->ustawDana("526-000-12-46");
    setFieldValue(field(slot::kPesel), Value("80010112340"));
    setFieldValue(field(slot::kPayerDocument), Value("typed"));
    editor->kopiujDoZusPlatnika();
    EXPECT_VALUE(fieldValue(field(slot::kPayerShortName)), Value("Firma"));
    EXPECT_VALUE(fieldValue(field(slot::kPayerNip)), Value("5260001246"));
    EXPECT_VALUE(fieldValue(field(slot::kPayerRegon)), Value("123456785"));
    EXPECT_VALUE(fieldValue(field(slot::kPayerPesel)), Value("80010112340"));
    EXPECT_EQ(dynamic_cast<PoleZwijane *>(field(slot::kPayerDocumentKind))->position(), 1);
    EXPECT_VALUE(fieldValue(field(slot::kPayerDocument)), Value(""));
    EXPECT_VALUE(fieldValue(field(slot::kPayerSurname)), Value("Nowak"));

    setFieldValue(field(slot::kIdCard), Value("ABC123456"));
    editor->kopiujDoZusPlatnika();
    EXPECT_EQ(dynamic_cast<PoleZwijane *>(field(slot::kPayerDocumentKind))->position(), 2);
    EXPECT_VALUE(fieldValue(field(slot::kPayerDocument)), Value("ABC123456"));
}

TEST_F(HandlersTest, SettlementFormRulesTheReliefs)
{
    company({.year = 2022, .pkpir = true});
    ASSERT_TRUE(open());
    user(field(slot::kSettlement), 2); // "PIT-5L"
    EXPECT_FALSE(field(slot::kTaxFreeAmount)->isEnabled());
    EXPECT_FALSE(fieldValue(field(slot::kTaxFreeAmount)).asLogical());
    EXPECT_TRUE(field(slot::kBackToScale)->isEnabled());
    EXPECT_TRUE(field(slot::kRentalOnly)->isEnabled());
    setFieldValue(field(slot::kReturnRelief), Value(true));
    user(field(slot::kSettlement), 1); // "PIT-5"
    EXPECT_TRUE(fieldValue(field(slot::kTaxFreeAmount)).asLogical());
    EXPECT_TRUE(fieldValue(field(slot::kMiddleClassRelief)).asLogical());
    EXPECT_FALSE(field(slot::kBackToScale)->isEnabled());
    EXPECT_FALSE(field(slot::kRentalOnly)->isEnabled());
    EXPECT_TRUE(fieldValue(field(slot::kReturnRelief)).asLogical());
}

TEST_F(HandlersTest, PreviousYearRevenueComesFromThatYearsRegister)
{
    const std::string computed =
        "Kwota przychodu została obliczona tylko i wyłącznie w oparciu o dane z "
        "programu i może nie być prawidłową kwotą.\r\n\r\nProszę zweryfikować kwotę.";
    const std::string missing =
        "Nie można obliczyć przychodu - brak danych roku 2023 w katalogu danych programu.";
    // A year that is there and cannot be read is said to be so, with the
    // file, not to be missing.
    const std::string unreadable = "Nie można obliczyć przychodu - nie można odczytać danych roku 2023: ";
    const std::map<std::string, Value> sale{{"MIES_KS", Value(3)}, {"SPRZEDAZ", Value(5000)}};
    struct Case {
        const char *name;
        std::vector<std::map<std::string, Value>> entries2023; // none: no 2023 in the data root
        Decimal shown;
        std::string notice; // ends with "... " when the reason follows
        const char *failingFile = nullptr;
    };
    const Case cases[] = {
        {"no previous year in the data root", {}, Decimal(1000), missing},
        {"the previous year's register unreadable", {sale}, Decimal(1000), unreadable, "WPISY.dbf"},
        {"the previous year's contributions unreadable",
         {sale},
         Decimal(1000),
         "Nie można obliczyć przychodu - nie można odczytać składek roku 2023: ",
         "WSPOLNIK.dbf"},
        // 60 000 at one rate, 15 000 at another, 5 000 of the book's sales: 80 000.
        {"the previous year's register",
         {{{"MIES_KS", Value(3)}, {"RYCZALT7", Value(60000)}},
          {{"MIES_KS", Value(11)}, {"RYCZALT9", Value(15000)}, {"SPRZEDAZ", Value(5000)}}},
         Decimal(80000),
         computed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        company({.year = 2024, .pkpir = false, .ryczalt = true});
        if (!c.entries2023.empty()) {
            const TableDef &def = *findTable("WPISY");
            ASSERT_TRUE(createTable(tableBasePath(root, def, 2023).string(), def));
            auto wpisy = openTable("WPISY", 2023);
            for (const auto &entry : c.entries2023) {
                ASSERT_TRUE(wpisy->append());
                for (const auto &[column, value] : entry)
                    ASSERT_TRUE(wpisy->set(column, value)) << column;
            }
            ASSERT_TRUE(wpisy->close());
        }
        ASSERT_TRUE(open());
        EXPECT_FALSE(field(slot::kPreviousRevenue)->isEnabled());
        user(field(slot::kHealthFromRevenue), true);
        EXPECT_TRUE(field(slot::kPreviousRevenue)->isEnabled());
        dynamic_cast<PoleLiczby *>(field(slot::kPreviousRevenue))->ustawDana(Decimal(1000));
        setFieldValue(field(slot::kPesel), Value("80010112345")); // his contributions are looked up by it
        if (c.failingFile) {
            const TableDef &def =
                *findTable(std::string(c.failingFile).substr(0, std::string(c.failingFile).find('.')));
            if (!std::filesystem::exists(tableBasePath(root, def, 2023).string() + ".dbf")) {
                ASSERT_TRUE(createTable(tableBasePath(root, def, 2023).string(), def));
            }
            os::failOpensOf(c.failingFile);
        }
        editor->pobierzPrzychodZPoprzedniegoRoku();
        os::clearFaults();
        EXPECT_VALUE(fieldValue(field(slot::kPreviousRevenue)), Value(c.shown));
        if (c.failingFile) {
            const std::vector<std::string> told = ui->texts();
            ASSERT_FALSE(told.empty());
            EXPECT_TRUE(told.back().starts_with(c.notice) &&
                        told.back().find(c.failingFile) != std::string::npos)
                << told.back();
        } else {
            EXPECT_TRUE(ui->saw(c.notice)) << ui->texts().size();
        }
        user(field(slot::kHealthFromRevenue), false);
        EXPECT_TRUE(dynamic_cast<PoleLiczby *>(field(slot::kPreviousRevenue))->pobierzDana().isZero());
    }
}

} // namespace
} // namespace zv::test
