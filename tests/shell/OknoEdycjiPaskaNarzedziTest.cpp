// The toolbar editor and the two class methods that change the stored list.
#include "ShellFixture.h"

#include "platform/services/Ustawienia.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/WdgCustomMenu.h"
#include "platform/ui/WdgTreeViewScalable.h"
#include "shell/OknoEdycjiPaskaNarzedzi.h"

namespace zv::test {
namespace {

using Editor = OknoEdycjiPaskaNarzedzi;

class PasekTest : public ShellTest {
protected:
    void store(const std::vector<std::string> &slots)
    {
        SettingsStore s = USTAWIENIA::ini(Editor::kMagazyn, false);
        for (int i = 1; i <= 10; ++i)
            s.update(Editor::kSekcja, Editor::kluczSlotu(i),
                     i <= static_cast<int>(slots.size()) ? slots[static_cast<size_t>(i - 1)] : "");
        ASSERT_TRUE(s.save().isOk());
    }
    std::vector<std::string> stored()
    {
        SettingsStore s = USTAWIENIA::ini(Editor::kMagazyn, false);
        std::vector<std::string> out;
        for (int i = 1; i <= maxIcons; ++i)
            out.push_back(s.get(Editor::kSekcja, Editor::kluczSlotu(i)));
        return out;
    }
    static std::vector<std::string> captions(const Editor &e)
    {
        std::vector<std::string> out;
        for (const auto &w : e.wpisy())
            out.push_back(w.caption);
        return out;
    }
};

TEST_F(PasekTest, RemovingByNameShiftsTheLaterSlotsUp)
{
    struct Case {
        std::vector<std::string> before;
        std::string name;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        // The first occurrence goes; the later entries move up one slot.
        {{"A", "X", "B", "C", "X", "D", "E"}, "X", {"A", "B", "C", "X", "D", "E", ""}},
        // The last entry only empties its slot.
        {{"A", "B", "C"}, "C", {"A", "B", "", "", "", "", ""}},
        // A name that is not stored changes nothing.
        {{"A", "B"}, "Z", {"A", "B", "", "", "", "", ""}},
        // Names compare exactly.
        {{"Stawki", "Stawki VAT"}, "Stawki VAT", {"Stawki", "", "", "", "", "", ""}},
    };
    for (const Case &c : cases) {
        store(c.before);
        const int before = rebuilds();
        Editor::usunElement(c.name);
        EXPECT_EQ(stored(), c.after) << c.name;
        EXPECT_EQ(rebuilds(), before + 1);
    }
}

TEST_F(PasekTest, AddingByNameTakesTheFirstEmptySlot)
{
    store({"A", "B"});
    Editor::dodajElement("A");
    EXPECT_EQ(stored(), (std::vector<std::string>{"A", "B", "A", "", "", "", ""}));
    store({"1", "2", "3", "4", "5", "6", "7"});
    Editor::dodajElement("8");
    EXPECT_EQ(stored(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(rebuilds(), 2);
}

TEST_F(PasekTest, EditorLoadsArrangesAndSaves)
{
    store({"Separator", "Dane firmy", "Nieznana funkcja", "Separator", "Stawki VAT"});
    HeadlessFrontEnd &run = script("");
    auto editor = gui().open<Editor>();
    ASSERT_NE(editor, nullptr);
    // A name the catalogue does not hold is left out.
    EXPECT_EQ(captions(*editor),
              (std::vector<std::string>{"Separator", "Dane firmy", "Separator", "Stawki VAT"}));
    EXPECT_EQ(editor->wpisy()[1].cargo, "EdycjaFirmy():new()");
    EXPECT_EQ(editor->wpisy()[0].icon, 1);

    editor->zaznacz(4);
    EXPECT_TRUE(editor->przesunWGore());
    EXPECT_TRUE(editor->przesunWGore());
    EXPECT_EQ(editor->zaznaczony(), 2);
    EXPECT_EQ(captions(*editor),
              (std::vector<std::string>{"Separator", "Stawki VAT", "Dane firmy", "Separator"}));
    editor->zaznacz(1);
    EXPECT_TRUE(editor->przesunWGore()); // the first entry stays
    EXPECT_TRUE(editor->usun());
    editor->zaznacz(3);
    EXPECT_TRUE(editor->przesunWDol()); // the last entry stays
    EXPECT_EQ(captions(*editor), (std::vector<std::string>{"Stawki VAT", "Dane firmy", "Separator"}));

    // Up to the limit, then the message.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(editor->wstaw("Separator", "", 0));
    EXPECT_EQ(editor->ilosc(), 7);
    EXPECT_FALSE(editor->wstaw("Separator", "", 0));
    EXPECT_FALSE(editor->dodaj());
    EXPECT_EQ(run.transcript().back(), "NIEPOWODZENIE: Osiągnięto maksymalną liczbę ikon na pasku narzędzi.");
    EXPECT_EQ(editor->wybor(), nullptr);

    EXPECT_TRUE(editor->zapisz());
    EXPECT_EQ(stored(), (std::vector<std::string>{"Stawki VAT", "Dane firmy", "Separator", "Separator",
                                                  "Separator", "Separator", "Separator"}));
    EXPECT_EQ(rebuilds(), 1);
    editor->destroy();
}

TEST_F(PasekTest, TheUserPicksEntriesInTheTreeAndArrangesThem)
{
    store({"Separator", "Dane firmy", "Stawki VAT"});
    HeadlessFrontEnd &run = script(R"(window "Edycja paska narzędzi"
pick tree "Stawki VAT"
press "W górę"
pick tree "Separator"
press "Usuń"
press "OK"
)");
    auto editor = gui().open<Editor>();
    ASSERT_NE(editor, nullptr);
    // The entries are the tree's top-level items, each with its macro and icon.
    const auto items = editor->drzewo()->items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1]->caption, "Dane firmy");
    EXPECT_EQ(items[1]->cargo.asText(), "EdycjaFirmy():new()");
    EXPECT_EQ(items[0]->icon, 1);
    EVENTLOOP(*editor);
    EXPECT_TRUE(run.finish()) << run.finish().message();
    EXPECT_EQ(stored(), (std::vector<std::string>{"Stawki VAT", "Dane firmy", "", "", "", "", ""}));
}

TEST_F(PasekTest, PickerAppendsTheChosenFunctionAndGivesItsAreaBack)
{
    script("");
    auto editor = gui().open<Editor>();
    ASSERT_NE(editor, nullptr);
    const int areas = tablePool().openCount();
    ASSERT_TRUE(editor->dodaj());
    ASSERT_NE(editor->wybor(), nullptr);
    EXPECT_EQ(editor->wybor()->title(), "Dodaj nową funkcję");
    EXPECT_EQ(tablePool().openCount(), areas + 1);
    // "OK" on the first row of the catalogue.
    Widget *ok = nullptr;
    for (const auto &child : editor->wybor()->drawingArea()->children())
        if (child->caption() == "OK")
            ok = child.get();
    ASSERT_NE(ok, nullptr);
    ok->handleEvent(ev::kActivate, {}, {});
    EXPECT_EQ(editor->wybor(), nullptr);
    EXPECT_EQ(tablePool().openCount(), areas);
    ASSERT_EQ(editor->ilosc(), 1);
    EXPECT_EQ(editor->zaznaczony(), 1);
    EXPECT_FALSE(editor->wpisy()[0].caption.empty());
    editor->destroy();
}

} // namespace
} // namespace zv::test

