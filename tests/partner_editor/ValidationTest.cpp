// The checks before a save, in their order, with their exact texts.
#include "PartnerEditorFixture.h"

#include "platform/libs/payroll/ZUSWspolnika.h"
#include "platform/ui/PrzyciskMiesiecy.h"

#include <functional>

namespace zv::test {
namespace {

using ValidationTest = PartnerEditorTest;

struct Case {
    const char *name;
    CompanyCase company;
    std::function<void(EdycjaWspolnikow &)> change;
    std::deque<bool> answers;
    bool accepted;
    std::vector<std::string> messages; // every message shown, in order
};

void set(EdycjaWspolnikow &e, int slotNo, const Value &v)
{
    setFieldValue(e.fieldByNumber(slotNo), v);
}

void setBase(EdycjaWspolnikow &e, int month, int column, long long amount)
{
    Array &row = (*e.oPrzegladarkaZUS->aArray)[static_cast<std::size_t>(month - 1)].asArray();
    row[static_cast<std::size_t>(column - 1)] = Value(Decimal(amount));
}

const std::string kTitleQuestion =
    "Pole kodu tytułu ubezpieczenia ma wartość 011000. Proszę sprawdzić czy wartość jest wpisana prawidłowo. "
    "Powinien zostać użyty kod osoby prowadzącej działalność gospodarczą np. 0510, 0570, 0590.";
const std::string kPeselMissing =
    "Pole PESELu nie zostało wypełnione. Pole to będzie używane do jednoznacznego identyfikowania danych "
    "osoby. "
    "Jeżeli nie chcesz lub nie możesz podać numeru PESEL, podaj unikatową dla tej osoby wartość.";

TEST_F(ValidationTest, ChecksRunInOrderWithTheirTexts)
{
    using namespace slot;
    const CompanyCase book2024{.year = 2024, .pkpir = true};
    const Case cases[] = {
        {"a valid record", book2024, [](EdycjaWspolnikow &) {}, {}, true, {}},
        {"rental share above 100 comes before the surname",
         {.year = 2022, .pkpir = true},
         [](EdycjaWspolnikow &e) {
             set(e, kRentalShare + 3, Value(*Decimal::parse("100.000001")));
             set(e, kSurname, Value(""));
         },
         {},
         false,
         {"Wielkość udziału w najmie w miesiącu marzec nie może przekraczać 100%"}},
        {"a rental share of 100 passes",
         {.year = 2022, .pkpir = true},
         [](EdycjaWspolnikow &e) { set(e, kRentalShare + 3, Value(Decimal(100))); },
         {},
         true,
         {}},
        {"surname",
         book2024,
         [](EdycjaWspolnikow &e) { set(e, kSurname, Value("  ")); },
         {},
         false,
         {"Pole nazwiska nie zostało wypełnione"}},
        {"first name",
         book2024,
         [](EdycjaWspolnikow &e) { set(e, kFirstName, Value("")); },
         {},
         false,
         {"Pole pierwszego imienia nie zostało wypełnione"}},
        {"PESEL",
         book2024,
         [](EdycjaWspolnikow &e) { set(e, kPesel, Value("")); },
         {},
         false,
         {kPeselMissing}},
        {"any PESEL value passes, its fault told",
         book2024,
         [](EdycjaWspolnikow &e) { set(e, kPesel, Value("123")); },
         {},
         true,
         {"Numer PESEL 123 jest nieprawidłowy: numer PESEL składa się z 11 cyfr." + kSavedAnyway}},
        // 44051401359: the check digit by the weights 1 3 7 9 1 3 7 9 1 3 is
        // (10 - (4+12+0+45+1+12+0+9+3+15) mod 10) mod 10 = 9.
        {"a PESEL with a wrong check digit is saved, its fault told",
         book2024,
         [](EdycjaWspolnikow &e) { set(e, kPesel, Value("44051401358")); },
         {},
         true,
         {"Numer PESEL 44051401358 jest nieprawidłowy: cyfra kontrolna nie zgadza się z numerem." +
          kSavedAnyway}},
        {"a right PESEL is saved without a word",
         book2024,
         [](EdycjaWspolnikow &e) { set(e, kPesel, Value("44051401359")); },
         {},
         true,
         {}},
        {"title code missing",
         book2024,
         [](EdycjaWspolnikow &e) { set(e, kTitleCode, Value("")); },
         {},
         false,
         {"Pole kodu tytułu ubezpieczenia nie zostało wypełnione."}},
        {"not an owner's title code, answered no",
         book2024,
         [](EdycjaWspolnikow &e) { set(e, kTitleCode, Value("011000")); },
         {false},
         false,
         {kTitleQuestion}},
        {"not an owner's title code, answered yes",
         book2024,
         [](EdycjaWspolnikow &e) { set(e, kTitleCode, Value("011000")); },
         {true},
         true,
         {kTitleQuestion}},
        {"suspended months with bases ask in month order",
         book2024,
         [](EdycjaWspolnikow &e) {
             set(e, kSuspended, Value(true));
             set(e, kSuspendedMonths, Value("NNTTNNNNNNNN"));
             setBase(e, 3, kolumnaZUS::kPodstawaSpoleczna, 4000);
             setBase(e, 3, kolumnaZUS::kPodstawaZdrowotna, 3000);
             setBase(e, 4, kolumnaZUS::kPodstawaZdrowotna, 3000);
         },
         {true, true, false},
         false,
         {"Działalność jest zawieszona w miesiącu marzec 2024 i naliczono podstawę składki społecznej. Czy "
          "mimo to "
          "chcesz kontynuować?",
          "Działalność jest zawieszona w miesiącu marzec 2024 i naliczono podstawę składki zdrowotnej. Czy "
          "mimo to "
          "chcesz kontynuować?",
          "Działalność jest zawieszona w miesiącu kwiecień 2024 i naliczono podstawę składki zdrowotnej. Czy "
          "mimo "
          "to chcesz kontynuować?"}},
        {"suspension ticked without months asks nothing",
         book2024,
         [](EdycjaWspolnikow &e) {
             set(e, kSuspended, Value(true));
             setBase(e, 3, kolumnaZUS::kPodstawaSpoleczna, 4000);
         },
         {},
         true,
         {}},
        {"holiday twice a year",
         book2024,
         [](EdycjaWspolnikow &e) {
             set(e, kHoliday, Value(true));
             set(e, kHolidayMonth, Value("  T        T"));
         },
         {},
         false,
         {"Wakacje składkowe mogą przysługiwać tylko jeden raz w trakcie roku"}},
        {"holiday before December 2024",
         book2024,
         [](EdycjaWspolnikow &e) {
             set(e, kHoliday, Value(true));
             set(e, kHolidayMonth, Value("  T"));
         },
         {},
         false,
         {"Wakacje składkowe przysługują od grudnia 2024 roku"}},
        {"holiday in December 2024",
         book2024,
         [](EdycjaWspolnikow &e) {
             set(e, kHoliday, Value(true));
             set(e, kHolidayMonth, Value("           T"));
         },
         {},
         true,
         {}},
        {"holiday in March 2025",
         {.year = 2025, .pkpir = true},
         [](EdycjaWspolnikow &e) {
             set(e, kHoliday, Value(true));
             set(e, kHolidayMonth, Value("  T"));
         },
         {},
         true,
         {}},
        {"simplified advance without an amount",
         book2024,
         [](EdycjaWspolnikow &e) {
             set(e, kSimplifiedAdvance, Value(true));
             set(e, kAdvancePeriod, Value(2));
         },
         {},
         false,
         {"Proszę wprowadzić kwotę zaliczki uproszczonej"}},
        {"simplified advance with quarterly advances",
         book2024,
         [](EdycjaWspolnikow &e) {
             set(e, kSimplifiedAdvance, Value(true));
             set(e, kSimplifiedAmount, Value(Decimal(300)));
             set(e, kAdvancePeriod, Value(2));
         },
         {},
         false,
         {"Zaliczka uproszczona dostępna jest tylko w rozliczaniu miesięcznym"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        company(c.company);
        const long recno = addPartner({{"NAZWISKO", Value("Nowak")},
                                       {"IMIE", Value("Anna")},
                                       {"PESEL", Value("80010112340")},
                                       {"KOD_T_UB", Value("051000")}});
        ASSERT_TRUE(open(recno));
        c.change(*editor);
        ui->answers = c.answers;
        EXPECT_EQ(editor->PolaWypelnione(), c.accepted);
        EXPECT_EQ(ui->texts(), c.messages);
    }
}

TEST_F(ValidationTest, RefusalPointsToTheFieldAndSavesNothing)
{
    company({.year = 2024, .pkpir = true});
    const long recno = addPartner({{"NAZWISKO", Value("Nowak")}, {"PESEL", Value("80010112340")}});
    ASSERT_TRUE(open(recno));
    setFieldValue(field(slot::kHoliday), Value(true));
    setFieldValue(field(slot::kHolidayMonth), Value("  T"));
    setFieldValue(field(slot::kFirstName), Value("Anna"));
    editor->zatwierdz();
    EXPECT_FALSE(editor->isDestroyed());
    EXPECT_TRUE(field(slot::kHolidayMonth)->hasFocus());
    EXPECT_EQ(editor->oGrupaZakladek->active(), 3);
    EXPECT_VALUE(stored("WSPOLNIK", recno, "IMIE"), Value(""));
}

// A number field with rules of its own refuses the save while it holds a
// wrong value: its fault is named and the focus goes to it, on its tab; a
// right value passes without a word.
TEST_F(ValidationTest, NumberFieldsRefuseAWrongValueNamingTheFault)
{
    using namespace slot;
    struct NumberCase {
        const char *name;
        int slotNo;
        const char *value;
        std::string fault; // "" when the save goes on
    };
    // NIP 1234563218: the weights 6 5 7 2 3 4 5 6 7 give
    // 6+10+21+8+15+24+15+12+7 = 118, and 118 mod 11 = 8, its last digit.
    // Account 61 1090 1014 0000 0712 1981 2874: the bank register's sample
    // Polish IBAN; "PL" + the digits pass mod 97 (remainder 1).
    const std::string wrongNip = "Numer NIP jest nieprawidłowy: cyfra kontrolna nie zgadza się z numerem.";
    const std::string wrongAccount =
        "Numer rachunku bankowego jest nieprawidłowy: cyfry kontrolne nie zgadzają się z numerem.";
    const NumberCase cases[] = {
        {"NIP, right", kNip, "1234563218", ""},
        {"NIP, wrong check digit", kNip, "1234563219", wrongNip},
        {"NIP, written with hyphens, wrong check digit", kNip, "123-456-32-17", wrongNip},
        {"NIP, nine digits", kNip, "123456321",
         "Numer NIP jest nieprawidłowy. Polski numer NIP składa się z 10 cyfr."},
        {"postcode, right", kPostcode, "31-150", ""},
        {"postcode, no hyphen", kPostcode, "31150",
         "Kod pocztowy jest nieprawidłowy. Polski kod pocztowy ma postać NN-NNN, np. 00-950."},
        {"account, right", kAccount, "61 1090 1014 0000 0712 1981 2874", ""},
        {"account, right, after PL", kAccount, "PL61109010140000071219812874", ""},
        {"account, wrong check digits", kAccount, "62 1090 1014 0000 0712 1981 2874", wrongAccount},
        {"account, 25 digits", kAccount, "61 1090 1014 0000 0712 1981 287",
         "Numer rachunku bankowego jest nieprawidłowy. Polski numer rachunku składa się z 26 cyfr."},
        {"micro-account, wrong check digits", kMicroAccount, "62 1090 1014 0000 0712 1981 2874",
         "Numer mikrorachunku jest nieprawidłowy. Numer rachunku składa się z 26 cyfr, a jego cyfry "
         "kontrolne "
         "muszą zgadzać się z numerem."},
    };
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        company({.year = 2024, .pkpir = true});
        const long recno = addPartner({{"NAZWISKO", Value("Nowak")},
                                       {"IMIE", Value("Anna")},
                                       {"PESEL", Value("80010112340")},
                                       {"KOD_T_UB", Value("051000")}});
        ASSERT_TRUE(open(recno));
        set(*editor, c.slotNo, Value(c.value));
        EXPECT_EQ(editor->PolaWypelnione(), c.fault.empty());
        EXPECT_EQ(ui->texts(), c.fault.empty() ? std::vector<std::string>{} : std::vector{c.fault});
        if (!c.fault.empty()) {
            EXPECT_TRUE(field(c.slotNo)->hasFocus());
            EXPECT_EQ(editor->oGrupaZakladek->active(), 1);
        }
    }
}

} // namespace
} // namespace zv::test
