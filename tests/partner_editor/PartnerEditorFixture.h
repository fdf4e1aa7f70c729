// A working year with its company record and partner table in a temporary
// data root, a company object whose taxation each test chooses, and a user
// who answers questions from a list and records every message.
#pragma once

#include "company/EdycjaFirmy.h"
#include "partner_editor/EdycjaWspolnikow.h"
#include "partner_editor/PartnerSlots.h"
#include "partner_editor/RecordFields.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/Dictionary.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/libs/company/Firma.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/Gui.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>

#include <unistd.h>

namespace zv::test {

// Two values the editor would store alike (texts without trailing blanks).
#define EXPECT_VALUE(a, b) EXPECT_FALSE(differs((a), (b))) << (a).describe() << " is not " << (b).describe()

// Stands in for the user interface: every message is kept in order, and each question is answered
// from a queue instead of waiting for a click.
class Recorder final : public FrontEnd {
public:
    // Every message passed to show, in the order shown, questions included; tests search it with
    // saw or print it through texts().
    std::vector<Message> shown;
    // One entry is used per question; queued answers stay unused when no question comes.
    std::deque<bool> answers; // yes / no, in order; "no" when none is left
    // Only a question gets a button and uses an answer; other messages return a default Answer and
    // leave the queue alone. With answers {true}, the first question gets button 1 and a second
    // gets 2, because the queue is then empty.
    Answer show(const Message &m) override
    {
        shown.push_back(m);
        Answer a;
        if (isQuestion(m.kind)) {
            // The && is evaluated before ?:, so an empty queue yields button 2 without reading
            // front().
            a.button = !answers.empty() && answers.front() ? 1 : 2;
            if (!answers.empty())
                answers.pop_front();
        }
        return a;
    }
    // Returns at once so that code waiting for input cannot block a test.
    void waitForInput(EventQueue &) override {}
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const Message &m : shown)
            out.push_back(m.text);
        return out;
    }
    // Needs an exact, whole-text match: a message that only contains the text does not count.
    bool saw(const std::string &text) const
    {
        for (const Message &m : shown) {
            if (m.text == text)
                return true;
        }
        return false;
    }
};

// With no fields set: year 2024, the book kept, flat rate, return and tax card off, form "F", one
// partner and one person. setCompanyObject rejects combinations that contradict each other.
struct CompanyCase {
    int year = 2024;
    bool pkpir = true;
    bool ryczalt = false;
    bool powrot = false;
    bool karta = false;
    bool ewidencja = false;
    long partners = 1;
    long persons = 1;
    std::string forma = "F";
    // When true, the fresh settings object gets PIT5P = "T"; otherwise the settings object is left
    // empty.
    bool pit5p = false;
};

class PartnerEditorTest : public ::testing::Test {
protected:
    // Runs before each test, and again by hand in tests that loop over cases. Session and GUI are
    // reset before the Recorder is installed, so gui() gets the new front end. Static flags of the
    // editor classes are cleared because they outlive test objects.
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        auto fe = std::make_unique<Recorder>();
        ui = fe.get();
        gui().setFrontEnd(std::move(fe));
        // The directory name joins the process id and the test name, e.g. pid 4242 in test Foo
        // gives "<temp>/zv-peditor-4242-Foo", so runs in parallel do not share files.
        root = std::filesystem::temp_directory_path() /
               ("zv-peditor-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an earlier run with the same name are deleted before the tables are
        // created.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        // The root is stored with a trailing slash.
        globals().declare("KatalogKorzenia", root.string() + "/");
        Array months;
        for (const char *m : {"Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec", "Lipiec",
                              "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"})
            months.push_back(Value(m));
        globals().declare("MiesiacE", Value(std::move(months)));
        globals().declare("RokKsiegowy", 2024);
        // April is the working month; the suspension test expects ticking to cover April to
        // December because of it.
        globals().declare("MiesiacKsiegowy", 4);
        globals().declare("oFirma");
        globals().declare("oUstawieniaFirmy");
        installDictionary(tablePool());
        // Counts live editor instances; it is zeroed so an editor left over from another test does
        // not carry into this one.
        EdycjaWspolnikow::nLiczbaInstancji = 0;
        EdycjaFirmy::lOdswiezDateRozpoczeciaDzialalnosci = false;
    }
    // The editor is released and every table pool closed before the directory is removed, so no
    // open handle points into deleted files.
    void TearDown() override
    {
        editor.reset();
        Gui::reset();
        PULAZBIOROW::zamknijWszystkie();
        resetSession();
        std::filesystem::remove_all(root);
    }

