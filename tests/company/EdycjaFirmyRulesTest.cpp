// The rules that keep the company form consistent while the user edits it:
// each case starts from a fresh form of its year, acts as the user, and
// checks the fields the rule governs.
#include "CompanyFixture.h"

#include "platform/libs/core/fields/PoleMikrorachunku.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleOpisu.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/WdgCustomMenu.h"

namespace zv::test {
namespace {

class EdycjaFirmyRulesTest : public CompanyTest {};

struct State {
    int field;
    bool enabled;
    bool checked;
};

TEST_F(EdycjaFirmyRulesTest, TableOfCases)
{
    struct Case {
        const char *what;
        int year;
        std::function<void(EdycjaFirmy &)> act;
        std::vector<State> expected;
    } cases[] = {
        {"clicking the ticked tax card keeps it and unticks the rest",
         2024,
         [](EdycjaFirmy &e) {
             user(e.Pole[24], true);
             user(e.Pole[24], false);
         },
         {{24, true, true}, {7, true, false}, {18, true, false}, {25, true, false}}},
        {"the flat-rate register unticks the other three",
         2024,
         [](EdycjaFirmy &e) {
             user(e.Pole[18], true);
             user(e.Pole[7], true);
         },
         {{7, true, true}, {18, true, false}, {24, true, false}, {25, true, false}, {39, true, false}}},
        {"tax card or no taxation form: no cash PIT",
         2025,
         [](EdycjaFirmy &e) {
             user(e.Pole[230], true);
             user(e.Pole[25], true);
         },
         {{230, false, false}}},
        {"the book again allows cash PIT, unticked",
         2025,
         [](EdycjaFirmy &e) {
             user(e.Pole[24], true);
             user(e.Pole[18], true);
         },
         {{230, true, false}}},
        {"unticking VAT clears the VAT-dependent fields",
         2024,
         [](EdycjaFirmy &e) {
             user(e.Pole[6], true);
             user(e.Pole[31], true);
             user(e.Pole[154], true);
             user(e.Pole[156], true);
             user(e.Pole[80], true);
             user(e.Pole[6], false);
         },
         {{31, false, false},
          {154, false, false},
          {156, false, false},
          {80, true, false},
          {218, true, false}}},
        {"ticking VAT hides the VAT-9M box without unticking it",
         2024,
         [](EdycjaFirmy &e) {
             user(e.Pole[218], true);
             user(e.Pole[6], true);
         },
         {{218, false, true}, {154, true, false}, {156, false, false}}},
        {"unticking the cash method clears its chain",
         2024,
         [](EdycjaFirmy &e) {
             user(e.Pole[6], true);
             user(e.Pole[154], true);
             user(e.Pole[156], true);
             user(e.Pole[80], true);
             user(e.Pole[154], false);
         },
         {{156, false, false}, {80, true, false}}},
        {"private rental with the book enables the flat-rate quarters",
         2024,
         [](EdycjaFirmy &e) {
             user(e.Pole[18], true);
             user(e.Pole[229], true);
         },
         {{229, true, true}, {18, true, true}, {39, true, false}, {42, true, false}}},
        {"unticking private rental disables and clears the quarters",
         2024,
         [](EdycjaFirmy &e) {
             user(e.Pole[18], true);
             user(e.Pole[229], true);
             user(e.Pole[40], true);
             user(e.Pole[229], false);
         },
         {{39, false, false}, {40, false, false}}},
        {"the book after the flat-rate register drops the quarters and the return to the scale",
         2022,
         [](EdycjaFirmy &e) {
             user(e.Pole[7], true);
             user(e.Pole[39], true);
             user(e.Pole[226], true);
             user(e.Pole[18], true);
         },
         {{39, false, false}, {226, false, false}}},
        {"the return to the scale drops the third and fourth quarter",
         2022,
         [](EdycjaFirmy &e) {
             user(e.Pole[7], true);
             user(e.Pole[41], true);
             user(e.Pole[226], true);
         },
         {{40, true, false}, {41, false, false}, {42, false, false}}},
        {"and unticking it brings them back, unticked",
         2022,
         [](EdycjaFirmy &e) {
             user(e.Pole[7], true);
             user(e.Pole[226], true);
             user(e.Pole[226], false);
         },
         {{41, true, false}, {42, true, false}}},
        {"VAT-UE quarters stay usable without VAT",
         2016,
         [](EdycjaFirmy &e) {
             user(e.Pole[6], true);
             user(e.Pole[6], false);
         },
         {{132, true, false}, {135, true, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        useYear(c.year);
        script("");
        auto editor = EdycjaFirmy::otworz();
        ASSERT_NE(editor, nullptr);
        c.act(*editor);
        for (const State &s : c.expected) {
            EXPECT_EQ(editor->Pole[s.field]->isEnabled(), s.enabled) << "field " << s.field;
            EXPECT_EQ(ticked(*editor, s.field), s.checked) << "field " << s.field;
        }
        editor->destroy();
        Gui::reset();
    }
}

TEST_F(EdycjaFirmyRulesTest, VatChainShowsAndHidesTheMonths)
{
    script("");
    auto editor = EdycjaFirmy::otworz();
    EdycjaFirmy &e = *editor;
    user(e.Pole[6], true);
    EXPECT_FALSE(e.Pole[155]->isVisible());
    EXPECT_FALSE(e.Pole[156]->isVisible());
    user(e.Pole[154], true);
    EXPECT_TRUE(e.Pole[155]->isVisible());
    EXPECT_TRUE(e.Pole[156]->isVisible());
    EXPECT_FALSE(e.Pole[157]->isVisible());
    EXPECT_FALSE(e.Pole[80]->isVisible());
    user(e.Pole[156], true);
    EXPECT_EQ(mask(e, 157), "TTTTTTTTTTTT");
    EXPECT_TRUE(e.Pole[80]->isVisible());
    // Unticking the cash method hides and clears the whole chain; ticking it
    // again marks every month and shows the settlement box unticked.
    user(e.Pole[154], false);
    EXPECT_EQ(mask(e, 155), "NNNNNNNNNNNN");
    EXPECT_EQ(mask(e, 157), "NNNNNNNNNNNN");
    EXPECT_FALSE(e.Pole[157]->isVisible());
    user(e.Pole[154], true);
    EXPECT_EQ(mask(e, 155), "TTTTTTTTTTTT");
    EXPECT_TRUE(e.Pole[156]->isVisible());
    EXPECT_FALSE(ticked(e, 156));
    // Ticking VAT again brings back no cleared value.
    user(e.Pole[6], false);
    EXPECT_EQ(e.pole<PoleTekstowe>(20)->pobierzDana(), "");
    user(e.Pole[6], true);
    EXPECT_FALSE(ticked(e, 154));
}

TEST_F(EdycjaFirmyRulesTest, LegalFormShowsTheEntityTypeAndKrs)
{
    script("");
    auto editor = EdycjaFirmy::otworz();
    EdycjaFirmy &e = *editor;
    user(e.Pole[23], 2); // "osoba nie fizyczna"
    EXPECT_TRUE(e.Pole[27]->isVisible());
    EXPECT_TRUE(e.Pole[27]->oNapis->isVisible());
    EXPECT_EQ(e.Pole[2]->currentSize(), (Size{300, 20}));
    EXPECT_TRUE(e.Pole[127]->isEnabled());
    e.pole<PoleTekstowe>(127)->ustawDana("0000123456");
    e.pole<PoleZwijane>(27)->ustawDana(Value("J"));

    user(e.Pole[23], 1); // "osoba fizyczna"
    EXPECT_FALSE(e.Pole[27]->isVisible());
    EXPECT_EQ(e.pole<PoleZwijane>(27)->pobierzDana().asText(), " ");
    EXPECT_EQ(e.Pole[2]->currentSize(), (Size{530, 20}));
    EXPECT_FALSE(e.Pole[127]->isEnabled());
    EXPECT_EQ(e.pole<PoleTekstowe>(127)->pobierzDana(), "");

    user(e.Pole[23], 2);
    EXPECT_EQ(e.pole<PoleZwijane>(27)->pobierzZawartosc(), "nieokreślony/inny");
    EXPECT_TRUE(e.Pole[127]->isEnabled());
}

TEST_F(EdycjaFirmyRulesTest, EditingTheNipDerivesTheMicroAccountAgain)
{
    script("");
    auto editor = EdycjaFirmy::otworz();
    EdycjaFirmy &e = *editor;
    e.pole<PoleMikrorachunku>(21)->ustawDana("typed by hand");
    user(e.Pole[3], "1234563218");
    EXPECT_EQ(e.pole<PoleTekstowe>(21)->pobierzDana(), ident::microAccountFromNip("1234563218"));
}

TEST_F(EdycjaFirmyRulesTest, ModelExemptionBasesFillTheDescription)
{
    script("");
    auto editor = EdycjaFirmy::otworz();
    EdycjaFirmy &e = *editor;
    e.pole<PoleTekstowe>(176)->ustawDana("typed by hand");
    e.pole<PoleZwijane>(187)->ustawDana(Value(2));
    e.oPodstawaZwolnieniaZVAT->handleEvent(ev::kActivate, {}, {});
    WdgCustomMenu *menu = nullptr;
    for (const auto &child : e.oPodstawaZwolnieniaZVAT->children())
        menu = dynamic_cast<WdgCustomMenu *>(child.get()) ? static_cast<WdgCustomMenu *>(child.get()) : menu;
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->items().size(), 3u);
    EXPECT_EQ(menu->items()[0].caption, EdycjaFirmy::wzorcePodstawyZwolnienia()[0]);
    const std::string third = menu->items()[2].caption;
    EXPECT_EQ(text::length(third), 83u);
    EXPECT_EQ(text::right(third, 15), "w ubiegłym r...");

    menu->handleEvent(ev::kItemSelected, 3, {});
    EXPECT_EQ(e.pole<PoleTekstowe>(176)->pobierzDana(), EdycjaFirmy::wzorcePodstawyZwolnienia()[2]);
    EXPECT_EQ(text::length(e.pole<PoleTekstowe>(176)->pobierzDana()), 116u);
    EXPECT_EQ(e.pole<PoleZwijane>(187)->position(), 2);
}

} // namespace
} // namespace zv::test
