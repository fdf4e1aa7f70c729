// The toolbar: which configured functions become buttons, where separators
// stand, what a press runs, and the texts of the status indicators.
#include "OknoFixture.h"

#include "platform/ui/Messages.h"
#include "shell/PasekNarzedzi.h"

using namespace zv;
using namespace zv::oknotest;

namespace {

class PasekNarzedziTest : public OknoFixture {
protected:
    void SetUp() override
    {
        OknoFixture::SetUp();
        publicNames().addFunction("ZAPISZ", [this](const Args &a) {
            runs.push_back(a.empty() ? std::string("()") : a[0].asText());
            return Value(true);
        });
        publicNames().addFunction("BLAD", [](const Args &) -> Value { throw RuntimeError("nie działa"); });
        catalogue({{"Faktury", "ZAPISZ('faktury')", "11", ""},
                   {"Kasa", "ZAPISZ('kasa')", "12", ".T."},
                   {"Ukryta", "ZAPISZ('ukryta')", "13", ".F."},
                   {"Zero", "ZAPISZ('zero')", "14", "0"},
                   {"Psuje", "ZAPISZ('psuje')", "15", "NIEMATAKIEJ()"},
                   {"Zepsuta", "BLAD()", "16", ""}});
    }
    std::vector<std::string> runs;
};

TEST_F(PasekNarzedziTest, LeftGroupFollowsTheStoreAndTheSeparatorRule)
{
    struct Case {
        const char *name;
        std::vector<std::string> store;
        std::vector<std::string> shown;
    } cases[] = {
        {"empty store", {}, {"Dodaj nową funkcję"}},
        {"separators collapse",
         {"Separator", "Faktury", "Separator", "Separator", "Kasa", "Separator"},
         {"Faktury", "|", "Kasa", "|", "Dodaj nową funkcję"}},
        {"unknown, false, zero and failing conditions count as absent",
         {"Nieznana", "Ukryta", "Separator", "Zero", "Psuje", "Faktury"},
         {"Faktury", "|", "Dodaj nową funkcję"}},
        {"only skipped entries: no separator", {"Ukryta", "Separator", "Nieznana"}, {"Dodaj nową funkcję"}},
        {"the list ends at the first empty slot",
         {"Faktury", "", "Kasa"},
         {"Faktury", "|", "Dodaj nową funkcję"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store(c.store);
        auto w = mainWindow();
        w->zaladujPasekNarzedzi();
        EXPECT_EQ(w->lewaGrupa(), c.shown);
        w->Destroy();
    }
    EXPECT_TRUE(errors.empty()) << "a failing condition reports nothing";
}

TEST_F(PasekNarzedziTest, SlotsBeyondTheConfiguredCountAreNotRead)
{
    opcje->set("maxIloscIkonPaskaNarzedzi", Value(1));
    store({"Faktury", "Kasa"});
    auto w = mainWindow();
    w->zaladujPasekNarzedzi();
    EXPECT_EQ(w->lewaGrupa(), (std::vector<std::string>{"Faktury", "|", "Dodaj nową funkcję"}));
}

TEST_F(PasekNarzedziTest, AFailingMacroIsReportedAndLaterButtonsStillWork)
{
    store({"Zepsuta", "Faktury"});
    auto w = mainWindow();
    w->zaladujPasekNarzedzi();
    std::vector<WdgToolbarPushButton *> buttons;
    for (const auto &child : w->oToolbar->children())
        if (auto *b = dynamic_cast<WdgToolbarPushButton *>(child.get());
            b && (b->helpLink == "Zepsuta" || b->helpLink == "Faktury"))
            buttons.push_back(b);
    ASSERT_EQ(buttons.size(), 2u);
    buttons[0]->press();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("nie działa"), std::string::npos);
    EXPECT_NE(errors[0].find("BLAD()"), std::string::npos) << "the error names the macro text";
    EXPECT_FALSE(paskiemZajety());
    buttons[1]->press();
    buttons[1]->press();
    EXPECT_EQ(runs, (std::vector<std::string>{"faktury", "faktury"}));
}

TEST_F(PasekNarzedziTest, ApostrophesTravelEncodedAndASecondClickWhileBusyIsIgnored)
{
    Okno::uruchomZPaskaNarzedzi(zakodujApostrofy("ZAPISZ(\"Jan's x\")"));
    Okno::uruchomZPaskaNarzedzi("  ZAPISZ(@apo@a@apo@)  ");
    EXPECT_EQ(runs, (std::vector<std::string>{"Jan's x", "a"}));

    // A function that runs the toolbar again while it runs (as one whose
    // window runs its own event loop lets clicks through).
    publicNames().addFunction("ZNOWU", [this](const Args &) {
        EXPECT_TRUE(paskiemZajety());
        Okno::uruchomZPaskaNarzedzi("ZAPISZ('w środku')");
        return Value();
    });
    Okno::uruchomZPaskaNarzedzi("ZNOWU(), ZAPISZ('po')");
    EXPECT_EQ(runs.back(), "po");
    EXPECT_EQ(runs.size(), 3u);

    Okno::uruchomZPaskaNarzedzi("ZAPISZ(");
    EXPECT_EQ(errors.size(), 1u) << "a syntax error is reported too";
    EXPECT_FALSE(paskiemZajety());
}

TEST(PasekNarzedziTexts, PeriodAndNotesPreview)
{
    Value months(Array{"Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec", "Lipiec", "Sierpień",
                       "Wrzesień", "Październik", "Listopad", "Grudzień"});
    EXPECT_EQ(tekstOkresu(months, 10, 2024), "Paź '24");
    EXPECT_EQ(tekstOkresu(months, 6, 2025), "Cze '25");
    EXPECT_EQ(tekstOkresu(months, 1, 2025), "Sty '25");

    struct Case {
        std::optional<std::string> notes;
        std::string shown;
    } cases[] = {
        {std::nullopt, "Brak"},
        {"", "Brak"},
        {" \r\n  \r\n", "Brak"},
        {"123456789012345", "123456789012345"},
        {"1234567890123456", "123456789012345..."},
        {"Zażółć gęślą jaźń!", "Zażółć gęślą ja..."},
        {"ab\r\ncd", "ab\r\ncd"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(podgladNotatek(c.notes), c.shown) << c.notes.value_or("(none)");
}

TEST_F(PasekNarzedziTest, IndicatorsAndTitleFollowTheContext)
{
    store({});
    std::ofstream(dir / "dane/Notatki.txt") << "Zadzwonić do US w sprawie VAT";
    auto w = mainWindow();
    w->Aktualizuj();
    EXPECT_EQ(w->title(), "Vintrel  dla firmy Firma Testowa");
    auto caption = [&](std::string_view text) {
        for (const auto &child : w->oToolbar->children())
            if (child->caption() == text)
                return true;
        return false;
    };
    EXPECT_TRUE(caption("Paź '24"));
    EXPECT_TRUE(caption("Zadzwonić do US..."));

    int layouts = w->ileUkladowPaska();
    w->Aktualizuj();
    EXPECT_EQ(w->ileUkladowPaska(), layouts) << "an unchanged context lays nothing out again";
    globals().set("MiesiacKsiegowy", 6);
    globals().set("RokKsiegowy", 2025);
    w->Aktualizuj();
    EXPECT_EQ(w->ileUkladowPaska(), layouts + 1);
    EXPECT_TRUE(caption("Cze '25"));
}

TEST_F(PasekNarzedziTest, InclusionToggleShowsTheNoticeOnceAndFlipsTheOption)
{
    store({});
    auto w = mainWindow();
    w->zaladujPasekNarzedzi();
    auto visible = [&](std::string_view caption) {
        for (const auto &child : w->oToolbar->children())
            if (child->caption() == caption)
                return child->isVisible();
        return false;
    };
    EXPECT_FALSE(visible("!"));
    w->zmienUwzglednienieDokumentow();
    EXPECT_TRUE(visible("!"));
    EXPECT_TRUE(visible("+"));
    EXPECT_EQ(opcje->get("uwzgledniajNiezaksiegowaneDokumenty").asLogical(), true);
    w->zmienUwzglednienieDokumentow();
    EXPECT_FALSE(visible("!"));
    EXPECT_EQ(opcje->get("uwzgledniajNiezaksiegowaneDokumenty").asLogical(), false);
    w->zmienUwzglednienieDokumentow();
    ASSERT_EQ(recorder->shown.size(), 1u);
    EXPECT_EQ(recorder->shown[0].substr(0, 10), "Uwaga!\r\n\r\n");
    EXPECT_NE(recorder->shown[0].find("**automatycznie wyłączone**"), std::string::npos);
}

} // namespace