    // The year's tables, the company record and the company object.
    void company(const CompanyCase &c)
    {
        globals().set("RokKsiegowy", c.year);
        for (const char *name : {"FIRMA", "WSPOLNIK"}) {
            const TableDef &def = *findTable(name);
            ASSERT_TRUE(createTable(tableBasePath(root, def, c.year).string(), def));
        }
        auto table = openTable("FIRMA", c.year);
        ASSERT_TRUE(table->append());
        ASSERT_TRUE(table->set("ROK", Value(c.year)));
        ASSERT_TRUE(table->set("FORMA_PRAW", Value(c.forma)));
        ASSERT_TRUE(table->set("URZADSKARB", Value("US Kraków")));
        ASSERT_TRUE(table->set("NIP", Value("1234563218")));
        ASSERT_TRUE(table->set("KRAJ", Value("Polska")));
        ASSERT_TRUE(table->set("MIEJSCOWOS", Value("Kraków")));
        ASSERT_TRUE(table->set("NAZWASKR", Value("Firma")));
        ASSERT_TRUE(table->set("REGON", Value("123456785")));
        ASSERT_TRUE(table->close());
        setCompanyObject(c);
    }
    // Writes the case's taxation into the company record and reopens the
    // company; the counts of partners stand for the partner records.
    void setCompanyObject(const CompanyCase &c)
    {
        // Stops a case whose taxation flags contradict each other before anything is written.
        ASSERT_FALSE(c.pkpir && (c.ryczalt || c.karta)) << "the book excludes the flat rate and the tax card";
        ASSERT_FALSE(c.powrot && !c.ryczalt) << "only a flat-rate company returns to the book";
        auto table = openTable("FIRMA", c.year);
        ASSERT_TRUE(table->goTop());
        ASSERT_TRUE(table->lockRecord());
        const std::pair<const char *, bool> columns[] = {{"RYCZALT", c.ryczalt},
                                                         {"PNS2022", c.powrot},
                                                         {"KARTA_POD", c.karta},
                                                         {"RYCZALT_N", c.ewidencja},
                                                         {"BEZ_F_OPD", !c.pkpir && !c.ryczalt && !c.karta}};
        for (const auto &[column, on] : columns)
            ASSERT_TRUE(table->set(column, Value(on))) << column;
        ASSERT_TRUE(table->set("FORMA_PRAW", Value(c.forma)));
        ASSERT_TRUE(table->close());
        globals().set("oFirma", Value());
        WYBIERZTAFIRME();
        auto firma = globals().objectAs<Firma>("oFirma");
        // The counts are set on the object after it is loaded, not counted from WSPOLNIK, so a
        // test can claim partners that have no record.
        firma->IloscWspolnikow = c.partners;
        firma->IloscOsobFizycznych = c.persons;
        // A new settings object on each call, so PIT5P from an earlier call does not carry over.
        auto settings = std::make_shared<UstawieniaFirmy>();
        if (c.pit5p)
            settings->set("PIT5P", Value("T"));
        globals().set("oUstawieniaFirmy", Value(ObjectRef(settings)));
    }
    // On failure it records a non-fatal failure with the status message and returns nullptr; the
    // test goes on.
    std::unique_ptr<Table> openTable(const char *name, int year)
    {
        auto table = Table::open(tableBasePath(root, *findTable(name), year).string());
        EXPECT_TRUE(table) << table.status().message();
        return table ? std::move(*table) : nullptr;
    }
    // The year set by the last company() call; the partner helpers open that year's tables.
    int year() const { return static_cast<int>(globals().integer("RokKsiegowy")); }

    // Appends a partner record with these columns; its record number.
    long addPartner(const std::map<std::string, Value> &columns)
    {
        auto table = openTable("WSPOLNIK", year());
        EXPECT_TRUE(table->append());
        for (const auto &[name, value] : columns)
            EXPECT_TRUE(table->set(name, value)) << name;
        const long recno = static_cast<long>(table->recno());
        EXPECT_TRUE(table->close());
        return recno;
    }
    // A column of a stored record, read afresh.
    Value stored(const char *table, long recno, const std::string &name)
    {
        auto t = openTable(table, year());
        EXPECT_TRUE(t->goTo(static_cast<uint32_t>(recno)));
        Value v = column(*t, name);
        (void)t->close();
        return v;
    }
    long partnerCount()
    {
        auto t = openTable("WSPOLNIK", year());
        const long n = static_cast<long>(t->recordCount());
        (void)t->close();
        return n;
    }

    // Kept in the fixture so that TearDown releases it. Record 0 opens an empty editor, as the
    // new-owner tests use it.
    std::shared_ptr<EdycjaWspolnikow> open(long recno = 0,
                                           const std::string &title = "Edycja danych właściciela")
    {
        editor = EdycjaWspolnikow::otworz(title, 0, recno);
        return editor;
    }
    Field *field(int slotNo) const { return editor->fieldByNumber(slotNo); }
    // The user enters a value into a field (its change callback runs),
    // bringing its tab to the front first.
    void user(Widget *w, EventParam value)
    {
        ASSERT_NE(w, nullptr);
        const auto &pages = editor->oGrupaZakladek->Zakladka;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (pages[i]->isAncestorOf(*w))
                editor->oGrupaZakladek->setActive(static_cast<int>(i) + 1);
        }
        gui().post(ev::kUserValue, std::move(value), {}, w->id());
        STABLEEVENTS();
    }

    Recorder *ui = nullptr;
    std::filesystem::path root;
    std::shared_ptr<EdycjaWspolnikow> editor;
};

// How a warning about a doubtful value ends: the record is saved with it.
inline const std::string kSavedAnyway = " Dane zostaną zapisane z tą wartością; popraw ją, jeśli to pomyłka.";

} // namespace zv::test
