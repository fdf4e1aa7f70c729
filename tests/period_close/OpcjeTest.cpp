// The option rows of the close: the PDF password (masked, trimmed, never
// stored in clear) and the create/attach boxes of each document kind.
#include "PeriodCloseFixture.h"

#include "period_close/OpcjeZakonczOkres.h"
#include "platform/os/FileSystem.h"
#include "platform/ui/Napis.h"
#include "platform/ui/OknoEdycjiOpcji.h"
#include "platform/ui/OknoModalne.h"
#include "platform/ui/Panel.h"

#include <cstdlib>

using namespace zv;

namespace {

class OpcjeTest : public test::PeriodCloseTest {
protected:
    void SetUp() override
    {
        PeriodCloseTest::SetUp();
        // The key of the protected passwords lives in this test's folder.
        ::setenv("XDG_CONFIG_HOME", (root / "config").string().c_str(), 1);
        okno = gui().open<OknoModalne>(Size{600, 500}, "Opcje");
        okno->create();
        page = okno->drawingArea();
    }
    void TearDown() override
    {
        ::unsetenv("XDG_CONFIG_HOME");
        PeriodCloseTest::TearDown();
    }
    void type(Widget *field, EventParam value)
    {
        gui().post(ev::kUserValue, std::move(value), {}, field->id());
        STABLEEVENTS();
    }
    std::vector<std::string> labels(Widget *row)
    {
        std::vector<std::string> out;
        for (const auto &child : row->children()) {
            if (child->className() == "NAPIS")
                out.push_back(child->caption() + "@" + std::to_string(child->currentPos().x));
            else
                out.push_back("[]@" + std::to_string(child->currentPos().x));
        }
        return out;
    }

    std::shared_ptr<OknoModalne> okno;
    Widget *page = nullptr;
};

TEST_F(OpcjeTest, PasswordIsShownMaskedAndStoredTrimmed)
{
    opcje->setText("cZakonczOkresKsiegowyHaslo", "stare");
    auto *row = make<OpcjeZakonczOkres>(page);
    EXPECT_EQ(OpcjeZakonczOkres::count(), 1);
    EXPECT_EQ(row->tworzPola(300), 270);
    ASSERT_NE(row->oPole, nullptr);
    EXPECT_EQ(row->oPole->currentPos(), (Point{10, 300}));
    ASSERT_NE(row->oPole->oHaslo, nullptr);
    EXPECT_TRUE(row->oPole->oHaslo->unReadable);
    EXPECT_EQ(row->oPole->oHaslo->bufferLength(), 100);
    EXPECT_EQ(row->oPole->oHaslo->pobierzDana(), "stare");
    EXPECT_EQ(row->scope(), "USTAW");
    EXPECT_TRUE(row->poprawnie());

    type(row->oPole->oHaslo, "  nowe hasło  ");
    row->zapisz();
    EXPECT_EQ(opcje->text("cZakonczOkresKsiegowyHaslo"), "nowe hasło");
    type(row->oPole->oHaslo, "");
    row->zapisz();
    EXPECT_EQ(opcje->text("cZakonczOkresKsiegowyHaslo"), "");
}

TEST_F(OpcjeTest, PasswordIsNeverStoredInClear)
{
    opcje->setText("cZakonczOkresKsiegowyHaslo", "Tajne123");
    ASSERT_TRUE(opcje->zapisz().isOk());
    auto stored = os::readWholeFile(opcje->filePath());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->find("Tajne123"), std::string::npos);
    EXPECT_NE(stored->find("cZakonczOkresKsiegowyHaslo=zvs1:"), std::string::npos);

    auto reread = std::make_shared<Opcje>();
    ASSERT_TRUE(reread->wczytaj().isOk());
    EXPECT_EQ(reread->text("cZakonczOkresKsiegowyHaslo"), "Tajne123");

    // A password an older version stored in clear is read as it is and
    // protected at the next save.
    std::string text = *stored;
    const std::size_t at = text.find("zvs1:");
    text.replace(at, text.find('\n', at) - at, "wJawnym");
    ASSERT_TRUE(os::replaceFileAtomically(opcje->filePath(), text).isOk());
    ASSERT_TRUE(reread->wczytaj().isOk());
    EXPECT_EQ(reread->text("cZakonczOkresKsiegowyHaslo"), "wJawnym");
    ASSERT_TRUE(reread->zapisz().isOk());
    stored = os::readWholeFile(opcje->filePath());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->find("wJawnym"), std::string::npos);
}

TEST_F(OpcjeTest, RowsShowTheBoxesOfTheirMacroPair)
{
    struct Case {
        std::string makra;
        std::vector<std::string> controls;
        bool tworz, dolacz;
    };
    const Case cases[] = {
        {"!ZOKNPIT5;!ZOKNDPIT5", {"[]@20", "[]@60", "PIT-5@90"}, true, true},
        {"!ZOKNPIT5", {"[]@20", "PIT-5@90"}, true, false},
        {"!ZOKNPIT5;", {"[]@20", "PIT-5@90"}, true, false},
        {";!ZOKNDPIT5", {"Twórz@10", "[]@60", "PIT-5@90"}, false, true},
        {"", {"Twórz@10", "Załącz@50", "PIT-5@90"}, false, false},
    };
    for (const Case &c : cases) {
        auto *row = make<OpcjeZakonczOkresZalacznik>(page, c.makra, "PIT-5", std::make_shared<OpcjeMakr>());
        EXPECT_EQ(row->tworzPola(400), 370);
        EXPECT_EQ(labels(row), c.controls) << c.makra;
        EXPECT_EQ(row->oPoleTworz != nullptr, c.tworz) << c.makra;
        EXPECT_EQ(row->oPoleDolacz != nullptr, c.dolacz) << c.makra;
    }
    auto *heading = make<OpcjeZakonczOkresZalacznik>(page, "", "x", std::make_shared<OpcjeMakr>());
    heading->tworzPola(10);
    EXPECT_EQ(heading->scope(), "STATIC");
    auto *single = make<OpcjeZakonczOkresZalacznik>(page, "ZOKDW", "x", std::make_shared<OpcjeMakr>());
    single->tworzPola(10);
    EXPECT_EQ(single->scope(), "FIRMA");
}

