// The record editor and the list window over a real table, driven by the
// scripted user: new record, edit, a refused field, cancel with changes, a
// refused lock, a failed save, a duplicate key (also saved by four
// workstations at once), and a list through its keys.
#include "platform/ui/OknoEdycji.h"
#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/Xbase.h"
#include "platform/libs/core/Network.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Value.h"
#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/Gui.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/Plan.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/ProstaPrzegladarka.h"
#include "platform/ui/RamkaPrzyciskow.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"
#include "support/OtherWorkstation.h"
#include "support/PdfTools.h"
#include "support/Workstations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace zv;

namespace {

constexpr int kSlotSurname = 1; // Pole[1]
constexpr int kSlotName = 2;    // Pole[2]

// Editor of one person of the table OSOBY.
class EdycjaOsoby : public OknoEdycji {
public:
    using OknoEdycji::OknoEdycji;
    static inline bool refuseSave = false;
    static inline bool checkDuplicates = false;
    static inline int endHookRuns = 0;

protected:
    void TworzPola() override
    {
        Rozmiar = Size{450, 130};
        WewnetrznyZbior = "OSOBY";
        utworzPola(2);
        make<Napis>(drawingArea(), Point{10, 75}, "Nazwisko");
        Pole[kSlotSurname] = make<PoleTekstowe>(drawingArea(), Point{100, 75}, Size{340, 20}, 50);
        make<Napis>(drawingArea(), Point{10, 45}, "Imię");
        Pole[kSlotName] = make<PoleTekstowe>(drawingArea(), Point{100, 45}, Size{340, 20}, 50);
        bNaKoniec = [] { ++endHookRuns; };
    }
    void WypelnijPola() override
    {
        tablePool().select(WorkSpace);
        if (Rekord != 0) {
            text(kSlotSurname).ustawDana(text::trim(field("NAZWISKO")));
            text(kSlotName).ustawDana(text::trim(field("IMIE")));
        }
    }
    bool PolaWypelnione() override
    {
        if (text(kSlotSurname).brakWartosci()) {
            NieprawidlowePole("Proszę podać nazwisko", kSlotSurname);
            return false;
        }
        if (text(kSlotName).brakWartosci()) {
            NieprawidlowePole("Proszę podać imię", kSlotName);
            return false;
        }
        return true;
    }
    bool ZapiszZmiany() override
    {
        tablePool().select(WorkSpace);
        if (refuseSave || !RECLOCK())
            return false;
        Table *t = tablePool().table();
        bool ok = t->set("NAZWISKO", Value(text(kSlotSurname).pobierzDana())).isOk() &&
                  t->set("IMIE", Value(text(kSlotName).pobierzDana())).isOk();
        RECUNLOCK();
        return ok;
    }
    bool SaZmiany() override
    {
        tablePool().select(WorkSpace);
        return text::trim(field("NAZWISKO")) != text::trim(text(kSlotSurname).pobierzDana()) ||
               text::trim(field("IMIE")) != text::trim(text(kSlotName).pobierzDana());
    }
    std::string IstniejeKluczSQL() override
    {
        return checkDuplicates ? XQLPARSE("NAZWISKO={1}", {Value(text(kSlotSurname).pobierzDana())}) : "";
    }

private:
    PoleTekstowe &text(int slot) { return *static_cast<PoleTekstowe *>(Pole[slot]); }
    std::string field(const char *name)
    {
        Value v = tablePool().table()->get(name);
        return v.isText() ? v.asText() : std::string();
    }
};

// The list of persons with its four buttons.
class PlanOsob : public Plan {
public:
    bool init() override
    {
        if (!Init(nullptr, {580, 350}, "Osoby", 158))
            return false;
        utworzPrzegladarke("OSOBY");
        Przegladarka->addColumn(BLOKPOLA("NAZWISKO"), 20, "Nazwisko");
        Przegladarka->addColumn(BLOKPOLA("IMIE"), 20, "Imię");
        oOknoEdycji = [](const std::string &title, int area, long record, ProstaPrzegladarka *list) {
            gui().open<EdycjaOsoby>(title, area, record, list);
        };
        Ramka->dodaj("Nowy", 6, 1459, [this] { nowy("Nowa osoba"); });
        Ramka->skrotKlawiszowy(keys::kF2);
        Ramka->dodaj("Edytuj", 8, 1500, [this] { edytuj("Edycja osoby"); });
        Ramka->skrotKlawiszowy(keys::kF4);
        Ramka->dodaj("Drukuj", 4, 0, [this] { drukuj(); });
        Ramka->skrotKlawiszowy(keys::kF6);
        Ramka->dodaj("Usuń", 12, 1502, [this] { usun(); });
        Ramka->skrotKlawiszowy(keys::kF8);
        Ramka->rozmiesc();
        show();
        return true;
    }
};

class OknoEdycjiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        m_dir = std::filesystem::temp_directory_path() /
                ("zv-ui-edit-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        globals().declare("KatalogKorzenia", m_dir.string() + "/");
        m_path = (m_dir / "osoby.dbf").string();
        auto created = Table::create(
            m_path, {{"NAZWISKO", FieldType::Character, 50, 0}, {"IMIE", FieldType::Character, 50, 0}});
        ASSERT_TRUE(created) << created.status().message();
        for (auto [surname, name] : {std::pair{"Kowalski", "Jan"}, std::pair{"Nowak", "Anna"}}) {
            ASSERT_TRUE((*created)->append().isOk());
            ASSERT_TRUE((*created)->set("NAZWISKO", Value(surname)).isOk());
            ASSERT_TRUE((*created)->set("IMIE", Value(name)).isOk());
        }
        ASSERT_TRUE((*created)->close().isOk());
        tablePool().setResolver([path = m_path](std::string_view name, int) -> Result<TableLocation> {
            if (name != "OSOBY")
                return Status::notFound(std::string(name));
            return TableLocation{path, {}, false};
        });
        EdycjaOsoby::refuseSave = false;
        EdycjaOsoby::checkDuplicates = false;
        EdycjaOsoby::endHookRuns = 0;
    }
    void TearDown() override
    {
        Gui::reset();
        (void)tablePool().closeAll();
        std::filesystem::remove_all(m_dir);
    }

