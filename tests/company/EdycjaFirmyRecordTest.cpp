// The company editor over a real FIRMA table: loading the record (with the
// default invoice-number pattern), the change check and the cancel question,
// the validation refusals, and the save with its follow-ups.
#include "CompanyFixture.h"

#include "platform/libs/core/Network.h"
#include "platform/libs/core/fields/PoleKontaBankowego.h"
#include "platform/libs/core/fields/PoleUrzeduSkarbowego.h"
#include "platform/ui/GrupaZakladek.h"

namespace zv::test {
namespace {

class EdycjaFirmyRecordTest : public CompanyTest {
protected:
    std::shared_ptr<EdycjaFirmy> open(std::string_view steps = "")
    {
        script(steps);
        auto editor = EdycjaFirmy::otworz();
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    static std::string office(EdycjaFirmy &e) { return e.pole<PoleUrzeduSkarbowego>(5)->pobierzDana(); }
};

TEST_F(EdycjaFirmyRecordTest, LoadFillsTheFormAndTheRecordCountsAsUnchanged)
{
    Row row = validCompany();
    row["NIP_KOD"] = Value("PL");
    row["WVAT"] = Value(true);
    row["WVAT12"] = Value("TTTNNNNNNNNN");
    row["ZAWIESZONA"] = Value("NNNNNNNNNTTT");
    row["M_KAS"] = Value("FFFFFFTFFFFF");
    row["PODZWO_T"] = Value(2);
    row["KARTA_POD"] = Value(true);
    row["DATA_R_DZ"] = Value(Date::fromYmd(2019, 5, 6));
    row["KONTO"] = Value("61109010140000071219812874");
    row["WALUTA"] = Value("PLN");
    row["ULICA"] = Value("Długa");
    row["STATUS_POD"] = Value("L");
    // A quarterly flat-rate box stored without the flat rate: the load
    // clears it in the form, which is no change the user made.
    row["RYCZ_KW2"] = Value(true);
    append("FIRMA", row);
    auto editor = open();
    EdycjaFirmy &e = *editor;

    EXPECT_EQ(e.pole<PoleTekstowe>(1)->pobierzDana(), "Usługi Testowe");
    EXPECT_EQ(e.pole<PoleNipu>(3)->pobierzDana(), "1234563218");
    EXPECT_EQ(e.pole<PoleNipu>(3)->pobierzKod(), "PL");
    EXPECT_TRUE(ticked(e, 224));
    EXPECT_EQ(mask(e, 225), "TTTNNNNNNNNN");
    EXPECT_TRUE(ticked(e, 227));
    EXPECT_TRUE(e.Pole[228]->isVisible());
    EXPECT_TRUE(ticked(e, 154));
    EXPECT_FALSE(ticked(e, 156));
    EXPECT_EQ(e.pole<PoleZwijane>(187)->position(), 3);
    EXPECT_TRUE(ticked(e, 24));
    EXPECT_FALSE(ticked(e, 18));
    EXPECT_FALSE(ticked(e, 40));
    EXPECT_EQ(e.pole<PoleDaty>(29)->pobierzDana(), Date::fromYmd(2019, 5, 6));
    EXPECT_EQ(e.pole<PoleZwijane>(233)->pobierzDana().asText(), "L");
    // Legal form "F" keeps the entity type at the form's default; the
    // micro-account is derived from the NIP.
    EXPECT_EQ(e.pole<PoleZwijane>(27)->pobierzDana().asText(), " ");
    EXPECT_FALSE(e.pole<PoleTekstowe>(21)->pobierzDana().empty());

    // Nothing typed: nothing to ask on cancel.
    HeadlessFrontEnd &fe = script("window \"Edycja danych firmy\"\npress \"Anuluj\"\n");
    EXPECT_EQ(run(e), "");
    EXPECT_TRUE(fe.transcript().empty() || fe.transcript().back().rfind("PYTANIE", 0) != 0);
    EXPECT_EQ(e.status(), 0);
}

TEST_F(EdycjaFirmyRecordTest, DefaultInvoiceNumberPattern)
{
    struct Case {
        const char *stored;
        int numbering;
        const char *expected;
    } cases[] = {
        {"", 0, "    NNNNN/RRRR/CCCCCCCCC"},
        {"", 2, " NNNNN/MM/RRRR/CCCCCCCCC"},
        {"NNNN/RRRR", 0, "NNNN/RRRR"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        std::filesystem::remove_all(root / "Dane" / "2024");
        useYear(2024);
        Row row = validCompany();
        row["FORMAT_FA"] = Value(c.stored);
        row["TYP_NUMER"] = Value(c.numbering);
        append("FIRMA", row);
        auto editor = open();
        EXPECT_EQ(text(records("FIRMA")[0], "FORMAT_FA"), c.expected);
        // The record is free again after the write.
        Table *t = tablePool().table(editor->WorkSpace);
        EXPECT_FALSE(t->isLocked(1));
        editor->destroy();
        Gui::reset();
    }
}

TEST_F(EdycjaFirmyRecordTest, ChangeCheckComparesWhatTheSaveWrites)
{
    struct Case {
        const char *what;
        std::function<void(EdycjaFirmy &)> edit;
        bool changed;
    } cases[] = {
        {"nothing", [](EdycjaFirmy &) {}, false},
        {"blanks around the short name",
         [](EdycjaFirmy &e) { e.pole<PoleTekstowe>(1)->ustawDana("  Usługi Testowe "); }, false},
        {"letter case of the short name",
         [](EdycjaFirmy &e) { e.pole<PoleTekstowe>(1)->ustawDana("usługi testowe"); }, true},
        {"country code", [](EdycjaFirmy &e) { e.pole<PoleNipu>(3)->ustawDana("1234563218", "PL"); }, true},
        {"per-month VAT box unticked, months marked",
         [](EdycjaFirmy &e) { e.pole<PrzyciskMiesiecy>(225)->ustawDana(true); }, false},
        {"per-month VAT box ticked", [](EdycjaFirmy &e) { e.pole<PoleZaznaczenia>(224)->ustawDana(true); },
         true},
        {"cash-method months",
         [](EdycjaFirmy &e) { e.pole<PrzyciskMiesiecy>(155)->ustawOdMiesiaca(true, 12); }, true},
        {"exemption basis", [](EdycjaFirmy &e) { e.pole<PoleZwijane>(187)->ustawDana(Value(2)); }, true},
        {"book box", [](EdycjaFirmy &e) { e.pole<PoleZaznaczenia>(18)->ustawDana(false); }, true},
        {"bank account",
         [](EdycjaFirmy &e) { e.pole<PoleKontaBankowego>(19)->ustawDana("61109010140000071219812874"); },
         true},
        {"start date", [](EdycjaFirmy &e) { e.pole<PoleDaty>(29)->ustawDana(Date::fromYmd(2020, 1, 2)); },
         true},
    };
    append("FIRMA", validCompany());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = open();
        c.edit(*editor);
        HeadlessFrontEnd &fe = script(c.changed ? "answer nie\n" : "");
        editor->anuluj();
        EXPECT_EQ(editor->status(), c.changed ? 1 : 0);
        if (c.changed) {
            EXPECT_EQ(fe.transcript().back(), "PYTANIE: Wprowadzone zmiany nie zostały zapisane. Czy na "
                                              "pewno chcesz zamknąć okno? (domyślnie: nie) => nie");
        }
        editor->destroy();
        Gui::reset();
    }
}

TEST_F(EdycjaFirmyRecordTest, ValuesTheFormCannotShowAndTheChangeCheck)
{
    // Stored values the form cannot show differ from what the save would
    // write. SME without field 231 is no change of the user's: closing
    // untouched asks nothing. An entity type for a natural person would be
    // blanked by the save: the form counts as changed from the start.
    const struct {
        const char *field;
        Value value;
        bool asked;
    } stored[] = {{"SME", Value(true), false}, {"RODZ_PODM", Value("C"), true}};
    for (const auto &[field, value, asked] : stored) {
        SCOPED_TRACE(field);
        std::filesystem::remove_all(root / "Dane" / "2024");
        useYear(2024);
        Row row = validCompany();
        row[field] = value;
        append("FIRMA", row);
        auto editor = open();
        HeadlessFrontEnd &fe = script(asked ? "answer yes\n" : "");
        editor->anuluj();
        EXPECT_EQ(editor->status(), 0);
        if (asked) {
            ASSERT_EQ(fe.transcript().size(), 1u);
            EXPECT_TRUE(
                fe.transcript().front().starts_with("PYTANIE: Wprowadzone zmiany nie zostały zapisane"))
                << fe.transcript().front();
        } else {
            EXPECT_TRUE(fe.transcript().empty()) << fe.transcript().back();
        }
        Gui::reset();
    }
}

TEST_F(EdycjaFirmyRecordTest, ValidationRefusesWithTheExactTextAndLeadsToTheField)
{
    struct Case {
        const char *what;
        std::function<void(EdycjaFirmy &)> edit;
        std::string answers;
        std::string lastLine;
        int focus;
    } cases[] = {
        {"short name", [](EdycjaFirmy &e) { e.pole<PoleTekstowe>(1)->ustawDana("  "); }, "",
         "NIEPOWODZENIE: Pole nazwy skróconej firmy nie zostało wypełnione", 1},
        {"full name", [](EdycjaFirmy &e) { e.pole<PoleTekstowe>(2)->ustawDana(""); }, "",
         "NIEPOWODZENIE: Pole nazwy pełnej nie zostało wypełnione", 2},
        {"NIP", [](EdycjaFirmy &e) { e.pole<PoleNipu>(3)->ustawDana(""); }, "",
         "NIEPOWODZENIE: Pole NIPu firmy nie zostało wypełnione", 3},
        {"REGON missing, answered no", [](EdycjaFirmy &e) { e.pole<PoleTekstowe>(4)->ustawDana(""); },
         "answer nie\n",
         "PYTANIE: Pole numeru REGON firmy nie zostało wypełnione. Czy chcesz mimo to kontynuować? => nie",
         4},
        {"REGON missing, answered yes, office missing",
         [](EdycjaFirmy &e) {
             e.pole<PoleTekstowe>(4)->ustawDana("");
             e.pole<PoleUrzeduSkarbowego>(5)->ustawDana("");
         },
         "answer tak\nanswer nie\n",
         "PYTANIE: Pole urzędu skarbowego nie zostało wypełnione. Czy chcesz mimo to kontynuować? => nie", 5},
        {"invalid REGON, office missing",
         [](EdycjaFirmy &e) {
             e.pole<PoleTekstowe>(4)->ustawDana("123456789");
             e.pole<PoleUrzeduSkarbowego>(5)->ustawDana("");
         },
         "", "", 4},
    };
    append("FIRMA", validCompany());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = open();
        editor->UstawZakladke("Adres siedziby");
        c.edit(*editor);
        HeadlessFrontEnd &fe = script(c.answers);
        editor->zatwierdz();
        EXPECT_EQ(editor->status(), 1);
        ASSERT_FALSE(fe.transcript().empty());
        if (!c.lastLine.empty()) {
            EXPECT_EQ(fe.transcript().back(), c.lastLine);
        } else {
            EXPECT_EQ(fe.transcript().back().rfind("NIEPOWODZENIE: ", 0), 0u) << fe.transcript().back();
        }
        EXPECT_EQ(gui().focus(), editor->Pole[c.focus]);
        EXPECT_EQ(editor->oGrupaZakladek->active(), 1);
        EXPECT_EQ(text(records("FIRMA")[0], "NAZWASKR"), "Usługi Testowe");
        editor->destroy();
        Gui::reset();
    }
}

TEST_F(EdycjaFirmyRecordTest, SaveWritesTheRecordAndItsMasks)
{
    useOffice();
    // An empty table gets its record at the first save.
    auto editor = open();
    EdycjaFirmy &e = *editor;
    e.pole<PoleTekstowe>(1)->ustawDana("Nowa");
    e.pole<PoleTekstowe>(2)->ustawDana("Nowa Firma");
    e.pole<PoleNipu>(3)->ustawDana("1234563218", "");
    e.pole<PoleTekstowe>(4)->ustawDana("123456785");
    e.pole<PoleUrzeduSkarbowego>(5)->ustawDana("URZĄD SKARBOWY W PUŁTUSKU");
    e.pole<PoleZwijane>(23)->ustawDana(Value("F"));
    user(e.Pole[6], true);
    user(e.Pole[154], true);
    e.pole<PrzyciskMiesiecy>(225)->ustawDana(true); // box 224 unticked: not stored
    user(e.Pole[227], true);                        // July to December
    e.pole<PoleZwijane>(187)->ustawDana(Value(1));
    e.pole<PoleKontaBankowego>(19)->ustawDana("61109010140000071219812874");
    HeadlessFrontEnd &fe = script("");
    e.zatwierdz();
    EXPECT_EQ(e.status(), 0) << (fe.transcript().empty() ? "" : fe.transcript().back());

    auto rows = records("FIRMA");
    ASSERT_EQ(rows.size(), 1u);
    const Row &r = rows[0];
    EXPECT_EQ(text(r, "NAZWASKR"), "Nowa");
    EXPECT_EQ(text(r, "NIP"), "1234563218");
    EXPECT_EQ(text(r, "URZADSKARB"), "URZĄD SKARBOWY W PUŁTUSKU");
    EXPECT_EQ(text(r, "FORMA_PRAW"), "F");
    EXPECT_TRUE(logical(r, "WVAT"));
    EXPECT_EQ(text(r, "WVAT12"), "");
    EXPECT_EQ(text(r, "ZAWIESZONA"), "NNNNNNTTTTTT");
    EXPECT_EQ(text(r, "M_KAS"), "TTTTTTTTTTTT");
    EXPECT_EQ(text(r, "M_KASR"), "FFFFFFFFFFFF");
    EXPECT_EQ(r.at("PODZWO_T").asNumber().toInteger(), 0);
    EXPECT_EQ(text(r, "STATUS_POD"), "");
    EXPECT_EQ(text(r, "KONTO"), "61109010140000071219812874");
    EXPECT_EQ(text(r, "WALUTA"), "PLN");
    EXPECT_FALSE(logical(r, "SME"));
    // The company was reopened from the saved record; the office summary recorded.
    EXPECT_EQ(globals().objectAs<Firma>("oFirma")->formaPrawna(), "F");
    EXPECT_EQ(officeSummaries(), 1);
    // The account changed from nothing: carried over once, previous first.
    EXPECT_EQ(accountChanges,
              (std::vector<std::pair<std::string, std::string>>{{"", "61109010140000071219812874"}}));
}

TEST_F(EdycjaFirmyRecordTest, SaveKeepsFieldsTheYearDoesNotShow)
{
    Row row = validCompany();
    row["PNS2022"] = Value(true);
    row["KAS_PIT"] = Value(true);
    row["VAT_UE_KW1"] = Value(true);
    row["RYCZALT_N"] = Value(true);
    row["SME"] = Value(true);
    append("FIRMA", row);
    auto editor = open();
    script("");
    editor->zatwierdz();
    ASSERT_EQ(editor->status(), 0);
    const Row r = records("FIRMA")[0];
    // 2024 has the private-rental box (loaded true, saved true), but no
    // return to the scale, no cash PIT, no VAT-UE quarters and no SME.
    EXPECT_TRUE(logical(r, "PNS2022"));
    EXPECT_TRUE(logical(r, "KAS_PIT"));
    EXPECT_TRUE(logical(r, "VAT_UE_KW1"));
    EXPECT_TRUE(logical(r, "RYCZALT_N"));
    EXPECT_FALSE(logical(r, "SME"));
    EXPECT_TRUE(accountChanges.empty());
}

TEST_F(EdycjaFirmyRecordTest, ChangedTaxOfficeIsOfferedToTheOwners)
{
    struct Case {
        const char *what;
        const char *legalForm;
        std::vector<std::pair<const char *, const char *>> owners; // PESEL, office
        bool asked;
    } cases[] = {
        {"an owner with a PESEL has another office", "F", {{"80010112345", "A"}, {"", "B"}}, true},
        {"every owner with a PESEL has the new office",
         "F",
         {{"80010112345", "URZĄD SKARBOWY W PUŁTUSKU"}},
         false},
        {"no owner has a PESEL", "F", {{"", "A"}}, false},
        {"a legal person", "P", {{"80010112345", "A"}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(root / "Dane" / "2024");
        useYear(2024);
        Row row = validCompany();
        row["FORMA_PRAW"] = Value(c.legalForm);
        append("FIRMA", row);
        for (auto [pesel, office] : c.owners)
            append("WSPOLNIK", {{"PESEL", Value(pesel)}, {"URZADSKARB", Value(office)}});
        auto editor = open();
        editor->pole<PoleUrzeduSkarbowego>(5)->ustawDana("URZĄD SKARBOWY W PUŁTUSKU");
        HeadlessFrontEnd &fe = script(c.asked ? "answer tak\n" : "");
        editor->zatwierdz();
        EXPECT_EQ(editor->status(), 0);
        const bool asked =
            !fe.transcript().empty() && fe.transcript().back() ==
                                            "PYTANIE: Zmieniono urząd skarbowy. Czy chcesz zmienić urząd "
                                            "skarbowy również w danych właściciela? => tak";
        EXPECT_EQ(asked, c.asked);
        for (const Row &owner : records("WSPOLNIK")) {
            // On yes every owner gets the office, with or without a PESEL.
            if (c.asked) {
                EXPECT_EQ(text(owner, "URZADSKARB"), "URZĄD SKARBOWY W PUŁTUSKU");
            }
        }
        editor->destroy();
        Gui::reset();
    }
}

TEST_F(EdycjaFirmyRecordTest, RecordHeldByAnotherUserIsNotSavedAndTheUserIsTold)
{
    useOffice();
    append("FIRMA", validCompany());
    auto editor = open();
    auto other = Table::open(tablePath("FIRMA"));
    ASSERT_TRUE(other);
    ASSERT_TRUE((*other)->lockRecord(1).isOk());
    editor->pole<PoleTekstowe>(1)->ustawDana("Zmieniona");
    HeadlessFrontEnd &fe = script("");
    editor->zatwierdz();
    EXPECT_EQ(editor->status(), 1);
    ASSERT_FALSE(fe.transcript().empty());
    EXPECT_EQ(fe.transcript().back().rfind("NIEPOWODZENIE: Nie udało się zapisać zmian", 0), 0u);
    EXPECT_EQ(text(records("FIRMA")[0], "NAZWASKR"), "Usługi Testowe");
    EXPECT_EQ(officeSummaries(), 1);

    ASSERT_TRUE((*other)->unlockRecord(1).isOk());
    editor->zatwierdz();
    EXPECT_EQ(editor->status(), 0);
    EXPECT_EQ(text(records("FIRMA")[0], "NAZWASKR"), "Zmieniona");
}

TEST_F(EdycjaFirmyRecordTest, StartDateWrittenElsewhereIsReadAgainOnFocus)
{
    Row row = validCompany();
    row["ZAWIESZONA"] = Value("");
    append("FIRMA", row);
    auto editor = open();
    EXPECT_FALSE(EdycjaFirmy::lOdswiezDateRozpoczeciaDzialalnosci);
    // Another window writes the date and the suspension, then raises the flag.
    {
        auto t = Table::open(tablePath("FIRMA"));
        ASSERT_TRUE(t);
        ASSERT_TRUE((*t)->goTo(1).isOk());
        ASSERT_TRUE((*t)->lockRecord().isOk());
        ASSERT_TRUE((*t)->set("DATA_R_DZ", Value(Date::fromYmd(2021, 3, 15))).isOk());
        ASSERT_TRUE((*t)->set("ZAWIESZONA", Value("TTTTTTTTTTTT")).isOk());
        ASSERT_TRUE((*t)->flush().isOk());
        (void)(*t)->unlockAll();
    }
    EdycjaFirmy::lOdswiezDateRozpoczeciaDzialalnosci = true;
    const int areaBefore = tablePool().current();
    editor->handleEvent(ev::kSetFocus, {}, {});
    EXPECT_FALSE(EdycjaFirmy::lOdswiezDateRozpoczeciaDzialalnosci);
    EXPECT_EQ(editor->pole<PoleDaty>(29)->pobierzDana(), Date::fromYmd(2021, 3, 15));
    EXPECT_FALSE(ticked(*editor, 227));
    EXPECT_EQ(tablePool().current(), areaBefore);
}

} // namespace
} // namespace zv::test

namespace zv::test {
namespace {

class EdycjaFirmyOpeningTest : public CompanyTest {};

TEST_F(EdycjaFirmyOpeningTest, RightsAndOtherWindowsAreCheckedFirst)
{
    append("FIRMA", validCompany());
    const std::string right = "Otworzenie okna \"Firma\"";
    // The network edition asks for the right, before any question.
    SIEC().wersjaSieciowa = true;
    KONTROLAUZYTKOWNIKOW().ustaw({"jan", false, {right}});
    auto okno = zv::testing::openMainWindow();
    auto others = {zv::testing::openOtherWindow(), zv::testing::openOtherWindow()};
    HeadlessFrontEnd &refused = script("");
    EXPECT_EQ(EdycjaFirmy::otworz(), nullptr);
    EXPECT_EQ(
        refused.transcript(),
        (std::vector<std::string>{"NIEPOWODZENIE: Nie posiadasz wystarczających uprawnień aby skorzystać z "
                                  "opcji:\\r" +
                                  right}));
    resetNetworkServices();

    // Other windows open: no keeps them and opens nothing; yes closes them.
    const std::string question =
        "PYTANIE: Przed rozpoczęciem edycji danych firmy należy zamknąć wszystkie okna. "
        "Czy chcesz to zrobić teraz?";
    HeadlessFrontEnd &no = script("answer nie\n");
    EXPECT_EQ(EdycjaFirmy::otworz(), nullptr);
    EXPECT_EQ(no.transcript(), (std::vector<std::string>{question + " => nie"}));
    EXPECT_EQ(okno->IloscOkien(), 2);
    script("answer tak\n");
    EXPECT_NE(EdycjaFirmy::otworz(), nullptr);
    for (const auto &other : others)
        EXPECT_TRUE(other->isDestroyed());
}

TEST_F(EdycjaFirmyOpeningTest, OwnerDataButtonForANaturalPerson)
{
    struct Case {
        const char *what;
        const char *stored; // FORMA_PRAW of the record
        std::optional<long> mode;
        std::vector<std::string> buttons;
    } cases[] = {
        {"normal editing", "F", std::nullopt, {"OK", "Anuluj", "   Więcej opcji", "     Dane właściciela"}},
        {"new year", "F", -2, {"OK", "     Dane właściciela"}},
        {"legal person", "P", std::nullopt, {"OK", "Anuluj", "   Więcej opcji"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(root / "Dane" / "2024");
        useYear(2024);
        Row row = validCompany();
        row["FORMA_PRAW"] = Value(c.stored);
        append("FIRMA", row);
        WYBIERZTAFIRME();
        (void)tablePath("WSPOLNIK"); // no owner yet
        script("");
        auto editor = EdycjaFirmy::otworz("Dane", c.mode);
        ASSERT_NE(editor, nullptr);
        std::vector<std::string> captions;
        for (std::size_t i = 1; i < editor->Przycisk.size(); ++i)
            captions.push_back(editor->Przycisk[i]->caption());
        EXPECT_EQ(captions, c.buttons);
        if (captions.back() == "     Dane właściciela") {
            // The owner entry opens the partner editor for the first owner.
            editor->Przycisk.back()->handleEvent(ev::kActivate, {}, {});
            auto owner = gui().findWindow("Nowe dane właściciela");
            ASSERT_TRUE(owner);
            owner->destroy();
        }
        editor->destroy();
        Gui::reset();
    }
}

} // namespace
} // namespace zv::test