// The options editor's close page holds more rows than its tab's height:
// the rows keep their 30-pixel steps from the top, none lies below the
// page's bottom edge, and the page scrolls to reach the lower ones. The
// password page, which fits, keeps its row where it always stood.
TEST_F(OpcjeTest, EveryCloseOptionRowLiesOnItsScrollingPage)
{
    registerPeriodCloseOptionRows();
    auto editor = OknoEdycjiOpcji::Stworz("Zakończenie okresu");
    ASSERT_TRUE(editor);
    struct Case {
        const char *strona;
        std::size_t wiersze;
        bool przewija;
    } const cases[] = {{"Zakończenie okresu", 19, true}, {"PDF", 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.strona);
        std::vector<OpcjeCustom *> rows;
        for (OpcjeCustom *row : editor->rows()) {
            if (row->parent() && row->parent()->parent() && row->parent()->parent()->caption() == c.strona)
                rows.push_back(row);
        }
        ASSERT_EQ(rows.size(), c.wiersze);
        auto *panel = dynamic_cast<Panel *>(rows.front()->parent());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->scrolls(), c.przewija);
        EXPECT_EQ(panel->currentSize(), panel->parent()->currentSize());
        const int top = std::max(panel->contentSize().height, panel->currentSize().height);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int y = rows[i]->currentPos().y;
            EXPECT_GE(y, 0) << i;
            if (i > 0) {
                EXPECT_EQ(rows[i - 1]->currentPos().y - y, 30) << i;
            }
        }
        if (c.przewija) {
            // The heading row at the top of the scrolled page, the last row on its bottom edge.
            EXPECT_EQ(top - rows.front()->currentPos().y, 30);
            EXPECT_EQ(rows.back()->currentPos().y, 0);
            EXPECT_EQ(dynamic_cast<OpcjeZakonczOkresZalacznik &>(*rows.back()).cNazwaOpcji, "Pliki XML");
        } else {
            auto &haslo = dynamic_cast<OpcjeZakonczOkres &>(*rows.front());
            ASSERT_NE(haslo.oPole, nullptr);
            EXPECT_EQ(haslo.oPole->currentPos(), (Point{10, top - 40}));
        }
    }
    editor->destroy();
}

TEST_F(OpcjeTest, AttachFollowsCreateAndSoDoTheRegisteredControls)
{
    auto *row =
        make<OpcjeZakonczOkresZalacznik>(page, "!ZOKNJV;!ZOKNDJV", "JPK", std::make_shared<OpcjeMakr>());
    row->tworzPola(100);
    // Stored: not created, yet ticked for attaching.
    ustawienia->set("ZOKNJV", true);
    ustawienia->set("ZOKNDJV", false);
    auto *other = make<Napis>(page, Point{0, 0}, "inne");
    row->wczytaj();
    row->kontroluje(other);
    EXPECT_FALSE(row->oPoleTworz->pobierzDana());
    EXPECT_FALSE(row->oPoleDolacz->pobierzDana());
    EXPECT_FALSE(other->isEnabled());

    type(row->oPoleDolacz, true); // undone while "Twórz" is clear
    EXPECT_FALSE(row->oPoleDolacz->pobierzDana());
    type(row->oPoleTworz, true);
    EXPECT_TRUE(row->oPoleDolacz->pobierzDana());
    EXPECT_TRUE(other->isEnabled());
    type(row->oPoleDolacz, false);
    EXPECT_FALSE(row->oPoleDolacz->pobierzDana());
    EXPECT_TRUE(row->oPoleTworz->pobierzDana());

    row->zapisz();
    EXPECT_FALSE(isEmpty(ustawienia->get("ZOKNDJV")));
    EXPECT_TRUE(isEmpty(ustawienia->get("ZOKNJV")));
    // Stored with the company's settings.
    UstawieniaFirmy reread;
    ASSERT_TRUE(reread.wczytaj(globals().text("KatalogKorzenia")).isOk());
    EXPECT_FALSE(reread.text("ZOKNDJV").empty());
}

TEST_F(OpcjeTest, MacroStripInsertsOnlyIntoItsField)
{
    auto *strip = make<PoleMakrZakonczeniaOkresu>(page, Point{0, 0}, Size{430, 25});
    ASSERT_EQ(strip->children().size(), 4u);
    const std::pair<const char *, int> buttons[] = {
        {"Rok", 0}, {"Miesiąc", 110}, {"Podsumowanie", 220}, {"Podpis", 330}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(strip->children()[i]->caption(), buttons[i].first);
        EXPECT_EQ(strip->children()[i]->currentPos().x, buttons[i].second);
        EXPECT_EQ(strip->children()[i]->currentSize().width, 100);
    }
    static_cast<PrzyciskZIkona *>(strip->children()[0].get())->press(); // no field: nothing
    auto *field = make<PoleTekstowe>(page, Point{0, 50}, Size{200, 20});
    field->ustawDana("Za ");
    strip->oPole = field;
    static_cast<PrzyciskZIkona *>(strip->children()[1].get())->press();
    static_cast<PrzyciskZIkona *>(strip->children()[0].get())->press();
    EXPECT_EQ(field->pobierzDana(), "Za %miesiac%%rok%");
}

} // namespace