    HeadlessFrontEnd &install(std::string_view script)
    {
        auto fe = HeadlessFrontEnd::fromScriptText(script);
        EXPECT_TRUE(fe) << fe.status().message();
        HeadlessFrontEnd *raw = fe->get();
        gui().setFrontEnd(std::move(*fe));
        return *raw;
    }
    // "Kowalski Jan" for every record not deleted, in file order.
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        auto t = Table::open(m_path);
        EXPECT_TRUE(t);
        if (!t)
            return out;
        for (Status s = (*t)->goTop(); s.isOk() && !(*t)->eof(); s = (*t)->skip(1))
            out.push_back(text::trim((*t)->get("NAZWISKO").asText()) + " " +
                          text::trim((*t)->get("IMIE").asText()));
        return out;
    }
    // Runs until every window is closed or the script fails.
    std::string run(std::shared_ptr<Window> window)
    {
        try {
            EVENTLOOP(*window);
        } catch (const ScriptError &e) {
            return e.what();
        }
        return {};
    }

    std::filesystem::path m_dir;
    std::string m_path;
};

TEST_F(OknoEdycjiTest, NewRecordIsAppendedAndSaved)
{
    HeadlessFrontEnd &fe = install(R"(window "Nowa osoba"
set "Nazwisko" "Wiśniewska"
set 2 "Zofia"
press "OK"
)");
    int area = OTWORZZBIOR("OSOBY");
    ASSERT_GT(area, 0);
    auto editor = gui().open<EdycjaOsoby>("Nowa osoba", area, 0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(run(editor), "");
    EXPECT_TRUE(fe.finish()) << fe.finish().message();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Kowalski Jan", "Nowak Anna", "Wiśniewska Zofia"}));
    EXPECT_EQ(editor->Rekord, 3);
    EXPECT_EQ(EdycjaOsoby::endHookRuns, 1);
    EXPECT_EQ(fe.transcript(), (std::vector<std::string>{"OKNO: Nowa osoba"}));
}

// Enter in a one-line field moves to the next field and on the last one
// accepts; F2 accepts from any field; Enter on a focused button presses that
// button, not the accepting one.
TEST_F(OknoEdycjiTest, EnterMovesToTheNextFieldAndAcceptsOnTheLast)
{
    struct Case {
        const char *what;
        const char *steps;
        int focusedSlot; // where the focus is when the script ends; 0 when the editor closed
        bool saved;
    };
    const Case cases[] = {
        {"Enter in the first field", "set \"Nazwisko\" \"Wiśniewska\"\npress Enter\n", kSlotName, false},
        {"Enter in the last field", "set \"Nazwisko\" \"Wiśniewska\"\nset \"Imię\" \"Zofia\"\npress Enter\n",
         0, true},
        {"F2 in the first field", "set \"Imię\" \"Zofia\"\nset \"Nazwisko\" \"Wiśniewska\"\npress F2\n", 0,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Gui::reset();
        HeadlessFrontEnd &fe = install(std::string("window \"Nowa osoba\"\n") + c.steps);
        int area = OTWORZZBIOR("OSOBY");
        ASSERT_GT(area, 0);
        auto editor = gui().open<EdycjaOsoby>("Nowa osoba", area, 0);
        ASSERT_NE(editor, nullptr);
        const std::size_t before = rows().size();
        const std::string ended = run(editor);
        EXPECT_EQ(editor->isDestroyed(), c.focusedSlot == 0) << ended;
        if (c.focusedSlot != 0) {
            EXPECT_EQ(gui().focus(), editor->Pole[c.focusedSlot]);
        }
        EXPECT_EQ(rows().size(), before + (c.saved ? 1 : 0));
        (void)fe;
        if (!editor->isDestroyed())
            editor->destroy();
        (void)tablePool().closeAll();
    }
}

TEST_F(OknoEdycjiTest, ExistingRecordIsEditedInItsOwnArea)
{
    HeadlessFrontEnd &fe = install(R"(window "Edycja"
set 1 "Nowakowska"
press "OK"
)");
    // No work area given: the base opens WewnetrznyZbior itself and closes it after.
    auto editor = gui().open<EdycjaOsoby>("Edycja", 0, 2);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(tablePool().openCount(), 1);
    EXPECT_EQ(run(editor), "");
    EXPECT_TRUE(fe.finish()) << fe.finish().message();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Kowalski Jan", "Nowakowska Anna"}));
    EXPECT_EQ(tablePool().openCount(), 0);
}

TEST_F(OknoEdycjiTest, RefusedFieldGetsTheFocusAndTheInputStays)
{
    HeadlessFrontEnd &fe = install(R"(window "Nowa osoba"
set "Imię" "Ewa"
press "OK"
)");
    int area = OTWORZZBIOR("OSOBY");
    auto editor = gui().open<EdycjaOsoby>("Nowa osoba", area, 0);
    EXPECT_EQ(run(editor),
              "the script has ended, but the program waits for the user (open windows: \"Nowa osoba\")");
    EXPECT_EQ(fe.transcript()[1], "NIEPOWODZENIE: Proszę podać nazwisko");
    EXPECT_EQ(gui().focus(), editor->Pole[kSlotSurname]);
    EXPECT_EQ(static_cast<PoleTekstowe *>(editor->Pole[kSlotName])->pobierzDana(), "Ewa");
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(OknoEdycjiTest, CancelWithChangesAsksFirst)
{
    HeadlessFrontEnd &fe = install(R"(window "Edycja"
set 1 "Zmieniony"
press "Anuluj"
answer nie
close
answer tak
)");
    auto editor = gui().open<EdycjaOsoby>("Edycja", 0, 1);
    EXPECT_EQ(run(editor), "");
    EXPECT_TRUE(fe.finish()) << fe.finish().message();
    const std::string question = "PYTANIE: Wprowadzone zmiany nie zostały zapisane. Czy na pewno chcesz "
                                 "zamknąć okno? (domyślnie: nie)";
    EXPECT_EQ(fe.transcript(),
              (std::vector<std::string>{"OKNO: Edycja", question + " => nie", question + " => tak"}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Kowalski Jan", "Nowak Anna"}));
    EXPECT_EQ(EdycjaOsoby::endHookRuns, 1);

    // Without changes nothing is asked.
    HeadlessFrontEnd &quiet = install("window \"Edycja\"\npress \"Anuluj\"\n");
    auto again = gui().open<EdycjaOsoby>("Edycja", 0, 1);
    EXPECT_EQ(run(again), "");
    EXPECT_EQ(quiet.transcript(), (std::vector<std::string>{"OKNO: Edycja"}));
}

TEST_F(OknoEdycjiTest, RefusedLockIsReportedAndNothingIsLost)
{
    // Another user holds record 2.
    auto other = Table::open(m_path);
    ASSERT_TRUE(other);
    ASSERT_TRUE((*other)->lockRecord(2).isOk());

    HeadlessFrontEnd &fe = install(R"(window "Edycja"
set 1 "Nowakowska"
press "OK"
)");
    auto editor = gui().open<EdycjaOsoby>("Edycja", 0, 2);
    EXPECT_EQ(run(editor),
              "the script has ended, but the program waits for the user (open windows: \"Edycja\")");
    ASSERT_GE(fe.transcript().size(), 2u);
    EXPECT_EQ(fe.transcript()[1].rfind("NIEPOWODZENIE: Nie udało się zapisać zmian", 0), 0u)
        << fe.transcript()[1];
    EXPECT_EQ(editor->status(), 1);
    EXPECT_EQ(static_cast<PoleTekstowe *>(editor->Pole[kSlotSurname])->pobierzDana(), "Nowakowska");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Kowalski Jan", "Nowak Anna"}));

    // Once the other user lets go, the same input saves.
    ASSERT_TRUE((*other)->unlockRecord(2).isOk());
    editor->zatwierdz();
    EXPECT_EQ(editor->status(), 0);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Kowalski Jan", "Nowakowska Anna"}));
}

TEST_F(OknoEdycjiTest, FailedSaveOfANewRecordRemovesTheBlankRecord)
{
    EdycjaOsoby::refuseSave = true;
    HeadlessFrontEnd &fe = install(R"(window "Nowa osoba"
set 1 "Zieliński"
set 2 "Piotr"
press "OK"
)");
    int area = OTWORZZBIOR("OSOBY");
    auto editor = gui().open<EdycjaOsoby>("Nowa osoba", area, 0);
    EXPECT_NE(run(editor), "");
    EXPECT_EQ(fe.transcript()[1].rfind("NIEPOWODZENIE: Nie udało się zapisać zmian", 0), 0u);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Kowalski Jan", "Nowak Anna"}));
    EXPECT_EQ(editor->Rekord, 0);
    EXPECT_EQ(editor->status(), 1);

    EdycjaOsoby::refuseSave = false;
    editor->zatwierdz();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Kowalski Jan", "Nowak Anna", "Zieliński Piotr"}));
}

TEST_F(OknoEdycjiTest, DuplicateKeyIsRefused)
{
    EdycjaOsoby::checkDuplicates = true;
    HeadlessFrontEnd &fe = install(R"(window "Nowa osoba"
set 1 "Nowak"
set 2 "Adam"
press "OK"
set 1 "Nowicki"
press "OK"
)");
    int area = OTWORZZBIOR("OSOBY");
    auto editor = gui().open<EdycjaOsoby>("Nowa osoba", area, 0);
    EXPECT_EQ(run(editor), "");
    EXPECT_TRUE(fe.finish()) << fe.finish().message();
    EXPECT_EQ(fe.transcript(),
              (std::vector<std::string>{"OKNO: Nowa osoba",
                                        "NIEPOWODZENIE: Rekord o podanym kluczu już istnieje."}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Kowalski Jan", "Nowak Anna", "Nowicki Adam"}));
}

TEST_F(OknoEdycjiTest, KeyCheckWaitsWhileAnotherWorkstationSavesIntoTheTable)
{
    EdycjaOsoby::checkDuplicates = true;
    HeadlessFrontEnd &fe = install(R"(window "Nowa osoba"
set 1 "Nowicki"
set 2 "Adam"
press "OK"
)");
    int area = OTWORZZBIOR("OSOBY");
    auto editor = gui().open<EdycjaOsoby>("Nowa osoba", area, 0);
    {
        zv::testing::OtherWorkstation other(m_dir.string() + "/", m_dir.string(), sekcjaTabeli(m_path));
        ASSERT_TRUE(other.entered());
        EXPECT_NE(run(editor), "");
        ASSERT_GE(fe.transcript().size(), 2u);
        EXPECT_EQ(fe.transcript()[1], "NIEPOWODZENIE: Inny użytkownik zapisuje teraz dane w tej tabeli. "
                                      "Spróbuj ponownie za chwilę.");
        EXPECT_EQ(rows(), (std::vector<std::string>{"Kowalski Jan", "Nowak Anna"}));
    }
    // Once the other workstation has saved, the key is checked and written.
    editor->zatwierdz();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Kowalski Jan", "Nowak Anna", "Nowicki Adam"}));
}

TEST_F(OknoEdycjiTest, FourWorkstationsSavingOneKeyAddItOnce)
{
    EdycjaOsoby::checkDuplicates = true;
    // All four press "OK" at once.
    std::vector<int> results = zv::testing::runTogether(4, [&] {
        HeadlessFrontEnd &fe =
            install("window \"Nowa osoba\"\nset 1 \"Nowicki\"\nset 2 \"Adam\"\npress \"OK\"\n");
        auto editor = gui().open<EdycjaOsoby>("Nowa osoba", OTWORZZBIOR("OSOBY"), 0);
        if (run(editor).empty())
            return 0;
        // Refused: the editor stays open with the message shown.
        const std::vector<std::string> &shown = fe.transcript();
        return std::count(shown.begin(), shown.end(), "NIEPOWODZENIE: Rekord o podanym kluczu już istnieje.")
                   ? 1
                   : 2;
    });
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Kowalski Jan", "Nowak Anna", "Nowicki Adam"}));
}

TEST_F(OknoEdycjiTest, ListWorksThroughItsFunctionKeys)
{
    HeadlessFrontEnd &fe = install(R"(window "Osoby"
press F2
window "Nowa osoba"
set 1 "Adamska"
set 2 "Ola"
press "OK"
window "Osoby"
pick list 1
press F4
window "Edycja osoby"
set 2 "Janusz"
press "OK"
window "Osoby"
pick list 2
press F8
answer tak
press F6
close
)");
    auto list = gui().open<PlanOsob>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(run(list), "");
    EXPECT_TRUE(fe.finish()) << fe.finish().message();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Kowalski Janusz", "Adamska Ola"}));
    EXPECT_EQ(fe.transcript(),
              (std::vector<std::string>{
                  "OKNO: Osoby",
                  "OKNO: Nowa osoba",
                  "OKNO: Edycja osoby",
                  "PYTANIE: Czy na pewno chcesz usunąć zaznaczoną pozycję? (domyślnie: nie) => tak",
                  "DRUK: Osoby: Osoby.pdf",
              }));
    ASSERT_EQ(fe.printed().size(), 1u);
    auto text = zv::testing::pdfText(fe.printed()[0]);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("Adamska"), std::string::npos);
}

TEST_F(OknoEdycjiTest, EditAndDeleteOnAnEmptyListDoNothing)
{
    {
        auto t = Table::open(m_path);
        ASSERT_TRUE(t);
        for (uint32_t r : {1u, 2u}) {
            ASSERT_TRUE((*t)->goTo(r).isOk());
            ASSERT_TRUE((*t)->lockRecord(r).isOk());
            ASSERT_TRUE((*t)->setDeleted(true).isOk());
            ASSERT_TRUE((*t)->unlockRecord(r).isOk());
        }
    }
    HeadlessFrontEnd &fe = install(R"(window "Osoby"
press F4
press F8
press "Edytuj"
close
)");
    auto list = gui().open<PlanOsob>();
    EXPECT_EQ(list->Przegladarka->rowCount(), 0);
    EXPECT_EQ(run(list), "");
    EXPECT_TRUE(fe.finish()) << fe.finish().message();
    EXPECT_EQ(fe.transcript(), (std::vector<std::string>{"OKNO: Osoby"}));
}

// The same editor with the first name on a second tab.
class EdycjaOsobyNaZakladkach : public EdycjaOsoby {
public:
    using EdycjaOsoby::EdycjaOsoby;
    GrupaZakladek *tabs = nullptr;

protected:
    void TworzPola() override
    {
        Rozmiar = Size{450, 200};
        WewnetrznyZbior = "OSOBY";
        utworzPola(2);
        tabs = make<GrupaZakladek>(drawingArea(), Point{5, 45}, Point{5, 5});
        Widget *first = tabs->dodaj("Nazwisko");
        Widget *second = tabs->dodaj("Imię");
        Pole[kSlotSurname] = make<PoleTekstowe>(first, Point{100, 75}, Size{340, 20}, 50);
        Pole[kSlotName] = make<PoleTekstowe>(second, Point{100, 75}, Size{340, 20}, 50);
    }
};

TEST_F(OknoEdycjiTest, RefusedFieldOnAnotherTabComesToTheFront)
{
    HeadlessFrontEnd &fe = install(R"(window "Nowa osoba"
set 1 "Kamińska"
press "OK"
set 2 "Maria"
press "OK"
)");
    int area = OTWORZZBIOR("OSOBY");
    auto editor = gui().open<EdycjaOsobyNaZakladkach>("Nowa osoba", area, 0);
    EXPECT_EQ(editor->tabs->active(), 1);
    EXPECT_EQ(run(editor), "");
    EXPECT_TRUE(fe.finish()) << fe.finish().message();
    EXPECT_EQ(fe.transcript(),
              (std::vector<std::string>{"OKNO: Nowa osoba", "NIEPOWODZENIE: Proszę podać imię"}));
    EXPECT_EQ(editor->tabs->active(), 2);
    EXPECT_EQ(rows().back(), "Kamińska Maria");
}

TEST_F(OknoEdycjiTest, NavigationMovesToOtherRecordsAskingAboutChanges)
{
    HeadlessFrontEnd &fe = install(R"(window "Edycja"
press ">"
set 1 "Inny"
press "|<"
answer nie
close
answer tak
)");
    auto editor = gui().open<EdycjaOsoby>("Edycja", 0, 1);
    auto surname = [&] { return static_cast<PoleTekstowe *>(editor->Pole[kSlotSurname])->pobierzDana(); };
    EXPECT_EQ(surname(), "Kowalski");
    EXPECT_EQ(run(editor), "");
    EXPECT_TRUE(fe.finish()) << fe.finish().message();
    EXPECT_EQ(editor->Rekord, 2);
    EXPECT_EQ(surname(), "Inny"); // declined: the input stayed
    EXPECT_EQ(rows(), (std::vector<std::string>{"Kowalski Jan", "Nowak Anna"}));
}

TEST_F(OknoEdycjiTest, NetworkEditionAsksTheRightToOpenTheList)
{
    struct Case {
        bool network;
        bool refused;
        bool opens;
    };
    const Case cases[] = {{false, true, true}, {true, false, true}, {true, true, false}};
    for (const Case &c : cases) {
        HeadlessFrontEnd &fe = install("");
        resetNetworkServices();
        SIEC().wersjaSieciowa = c.network;
        if (c.refused)
            KONTROLAUZYTKOWNIKOW().ustaw({"jan", false, {"Otworzenie okna \"Osoby\""}});
        auto list = gui().open<PlanOsob>();
        EXPECT_EQ(list != nullptr, c.opens) << c.network << c.refused;
        if (list)
            list->destroy();
        const std::vector<std::string> refusal{
            "NIEPOWODZENIE: Nie posiadasz wystarczających uprawnień aby skorzystać z opcji:\\r"
            "Otworzenie okna \"Osoby\""};
        EXPECT_EQ(fe.transcript().size() == 1 && fe.transcript() == refusal, !c.opens);
        resetNetworkServices();
        Gui::reset();
    }
}

} // namespace
