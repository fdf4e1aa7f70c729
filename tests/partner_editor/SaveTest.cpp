// Loading a partner record into the editor and saving it back: every stored
// group survives, negated and 0-based columns, columns of absent fields,
// the company's start date and suspension, the tax-office question and a
// refused record lock.
#include "PartnerEditorFixture.h"

#include "partner_editor/PartnerFields.h"
#include "partners/OknoOkresowZwolnieniaWspolnika.h"
#include "partners/PlanWspolnikow.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PrzyciskMiesiecy.h"

namespace zv::test {
namespace {

// Partner-editor fixture with a helper that fills and accepts a new owner.
class SaveTest : public PartnerEditorTest {
protected:
    // The new owner's editor, open, filled with what it needs and accepted.
    void saveNewOwnerJanKowalski()
    {
        // Sets the fields directly, without user events; the callers expect zatwierdz to save and
        // close the editor.
        setFieldValue(field(slot::kSurname), Value("Kowalski"));
        setFieldValue(field(slot::kFirstName), Value("Jan"));
        setFieldValue(field(slot::kPesel), Value("80010112340"));
        editor->zatwierdz();
    }
};

Value money(long long units)
{
    // Builds an amount with two decimal places from an integer count of units.
    return Value(Decimal::fromUnits(units, 2));
}

// A 2021 record of a partner of a company keeping the book, one column or
// more of every group.
std::map<std::string, Value> record2021()
{
    return {
        {"NAZWISKO", Value("Nowak")},
        {"IMIE", Value("Anna")},
        {"PESEL", Value("80010112340")},
        {"URZADSKARB", Value("US Kraków")},
        {"DATAURODZE", Value(Date::fromYmd(1980, 1, 1))},
        {"NIP", Value("1234563218")},
        {"KRAJ", Value("Polska")},
        {"ULICA", Value("Długa")},
        {"NRDOMU", Value("7")},
        {"MIEJSCOWOS", Value("Kraków")},
        {"KOD", Value("30-001")},
        {"BANK", Value("Bank Polski")},
        {"KONTO", Value("12 3456")},
        {"DOWOD", Value("ABC123456")},
        {"UDZIAL01", Value(Decimal(50))},
        {"UDZIAL12", Value(Decimal(50))},
        {"KOD_T_UB", Value("057000")},
        {"PKPIR", Value(true)},
        {"FP_PIT", Value(true)},
        {"SKLADKI", Value(true)},
        {"PIT5L", Value(2)},
        {"POD_OKRES", Value(1)},
        {"ULGA", Value(true)},
        {"INWENT12", Value(true)},
        {"POD_LIN", Value(true)},
        {"C1903", money(1250)},
        {"C2011", money(700)},
        {"D1NIP", Value("5260001246")},
        {"D1FORMA", Value("RYCZALT")},
        {"D1UDZ02", Value(Decimal(25))},
        {"D1PRZ05", money(10000)},
        {"D1ZUS07", money(3000)},
        {"D2NAZWA", Value("Sklep")},
        {"NAPRYW", Value(true)},
        {"NANIP", Value("Lokal")},
        {"NAUDZ03", Value(Decimal(100))},
        {"NAPRZ03", money(100000)},
        {"NAUDZ05E", Value(Decimal(30))},
        {"NANIPE", Value("Mieszkanie")},
        {"Z_NAZWASKR", Value("Firma")},
        {"Z_RDOK", Value(2)},
        {"Z_DOKUMENT", Value("AB1234567")},
        {"Z_DATAUR", Value(Date::fromYmd(1980, 1, 1))},
    };
}

// Load and save must leave every column of record2021 as it was. Some columns are shown in another
// form: negated ticks, and options shown one position higher than the stored number.
TEST_F(SaveTest, EveryStoredGroupSurvivesLoadAndSave)
{
    company({.year = 2021, .pkpir = true, .partners = 2, .persons = 2, .forma = "P"});
    const auto columns = record2021();
    const long recno = addPartner(columns);
    ASSERT_TRUE(open(recno));
    EXPECT_VALUE(fieldValue(field(slot::kSurname)), Value("Nowak"));
    EXPECT_FALSE(fieldValue(field(slot::kFpPosting)).asLogical()); // FP_PIT holds the negation
    // ULGA is stored true and shown unticked, like FP_PIT.
    EXPECT_FALSE(fieldValue(field(slot::kTaxFreeAmount)).asLogical());
    // POD_OKRES stored as 1 shows at position 2, and Z_RDOK 2 at position 3: the column counts
    // from 0 and the list position from 1.
    EXPECT_EQ(dynamic_cast<PoleZwijane *>(field(slot::kAdvancePeriod))->position(), 2);
    EXPECT_EQ(dynamic_cast<PoleZwijane *>(field(slot::kPayerDocumentKind))->position(), 3);
    EXPECT_VALUE(fieldValue(field(slot::kActivityForm1)), Value("RYCZALT"));
    EXPECT_EQ(editor->poleUdzialu()->udzial()[0], Decimal(50));
    ASSERT_TRUE(editor->ZapiszZmiany());
    editor->destroy();

    for (const auto &[name, value] : columns)
        EXPECT_FALSE(differs(stored("WSPOLNIK", recno, name), value)) << name;
    // ZUS_WSP and OKR_ZWOL are missing from the appended record, yet the save writes both.
    EXPECT_FALSE(text::isBlank(stored("WSPOLNIK", recno, "ZUS_WSP").asText()));
    EXPECT_FALSE(text::isBlank(stored("WSPOLNIK", recno, "OKR_ZWOL").asText()));

    // What was saved loads as no change.
    setCompanyObject({.year = 2021, .pkpir = true, .partners = 2, .persons = 2, .forma = "P"});
    ASSERT_TRUE(open(recno));
    EXPECT_FALSE(editor->SaZmiany());
}

// Each entry pairs a shown value with its stored form. Ticking the tax-free amount stores ULGA
// false; position 2 stores POD_OKRES 1; document kind 1 stores Z_RDOK 0; unticked separate limits
// store BEZ_2_LIM true; the posting pair {false, true} stores PKPIR_Z false and ZDRO_PIT true.
TEST_F(SaveTest, NegatedAndPositionColumnsStoreTheirForm)
{
    company({.year = 2023, .pkpir = true, .ewidencja = true, .partners = 2, .persons = 2, .forma = "P"});
    const long recno = addPartner({{"NAZWISKO", Value("Nowak")}, {"PESEL", Value("80010112340")}});
    ASSERT_TRUE(open(recno));
    setFieldValue(field(slot::kTaxFreeAmount), Value(true));
    setFieldValue(field(slot::kFpPosting), Value(true));
    setFieldValue(field(slot::kAdvancePeriod), Value(2));
    setFieldValue(field(slot::kSeparateLimits), Value(false));
    setFieldValue(field(slot::kRentLimit), Value(200000));
    setFieldValue(field(slot::kPayerDocumentKind), Value(1));
    setFieldValue(field(slot::kSimplifiedAdvance), Value(false));
    setFieldValue(field(slot::kSimplifiedAmount), Value(Decimal(500)));
    setFieldValue(field(slot::kHealthPosting), Value(Array{Value(false), Value(true)}));
    EXPECT_TRUE(editor->SaZmiany());
    ASSERT_TRUE(editor->ZapiszZmiany());

    const std::pair<const char *, Value> expected[] = {
        {"ULGA", Value(false)},     {"FP_PIT", Value(false)},   {"POD_OKRES", Value(1)},
        {"BEZ_2_LIM", Value(true)}, {"LIMIT_N", Value(200000)}, {"Z_RDOK", Value(0)},
        {"ZAL_UPR", Value(0)},      {"PKPIR_Z", Value(false)},  {"ZDRO_PIT", Value(true)},
        {"POD_LIN", Value(false)},
    };
    for (const auto &[name, value] : expected)
        EXPECT_FALSE(differs(stored("WSPOLNIK", recno, name), value)) << name;
}

// A tax-card company hides the posting and tax fields. On save, only POD_LIN, PKPIR, PKPIR_Z and
// ZDRO_PIT are set to false; the other columns keep their stored values.
TEST_F(SaveTest, ColumnsOfAbsentFieldsKeepTheirValuesButFour)
{
    // A tax-card company in 2023: no posting, tax or PIT-5 rental fields.
    company({.year = 2023, .pkpir = false, .karta = true, .partners = 2, .persons = 2, .forma = "P"});
    const long recno = addPartner({{"NAZWISKO", Value("Nowak")},
                                   {"PESEL", Value("80010112340")},
                                   {"POD_LIN", Value(true)},
                                   {"PKPIR", Value(true)},
                                   {"PKPIR_Z", Value(true)},
                                   {"ZDRO_PIT", Value(true)},
                                   {"FP_PIT", Value(true)},
                                   {"PIT5L", Value(2)},
                                   {"NAPRYW", Value(true)},
                                   {"NAUDZ01", Value(Decimal(50))},
                                   {"D1ZUS01", money(1000)},
                                   {"WAKACJEZUS", Value("    T")}});
    ASSERT_TRUE(open(recno));
    ASSERT_TRUE(editor->ZapiszZmiany());
    const std::pair<const char *, Value> expected[] = {
        {"POD_LIN", Value(false)},      {"PKPIR", Value(false)},         {"PKPIR_Z", Value(false)},
        {"ZDRO_PIT", Value(false)},     {"FP_PIT", Value(true)},         {"PIT5L", Value(2)},
        {"NAPRYW", Value(true)},        {"NAUDZ01", Value(Decimal(50))}, {"D1ZUS01", money(1000)},
        {"WAKACJEZUS", Value("    T")},
    };
    for (const auto &[name, value] : expected)
        EXPECT_FALSE(differs(stored("WSPOLNIK", recno, name), value)) << name;
}

// A stored first other activity with form KARTA shows zero revenue, with revenue and NIP disabled
// and only the form editable. Saving another change still keeps the stored NIP and amounts.
TEST_F(SaveTest, BlankedOtherActivitiesKeepTheirStoredValues)
{
    company({.year = 2021, .pkpir = true, .partners = 2, .persons = 2, .forma = "P", .pit5p = true});
    const long recno = addPartner({{"NAZWISKO", Value("Nowak")},
                                   {"PESEL", Value("80010112340")},
                                   {"D1NIP", Value("5260001246")},
                                   {"D1PRZ01", money(10000)},
                                   {"D2ZD03", money(500)},
                                   {"D1FORMA", Value("KARTA")}});
    ASSERT_TRUE(open(recno));
    // The first revenue field of activity 1 sits at the activity's base slot plus the revenue
    // offset plus one.
    const int firstRevenue = slot::kActivityBase1 + slot::kActivityRevenue + 1;
    EXPECT_TRUE(dynamic_cast<PoleLiczby *>(field(firstRevenue))->pobierzDana().isZero());
    EXPECT_FALSE(field(firstRevenue)->isEnabled());
    EXPECT_FALSE(field(slot::kActivityBase1 + slot::kActivityNip)->isEnabled());
    EXPECT_TRUE(field(slot::kActivityForm1)->isEnabled());
    EXPECT_VALUE(fieldValue(field(slot::kActivityForm1)), Value("KARTA"));

    setFieldValue(field(slot::kStreet), Value("Nowa"));
    ASSERT_TRUE(editor->ZapiszZmiany());
    EXPECT_VALUE(stored("WSPOLNIK", recno, "ULICA"), Value("Nowa"));
    EXPECT_VALUE(stored("WSPOLNIK", recno, "D1NIP"), Value("5260001246"));
    EXPECT_FALSE(differs(stored("WSPOLNIK", recno, "D1PRZ01"), money(10000)));
    EXPECT_FALSE(differs(stored("WSPOLNIK", recno, "D2ZD03"), money(500)));
}

// The stored settlement loads as the option the year offers for it and is
// no change while the user keeps it; saving stores what is shown. A stored 0
// keeps its joint meaning up to 2021 and shows as "PIT-5" from 2022; a
// number the list lacks leaves the field blank and stays as stored.
TEST_F(SaveTest, StoredSettlementIsNoChangeAndSavesAsShown)
{
    // stored is the PIT5L number written straight to the record, shown is the field's text, and
    // saved is what a plain save then writes. For 2024, a stored 0 shows "PIT-5" and saves as 1.
    struct Case {
        CompanyCase company;
        int stored;
        std::string shown; // the field's text
        int saved;
    } const cases[] = {
        {{.year = 2021}, 0, "PIT-5 oraz PIT-5L", 0},
        {{.year = 2021}, 2, "PIT-5L", 2},
        {{.year = 2024}, 0, "PIT-5", 1},
        {{.year = 2024}, 2, "PIT-5L", 2},
        {{.year = 2024, .pkpir = false, .ryczalt = true, .powrot = true}, 2, "", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.company.year) + (c.company.powrot ? " returning" : "") + " stored " +
                     std::to_string(c.stored));
        // Each case gets a new data root, new globals and a new editor.
        TearDown();
        SetUp();
        company(c.company);
        // A record as the editor saves it, then the settlement under test.
        const long recno = addPartner({{"NAZWISKO", Value("Nowak")}, {"PESEL", Value("80010112340")}});
        ASSERT_TRUE(open(recno));
        // A first save gives the record the editor's form; only PIT5L is then overwritten in the
        // table.
        ASSERT_TRUE(editor->ZapiszZmiany());
        editor->destroy();
        {
            auto table = openTable("WSPOLNIK", year());
            ASSERT_TRUE(table->goTo(static_cast<uint32_t>(recno)));
            ASSERT_TRUE(table->lockRecord());
            ASSERT_TRUE(table->set("PIT5L", Value(c.stored)));
            ASSERT_TRUE(table->close());
        }
        // The company object is reloaded after the table edit and before the editor is reopened.
        setCompanyObject(c.company);
        ASSERT_TRUE(open(recno));
        auto *settlement = dynamic_cast<PoleRozliczeniePodatkuDochodowego *>(field(slot::kSettlement));
        ASSERT_NE(settlement, nullptr);
        EXPECT_EQ(settlement->pobierzZawartosc(), c.shown);
        EXPECT_FALSE(editor->SaZmiany());
        ASSERT_TRUE(editor->ZapiszZmiany());
        EXPECT_VALUE(stored("WSPOLNIK", recno, "PIT5L"), Value(c.saved));
    }
}

// A new owner of a company without partners starts with the company's tax office and NIP and title
// code 051000. Accepting appends the only record, with a 100 share from January and PIT5L 1.
TEST_F(SaveTest, NewOwnerIsAppendedWithThePresets)
{
    company({.year = 2024, .pkpir = true, .partners = 0, .persons = 0});
    ASSERT_TRUE(open(0, "Nowe dane właściciela"));
    EXPECT_VALUE(fieldValue(field(slot::kTaxOffice)), Value("US Kraków"));
    EXPECT_VALUE(fieldValue(field(slot::kNip)), Value("1234563218"));
    EXPECT_VALUE(fieldValue(field(slot::kTitleCode)), Value("051000"));
    saveNewOwnerJanKowalski();
    EXPECT_TRUE(editor->isDestroyed()) << ::testing::PrintToString(ui->texts());
    ASSERT_EQ(partnerCount(), 1);
    const std::pair<const char *, Value> expected[] = {
        {"NAZWISKO", Value("Kowalski")},
        {"KOD_T_UB", Value("051000")},
        {"FP_PIT", Value(false)},
        {"ULGA", Value(false)},
        {"POD_OKRES", Value(0)},
        {"Z_RDOK", Value(0)},
        {"URZADSKARB", Value("US Kraków")},
        {"NIP", Value("1234563218")},
        {"UDZIAL01", Value(Decimal(100))},
        {"SKLADKI", Value(false)},
        {"PIT5L", Value(1)}, // "PIT-5", the first option of the year's list
    };
    for (const auto &[name, value] : expected)
        EXPECT_FALSE(differs(stored("WSPOLNIK", 1, name), value)) << name;
    EXPECT_VALUE(stored("WSPOLNIK", 1, "WAKACJEZUS"), Value(""));
}

// A new owner's or partner's editor holds its presets (tax office, NIP,
// title code, postings, the contribution table), which are no change: only
// what the user enters is.
TEST_F(SaveTest, ANewRecordsPresetsAreNoChange)
{
    // Two owners of sole companies and two partners of "P" companies in 2026, one keeping the book
    // and one on the flat rate.
    const CompanyCase cases[] = {
        {.year = 2024, .pkpir = true, .partners = 0, .persons = 0},
        {.year = 2021, .pkpir = true, .partners = 0, .persons = 0},
        {.year = 2026, .pkpir = true, .partners = 2, .persons = 2, .forma = "P"},
        {.year = 2026, .pkpir = false, .ryczalt = true, .partners = 2, .persons = 2, .forma = "P"},
    };
    for (const CompanyCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + " partners " + std::to_string(c.partners));
        TearDown();
        SetUp();
        company(c);
        ASSERT_TRUE(open(0, "Nowy wspólnik"));
        EXPECT_FALSE(editor->SaZmiany());
        // Typing a surname is a change, and typing it empty again is not: changes are measured
        // against the presets, not by a flag that stays set.
        user(field(slot::kSurname), std::string("Kowalski"));
        EXPECT_TRUE(editor->SaZmiany());
        user(field(slot::kSurname), std::string(""));
        EXPECT_FALSE(editor->SaZmiany());
        // Entering into the contribution table through WprowadzZUS counts as a change.
        editor->WprowadzZUS(1, "S", true, true);
        EXPECT_TRUE(editor->SaZmiany());
        editor->destroy();
    }
}

