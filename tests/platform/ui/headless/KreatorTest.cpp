// A step wizard driven by the scripted user through its steps and back.
#include "platform/ui/Kreator.h"
#include "platform/ui/Gui.h"
#include "platform/ui/OknoPostepu.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"

#include <gtest/gtest.h>

using namespace zv;

namespace {

// Two steps, as a year wizard has them: pick a year, then confirm.
class YearWizard : public Kreator {
public:
    std::vector<std::string> created;

    void start()
    {
        Init("Kreator tworzenia nowego roku", {545, 430}, 153, "Nowy rok...");
        chooseYear();
        stopka();
        EVENTLOOP(*this);
    }

    void chooseYear()
    {
        oKrok.ustawID("WybierzRok");
        oKrok.ustawObecny([this] { chooseYear(); });
        oKrok.dodajLinie("Wybierz rok, który chcesz utworzyć, a następnie naciśnij przycisk Dalej.");
        auto *years = make<PoleZwijane>(drawingArea(), Point{10, 130}, Size{520, 200});
        for (int y = 2023; y <= 2026; ++y)
            years->addItem(std::to_string(y));
        years->ustawZawartosc("2025");
        oKrok.dodajElement(years);
        oKrok.dodajPole(years);
        oKrok.utworz();
        oKrok.ustawDalej([this] { finishStep(); });
    }

    void finishStep()
    {
        std::string year = dozor("WybierzRok").asText();
        oKrok.ustawID("Koniec");
        oKrok.ustawObecny([this] { finishStep(); });
        oKrok.dodajLinie("Kreator zakończył zbieranie danych i jest gotowy do utworzenia nowego roku " +
                         year);
        oKrok.utworz();
        oKrok.ustawDalej([this, year] {
            destroy();
            created.push_back(year);
        });
    }
};

class KreatorTest : public ::testing::Test {
protected:
    void SetUp() override { Gui::reset(); }
    void TearDown() override { Gui::reset(); }
    HeadlessFrontEnd &install(std::string_view script)
    {
        auto fe = HeadlessFrontEnd::fromScriptText(script);
        EXPECT_TRUE(fe) << fe.status().message();
        HeadlessFrontEnd *raw = fe->get();
        gui().setFrontEnd(std::move(*fe));
        return *raw;
    }
};

TEST_F(KreatorTest, StepsForwardBackAndToTheEnd)
{
    HeadlessFrontEnd &run = install(R"(window "Kreator tworzenia nowego roku"
press "Dalej"
press "Wstecz"
pick 1 "2026"
press "Dalej"
press "Dalej"
)");
    auto wizard = gui().open<YearWizard>();
    wizard->start();
    EXPECT_EQ(wizard->created, (std::vector<std::string>{"2026"}));
    EXPECT_TRUE(run.finish()) << run.finish().message();
    EXPECT_EQ(run.transcript(), (std::vector<std::string>{"OKNO: Kreator tworzenia nowego roku"}));

    Gui::reset();
    HeadlessFrontEnd &typo = install("window \"Kreator tworzenia nowego roku\"\npick 1 \"2062\"\n");
    auto second = gui().open<YearWizard>();
    EXPECT_THROW(second->start(), ScriptError);
    EXPECT_EQ(
        typo.failure(),
        "script line 2: the drop-down has no item \"2062\" in window \"Kreator tworzenia nowego roku\"");
}

TEST_F(KreatorTest, TheChosenValueIsKeptForTheNextStep)
{
    auto wizard = gui().open<YearWizard>();
    wizard->Init("Kreator", {545, 430}, 153, "Nowy rok...");
    wizard->chooseYear();
    wizard->stopka();
    // In a wizard, field 1 is the shown step's field.
    EXPECT_NE(dynamic_cast<PoleZwijane *>(wizard->fieldByNumber(1)), nullptr);
    EXPECT_EQ(wizard->dozor("WybierzRok").asText(), "2025");
    EXPECT_EQ(wizard->currentStep(), "WybierzRok");
    wizard->dalej();
    EXPECT_EQ(wizard->currentStep(), "Koniec");
    // The first step's drop-down is gone; its value stays.
    EXPECT_EQ(wizard->dozor("WybierzRok").asText(), "2025");
    EXPECT_TRUE(wizard->dozor("Nieznany").isNil());
    wizard->wstecz();
    EXPECT_EQ(wizard->currentStep(), "WybierzRok");
    // Cancel closes the wizard without the creation.
    wizard->destroy();
    EXPECT_TRUE(wizard->created.empty());
}

TEST_F(KreatorTest, ProgressWindowStopsTheWorkThroughItsSignal)
{
    std::atomic<bool> stop{false};
    auto progress = gui().open<OknoPostepu>(100, "Naprawa bazy danych", 12, "Sprawdzanie", &stop);
    PrzyciskZIkona *button = nullptr;
    for (const auto &child : progress->drawingArea()->children()) {
        if (auto *b = dynamic_cast<PrzyciskZIkona *>(child.get()))
            button = b;
    }
    ASSERT_NE(button, nullptr);
    auto other = gui().open<Window>(Size{10, 10}, "Inne");
    other->show();
    gui().post(ev::kClose, {}, {}, other->id());
    int steps = 0;
    while (!stop && steps < 100) {
        progress->zrob();
        if (++steps == 3)
            gui().post(ev::kActivate, {}, {}, button->id());
    }
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(progress->done(), 4);
    // The other window's event waited for the loop after the work.
    EXPECT_EQ(other->status(), 1);
    STABLEEVENTS();
    EXPECT_EQ(other->status(), 0);
    progress->UstawOpis("Koniec");
    EXPECT_EQ(progress->description(), "Koniec");
    progress->destroy();
}

} // namespace