namespace zv::test {
namespace {

TEST_F(PasekTest, EditButtonPopsUpTheOneItemMenuThatOpensTheEditor)
{
    HeadlessFrontEnd &run = script(R"(window "Główne"
press "Dodaj nową funkcję"
menu "Edytuj"
window "Edycja paska narzędzi"
press "Anuluj"
)");
    auto main = gui().open<Window>(Size{400, 300}, "Główne");
    auto *button =
        make<PrzyciskZIkona>(main->drawingArea(), Point{10, 10}, Size{30, 25}, "Dodaj nową funkcję", 2);
    WdgCustomMenu *shown = nullptr;
    button->activate = [&](const EventParam &, const EventParam &, PrzyciskZIkona &b) {
        shown = Editor::dodajUsun(&b);
    };
    main->show();
    try {
        EVENTLOOP(*main);
    } catch (const ScriptError &) {
    }
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->items().size(), 1u);
    EXPECT_EQ(shown->items()[0].caption, "~Edytuj");
    EXPECT_EQ(run.transcript(),
              (std::vector<std::string>{"OKNO: Główne", "OKNO: Edycja paska narzędzi",
                                        "SCRIPT ERROR: the script has ended, but the program "
                                        "waits for the user (open windows: \"Zelvora\", \"Główne\")"}));
    main->destroy();

    // Called by name, without a button, the editor opens at once.
    EXPECT_EQ(Editor::dodajUsun(nullptr), nullptr);
    EXPECT_NE(gui().findWindow("Edycja paska narzędzi"), nullptr);
}

} // namespace
} // namespace zv::test