// A new owner saved with the contribution tab left in the background stores
// the table the editor computes and shows when the owner is opened again:
// up to 2021 every month carries the year's fixed health base; later the
// health contribution is left as entered unless its automatic computation is
// ticked. Opened again, the owner has no changes.
TEST_F(SaveTest, NewOwnersContributionTableIsStoredAsItIsShown)
{
    struct Case {
        int year;
        const char *healthBase, *health;
    } const cases[] = {{2020, "4026.00", "362.34"}, {2021, "4242.38", "381.81"}, {2024, "0.00", "0.00"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        company({.year = c.year, .pkpir = true, .partners = 0, .persons = 0});
        ASSERT_TRUE(open(0, "Nowe dane właściciela"));
        saveNewOwnerJanKowalski();
        ASSERT_TRUE(editor->isDestroyed()) << ::testing::PrintToString(ui->texts());

        const std::string xml = stored("WSPOLNIK", 1, "ZUS_WSP").asText();
        ZUSWSPOLNIKA saved;
        ASSERT_TRUE(saved.fromXML(xml));
        const ArrayRef months = saved.toArray();
        for (const Value &month : *months) {
            const Array &row = month.asArray();
            // The kolumnaZUS constants count from 1, so one is subtracted to index the row.
            EXPECT_EQ(row[kolumnaZUS::kPodstawaZdrowotna - 1].asNumber().toString(2), c.healthBase);
            EXPECT_EQ(row[kolumnaZUS::kZdrowotna - 1].asNumber().toString(2), c.health);
        }

        // With the owner's record now present, the company claims one partner and one person.
        setCompanyObject({.year = c.year, .pkpir = true, .partners = 1, .persons = 1});
        ASSERT_TRUE(open(1));
        ZUSWSPOLNIKA shown;
        shown.nRok = c.year;
        // nRok is set before fromArray, so the shown table is converted for the case's year; the
        // two XML texts are compared with outer blanks trimmed.
        shown.fromArray(editor->oPrzegladarkaZUS->getArray());
        EXPECT_EQ(text::trim(shown.toXML()), text::trim(xml));
        EXPECT_FALSE(editor->SaZmiany());
        editor->destroy();
    }
}

// An owner whose table was stored without being computed (zero health
// contributions in 2021) is shown the computed table; cancelling finds no
// change and leaves the stored table as it was, while a base the user enters
// is a change.
TEST_F(SaveTest, ATableStoredUncomputedOpensUnchanged)
{
    // The record's table is replaced by an empty one built for 2021. Opening it shows 381.81 in
    // January, and that computed table is still no change. Closing without a save leaves the
    // replaced XML as stored.
    company({.year = 2021, .pkpir = true, .partners = 0, .persons = 0});
    ASSERT_TRUE(open(0, "Nowe dane właściciela"));
    saveNewOwnerJanKowalski();
    ASSERT_TRUE(editor->isDestroyed()) << ::testing::PrintToString(ui->texts());
    ZUSWSPOLNIKA uncomputed;
    uncomputed.nRok = 2021;
    const std::string xml = uncomputed.toXML();
    {
        auto table = openTable("WSPOLNIK", 2021);
        ASSERT_TRUE(table->goTo(1));
        ASSERT_TRUE(table->lockRecord());
        ASSERT_TRUE(table->set("ZUS_WSP", Value(xml)));
        ASSERT_TRUE(table->close());
    }

    setCompanyObject({.year = 2021, .pkpir = true, .partners = 1, .persons = 1});
    ASSERT_TRUE(open(1));
    const Array &january = (*editor->oPrzegladarkaZUS->getArray())[0].asArray();
    EXPECT_EQ(january[kolumnaZUS::kZdrowotna - 1].asNumber().toString(2), "381.81");
    EXPECT_FALSE(editor->SaZmiany());
    editor->WprowadzZUS(1, "S", true, true);
    EXPECT_TRUE(editor->SaZmiany());
    editor->destroy();
    EXPECT_EQ(stored("WSPOLNIK", 1, "ZUS_WSP").asText(), xml);
}

// A plain save of an unchanged record does not set the company's refresh flag; saving a new start
// date does. Ticking the suspension in April stores ZAWIESZONA with three "N" for January to March
// and nine "T" for April to December.
TEST_F(SaveTest, StartDateAndSuspensionGoToTheCompany)
{
    company({.year = 2024, .pkpir = true});
    const long recno = addPartner({{"NAZWISKO", Value("Nowak")}, {"PESEL", Value("80010112340")}});
    ASSERT_TRUE(open(recno));
    ASSERT_TRUE(editor->ZapiszZmiany());
    EXPECT_FALSE(EdycjaFirmy::lOdswiezDateRozpoczeciaDzialalnosci);

    // April is the working month: ticking marks April to December.
    user(field(slot::kSuspended), true);
    EXPECT_TRUE(field(slot::kSuspendedMonths)->isVisible());
    // The date is set on the field directly, without a user event.
    dynamic_cast<PoleDaty *>(field(slot::kStartDate))->ustawDana(Date::fromYmd(2020, 5, 4));
    EXPECT_TRUE(editor->SaZmiany());
    ASSERT_TRUE(editor->ZapiszZmiany());
    EXPECT_TRUE(EdycjaFirmy::lOdswiezDateRozpoczeciaDzialalnosci);
    EXPECT_VALUE(stored("FIRMA", 1, "ZAWIESZONA"), Value("NNNTTTTTTTTT"));
    EXPECT_VALUE(stored("FIRMA", 1, "DATA_R_DZ"), Value(Date::fromYmd(2020, 5, 4)));
    editor->destroy();

    // Unticking a stored suspension clears it.
    EdycjaFirmy::lOdswiezDateRozpoczeciaDzialalnosci = false;
    setCompanyObject({.year = 2024, .pkpir = true});
    ASSERT_TRUE(open(recno));
    EXPECT_TRUE(fieldValue(field(slot::kSuspended)).asLogical());
    user(field(slot::kSuspended), false);
    ASSERT_TRUE(editor->ZapiszZmiany());
    EXPECT_VALUE(stored("FIRMA", 1, "ZAWIESZONA"), Value(""));
    EXPECT_TRUE(EdycjaFirmy::lOdswiezDateRozpoczeciaDzialalnosci);
}

// The company's office is read after each save. The question appears only for form "F", when an
// office was stored and the new one differs from the company's. The company's office changes only
// on a "yes"; the partner's always gets the new office.
TEST_F(SaveTest, ChangedTaxOfficeIsOfferedToTheCompanyOfASoleTrader)
{
    struct Case {
        const char *storedOffice;
        const char *newOffice;
        const char *forma;
        bool answer;
        bool asked;
        const char *companyOffice;
    };
    const Case cases[] = {
        {"US Kraków", "US Wieliczka", "F", true, true, "US Wieliczka"},
        {"US Kraków", "US Wieliczka", "F", false, true, "US Kraków"},
        {"US Kraków", "US Wieliczka", "P", true, false, "US Kraków"},
        {"", "US Wieliczka", "F", true, false, "US Kraków"},       // none was stored
        {"US Tarnów", "US Kraków", "F", true, false, "US Kraków"}, // the company's own
    };
    const std::string question =
        "Zmieniono urząd skarbowy. Czy chcesz zmienić urząd skarbowy również w danych firmy?";
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.storedOffice) + " -> " + c.newOffice);
        TearDown();
        SetUp();
        company({.year = 2024, .pkpir = true, .forma = c.forma});
        const long recno = addPartner({{"NAZWISKO", Value("Nowak")},
                                       {"PESEL", Value("80010112340")},
                                       {"URZADSKARB", Value(c.storedOffice)}});
        ASSERT_TRUE(open(recno));
        setFieldValue(field(slot::kTaxOffice), Value(c.newOffice));
        // Only one answer is queued; any second question would get "no".
        ui->answers = {c.answer};
        ASSERT_TRUE(editor->ZapiszZmiany());
        EXPECT_EQ(ui->saw(question), c.asked);
        EXPECT_VALUE(stored("FIRMA", 1, "URZADSKARB"), Value(c.companyOffice));
        EXPECT_VALUE(stored("WSPOLNIK", recno, "URZADSKARB"), Value(c.newOffice));
    }
}

