// The company form: which fields exist in which accounting year and where
// the rows and frames stand, the three modes with their buttons and closing,
// and the field events the form wires up itself.
#include "CompanyFixture.h"

#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/Napis.h"
#include "platform/ui/OknoEdycjiOpcji.h"
#include "platform/ui/Panel.h"

namespace zv::test {
namespace {

class EdycjaFirmyFormTest : public CompanyTest {};

TEST_F(EdycjaFirmyFormTest, YearDecidesTheFieldsAndTheLayout)
{
    struct Case {
        int year;
        std::vector<int> present;
        std::vector<int> absent;
        int firstRow;
        int taxationFrame;
        int vatFrame;
    } cases[] = {
        {2016, {132, 133, 134, 135}, {226, 229, 230, 231}, 655, 105, 260},
        {2017, {}, {132, 226, 229, 230, 231}, 630, 105, 235},
        {2022, {226}, {132, 229, 230, 231}, 630, 105, 235},
        {2023, {229}, {132, 226, 230, 231}, 655, 130, 235},
        {2024, {229}, {132, 226, 230, 231}, 655, 130, 235},
        {2025, {229, 230, 231}, {132, 226}, 705, 155, 260},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        useYear(c.year);
        script("");
        auto editor = EdycjaFirmy::otworz();
        ASSERT_NE(editor, nullptr);
        for (int n : c.present)
            EXPECT_NE(editor->Pole[n], nullptr) << n;
        for (int n : c.absent)
            EXPECT_EQ(editor->Pole[n], nullptr) << n;
        EXPECT_EQ(editor->Pole[1]->currentPos().y, c.firstRow);
        Widget *taxation = editor->Pole[18]->parent();
        Widget *vat = editor->Pole[6]->parent();
        EXPECT_EQ(taxation->currentSize().height, c.taxationFrame);
        EXPECT_EQ(vat->currentSize().height, c.vatFrame);
        // The VAT frame's lower edge stays 20 pixels above the panel's.
        EXPECT_EQ(vat->currentPos().y, 20);
        EXPECT_EQ(editor->panel()->currentSize().height, editor->currentSize().height - 110);
        // Field 226 shares the row of the flat-rate box.
        if (editor->Pole[226]) {
            EXPECT_EQ(editor->Pole[226]->currentPos().y, editor->Pole[7]->currentPos().y);
        }
        editor->destroy();
        Gui::reset();
    }
}

TEST_F(EdycjaFirmyFormTest, StateOfTheFieldsAfterOpening)
{
    append("FIRMA", validCompany());
    script("");
    auto editor = EdycjaFirmy::otworz();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->currentSize().width, 690);
    EXPECT_EQ(editor->Pole.size(), 234u);
    EXPECT_FALSE(editor->Pole[27]->isVisible());
    EXPECT_FALSE(editor->Pole[27]->oNapis->isVisible());
    EXPECT_FALSE(editor->Pole[228]->isVisible());
    EXPECT_EQ(editor->pole<PoleZwijane>(23)->pobierzDana().asText(), "F");
    EXPECT_EQ(editor->pole<PoleZwijane>(27)->pobierzDana().asText(), " ");
    EXPECT_EQ(editor->pole<PoleZwijane>(233)->pobierzDana().asText(), " ");
    EXPECT_EQ(editor->pole<PoleZwijane>(187)->position(), 1);
    // The drop-down's visible box stands on its row; its list unfolds below.
    EXPECT_EQ(editor->Pole[23]->rowY(), editor->Pole[1]->currentPos().y);
    EXPECT_EQ(editor->Pole[233]->currentSize(), (Size{240, 200}));
    // The VAT box is unticked: the rule of the VAT status has run.
    EXPECT_FALSE(editor->Pole[20]->isEnabled());
    EXPECT_FALSE(editor->Pole[154]->isEnabled());
    EXPECT_TRUE(editor->Pole[218]->isVisible());
    EXPECT_FALSE(editor->Pole[225]->isVisible());
    EXPECT_TRUE(editor->Pole[1]->isRequired());