// Another handle locks the record, so the save throws with the base's message. Neither table nor
// the refresh flag changes, and the fields keep what the user entered.
TEST_F(SaveTest, RefusedRecordLockWritesNothing)
{
    company({.year = 2024, .pkpir = true});
    const long recno = addPartner({{"NAZWISKO", Value("Nowak")}, {"PESEL", Value("80010112340")}});
    ASSERT_TRUE(open(recno));
    setFieldValue(field(slot::kSurname), Value("Zmieniony"));
    user(field(slot::kSuspended), true);
    auto other = openTable("WSPOLNIK", 2024);
    // A second handle locks the record by its number, separately from the editor's own handle.
    ASSERT_TRUE(other->lockRecord(static_cast<uint32_t>(recno)));
    // Refused with its cause, which the base tells the user.
    try {
        (void)editor->ZapiszZmiany();
        ADD_FAILURE() << "saved a record another one holds";
    } catch (const RuntimeError &e) {
        EXPECT_STREQ(e.what(), "Rekord jest zablokowany przez innego użytkownika.");
    }
    (void)other->close();
    EXPECT_VALUE(stored("WSPOLNIK", recno, "NAZWISKO"), Value("Nowak"));
    EXPECT_VALUE(stored("FIRMA", 1, "ZAWIESZONA"), Value(""));
    EXPECT_FALSE(EdycjaFirmy::lOdswiezDateRozpoczeciaDzialalnosci);
    // The editor keeps what the user typed.
    EXPECT_VALUE(fieldValue(field(slot::kSurname)), Value("Zmieniony"));
}

} // namespace
} // namespace zv::test

namespace zv::test {
namespace {

// The button shows the count of stored periods. Opening the window makes it the last GUI window,
// and closing it copies its rows back into the editor, which the save stores as XML.
TEST_F(SaveTest, ExemptionPeriodsComeBackFromTheirWindowAndAreStored)
{
    company({.year = 2024, .pkpir = true});
    const OkresZwolnienia l4{"L4", Date::fromYmd(2024, 2, 1), Date::fromYmd(2024, 2, 10), 0};
    const long recno = addPartner({{"NAZWISKO", Value("Nowak")},
                                   {"PESEL", Value("80010112340")},
                                   {"OKR_ZWOL", Value(okresyZwolnieniaDoXML({l4}))}});
    ASSERT_TRUE(open(recno));
    EXPECT_EQ(editor->oPrzyciskOkresyZwolnienia->caption(), "Okresy zwolnienia [1]");
    editor->OtworzOkresyZwolnienia();
    auto window = std::dynamic_pointer_cast<OknoOkresowZwolnieniaWspolnika>(gui().windows().back());
    ASSERT_TRUE(window);
    // Reason, first day, last day, then 0: the same order as the l4 initializer.
    window->aOkresyZwolnien->push_back(Value(
        Array{Value("Inny"), Value(Date::fromYmd(2024, 6, 1)), Value(Date::fromYmd(2024, 6, 30)), Value(0)}));
    window->zamknij();
    ASSERT_EQ(editor->aOkresyZwolnienia.size(), 2u);
    EXPECT_EQ(editor->aOkresyZwolnienia[1].powod, "Inny");
    EXPECT_EQ(editor->oPrzyciskOkresyZwolnienia->caption(), "Okresy zwolnienia [2]");
    EXPECT_TRUE(editor->SaZmiany());
    ASSERT_TRUE(editor->ZapiszZmiany());
    EXPECT_EQ(okresyZwolnieniaZXML(stored("WSPOLNIK", recno, "OKR_ZWOL").asText()),
              editor->aOkresyZwolnienia);
}

// The flag is cleared first, so only the share check run by this save can set it. A single row
// from January 1 with 60 percent stores UDZIAL06 as 60, since the row covers June.
TEST_F(SaveTest, EverySaveRunsTheShareCheck)
{
    company({.year = 2024, .pkpir = true, .partners = 2, .persons = 2, .forma = "P"});
    const long recno = addPartner(
        {{"NAZWISKO", Value("Nowak")}, {"PESEL", Value("80010112340")}, {"UDZIAL01", Value(Decimal(100))}});
    PlanWspolnikow::lUdzialyWspolnikowNieSumujaSie = false;
    ASSERT_TRUE(open(recno));
    editor->poleUdzialu()->ustawWiersze({{Date::fromYmd(2024, 1, 1), Decimal(60)}});
    ASSERT_TRUE(editor->ZapiszZmiany());
    EXPECT_TRUE(PlanWspolnikow::lUdzialyWspolnikowNieSumujaSie);
    EXPECT_VALUE(stored("WSPOLNIK", recno, "UDZIAL06"), Value(Decimal(60)));
}

} // namespace
} // namespace zv::test