    editor->UstawZakladke("Adres siedziby");
    EXPECT_EQ(editor->oGrupaZakladek->active(), 2);
    editor->UstawZakladke("Informacje ogólne");
    EXPECT_EQ(editor->oGrupaZakladek->active(), 1);
}

TEST_F(EdycjaFirmyFormTest, ModesDecideTitleButtonsAndClosing)
{
    struct Case {
        std::optional<long> mode;
        std::string title;
        std::vector<std::string> buttons;
        bool guarded;
    } cases[] = {
        {std::nullopt, "Edycja danych firmy", {"OK", "Anuluj", "   Więcej opcji"}, false},
        {-2, "Poprawianie danych firmy", {"OK"}, true},
        {5, "Edycja danych firmy", {"OK", "Anuluj", "   Więcej opcji"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        append("FIRMA", validCompany());
        HeadlessFrontEnd &fe = script(c.guarded ? "window \"" + c.title + "\"\nclose\n" : "");
        auto editor = EdycjaFirmy::otworz(c.title == "Edycja danych firmy" ? "" : c.title, c.mode);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->title(), c.title);
        EXPECT_FALSE(editor->nowaFirma());
        EXPECT_EQ(editor->nowyRok(), c.mode == -2);
        std::vector<std::string> captions;
        for (std::size_t i = 1; i < editor->Przycisk.size(); ++i)
            captions.push_back(editor->Przycisk[i]->caption());
        EXPECT_EQ(captions, c.buttons);
        if (c.guarded) {
            EXPECT_EQ(editor->Przycisk[1]->currentPos().x, 65);
            EXPECT_NE(run(*editor), "");
            const auto &lines = fe.transcript();
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines[lines.size() - 2], "POWIADOMIENIE: Należy zakończyć wprowadzanie danych firmy");
            EXPECT_EQ(editor->status(), 1);
        }
        editor->destroy();
        Gui::reset();
        std::filesystem::remove_all(root / "Dane" / "2024");
        useYear(2024);
    }
}

TEST_F(EdycjaFirmyFormTest, MoreOptionsOpensTheOptionsEditorBesideTheForm)
{
    script("");
    auto editor = EdycjaFirmy::otworz();
    ASSERT_NE(editor, nullptr);
    editor->Przycisk[3]->handleEvent(ev::kActivate, {}, {});
    bool optionsOpen = false;
    for (const auto &w : gui().windows())
        optionsOpen = optionsOpen || (dynamic_cast<OknoEdycjiOpcji *>(w.get()) && w->status() == 1);
    EXPECT_TRUE(optionsOpen);
    EXPECT_EQ(editor->status(), 1);
}

TEST_F(EdycjaFirmyFormTest, MonthPickersFollowTheirBoxes)
{
    script("");
    auto editor = EdycjaFirmy::otworz();
    ASSERT_NE(editor, nullptr);
    EdycjaFirmy &e = *editor;

    // Suspension: ticking marks July (the accounting month) to December.
    user(e.Pole[227], true);
    EXPECT_TRUE(e.Pole[228]->isVisible());
    EXPECT_EQ(mask(e, 228), "NNNNNNTTTTTT");
    user(e.Pole[227], false);
    EXPECT_FALSE(e.Pole[228]->isVisible());
    EXPECT_EQ(mask(e, 228), "NNNNNNTTTTTT");

    // Per-month VAT status: ticking copies the VAT status to every month;
    // changing the status afterwards changes July onwards only.
    user(e.Pole[224], true);
    EXPECT_EQ(mask(e, 225), "NNNNNNNNNNNN");
    EXPECT_TRUE(e.Pole[225]->isVisible());
    user(e.Pole[6], true);
    EXPECT_EQ(mask(e, 225), "NNNNNNTTTTTT");
    user(e.Pole[224], false);
    user(e.Pole[224], true);
    EXPECT_EQ(mask(e, 225), "TTTTTTTTTTTT");
    user(e.Pole[6], false);
    EXPECT_EQ(mask(e, 225), "TTTTTTNNNNNN");

    // Cash method: ticking marks every month; unticking leaves the picker
    // to the VAT rule.
    user(e.Pole[6], true);
    user(e.Pole[154], true);
    EXPECT_EQ(mask(e, 155), "TTTTTTTTTTTT");
}

} // namespace
} // namespace zv::test
