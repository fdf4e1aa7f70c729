/*
 * Tests the partner list window and the owner entry point on PartnersFixture, which provides the
 * partner table, the company record `firma`, the GUI and a `recorder` of shown messages, answers
 * and print jobs. Each test adds partners with `dodajWspolnika`, opens `PlanWspolnikow::otworz` or
 * a `PlanWlasciciela` entry, then checks buttons, browser rows, opened `EdycjaWspolnikow` editors,
 * printed PDF text and the share-sum warning strip. Editors are found by scanning the GUI's live
 * windows, so tests close the editors they open before counting again. The share check's result is
 * static state on `PlanWspolnikow`, read both by the window and by direct calls to
 * `SprawdzSumeUdzialow`.
 */
#include "partners/PlanWspolnikow.h"
#include "PartnersFixture.h"
#include "partner_editor/EdycjaWspolnikow.h"

#include "platform/libs/payroll/PlanWspolczynnikowPlac.h"
#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/OknoModalne.h"
#include "platform/ui/ProstaPrzegladarka.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/RamkaPrzyciskow.h"
#include "platform/ui/WdgCustomMenu.h"
#include "platform/ui/WdgStaticScalable.h"
#include "platform/ui/WindowObject.h"

#include "support/PdfTools.h"

namespace zv::partnerstest {
namespace {

class PlanWspolnikowTest : public PartnersFixture {
protected:
    void SetUp() override
    {
        PartnersFixture::SetUp();
        // Runs after the fixture's own setup, before every test, so the class is initialised anew
        // against the records the fixture has just built.
        PlanWspolnikow::initClass();
    }
    // Collects the frame's button captions in `Przycisk` order. The tests press buttons by that
    // same index, so a missing button shifts the ones after it.
    std::vector<std::string> captions(PlanWspolnikow &plan)
    {
        std::vector<std::string> r;
        for (auto *b : plan.Ramka->Przycisk)
            r.push_back(b->caption());
        return r;
    }
    // The partner editors open, oldest first.
    static std::vector<EdycjaWspolnikow *> editors()
    {
        std::vector<EdycjaWspolnikow *> out;
        // Destroyed editors are skipped so that `closeEditors` takes effect in `editors().size()`
        // at once. The result is a separate vector, so destroying windows while walking it does
        // not disturb the iteration over `gui().windows()`.
        for (const auto &w : gui().windows())
            if (auto *e = dynamic_cast<EdycjaWspolnikow *>(w.get()); e && !e->isDestroyed())
                out.push_back(e);
        return out;
    }
    static void closeEditors()
    {
        for (EdycjaWspolnikow *e : editors())
            e->destroy();
    }
};

TEST_F(PlanWspolnikowTest, OwnerEntryByNumberOfRecords)
{
    // No owner yet: a new record, with the tab asked for in front.
    {
        // The `false` first argument yields an editor with `lAllowAdd` off. The second argument,
        // 3, picks the tab that opens in front. With no partner record, the editor edits record 0
        // without a browser, and no list opens.
        PlanWlasciciela entry(false, 3);
        auto *e = dynamic_cast<EdycjaWspolnikow *>(entry.oEdytor.get());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->title(), "Nowe dane właściciela");
        EXPECT_EQ(e->Rekord, 0);
        EXPECT_EQ(e->browser(), nullptr);
        EXPECT_FALSE(e->lAllowAdd);
        EXPECT_EQ(e->oGrupaZakladek->active(), 3);
        EXPECT_FALSE(entry.oLista);
        closeEditors();
    }
    // One record: that record, the editor's own default permission.
    dodajWspolnika({{"NAZWISKO", Value("Kowalski")}});
    {
        // With `std::nullopt`, `lAllowAdd` comes out true. The tab argument, 5, still picks the
        // active tab because a single record goes straight to its editor.
        PlanWlasciciela entry(std::nullopt, 5);
        auto *e = dynamic_cast<EdycjaWspolnikow *>(entry.oEdytor.get());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->title(), "Edycja danych właściciela");
        EXPECT_EQ(e->Rekord, 1);
        EXPECT_TRUE(e->lAllowAdd);
        EXPECT_EQ(e->oGrupaZakladek->active(), 5);
        // A second entry while the editor is open: refused, nothing more opens.
        PlanWlasciciela refused(std::nullopt, 3);
        EXPECT_FALSE(refused.oEdytor);
        EXPECT_EQ(editors().size(), 1u);
        EXPECT_EQ(e->oGrupaZakladek->active(), 5);
        closeEditors();
    }
    // Two records: the list; the tab number has no effect.
    dodajWspolnika({{"NAZWISKO", Value("Nowak")}});
    // With two records, only the list window opens, and no editor appears even though a tab number
    // was passed.
    PlanWlasciciela entry(std::nullopt, 3);
    EXPECT_TRUE(editors().empty());
    ASSERT_TRUE(entry.oLista);
    EXPECT_EQ(entry.oLista->title(), "Wspólnicy");
}

TEST_F(PlanWspolnikowTest, ListColumnsButtonsAndEditorCalls)
{
    dodajWspolnika(udzialy({50}));
    // Month-start shares of 50 for January to March and 60 from April, plus the March change text
    // "15=60". Together these describe a share that rises to 60 on 15 March, which row 2's share
    // column below puts into words.
    auto f = udzialy({50, 50, 50, 60, 60, 60, 60, 60, 60, 60, 60, 60}, {{3, "15=60"}});
    f["NAZWISKO"] = Value("Nowak");
    f["KOD_T_UB"] = Value("051000");
    dodajWspolnika(f);
    firma->set("ROK", Value(year)); // a company record with no other form: the book
    // The company record now has ROK set, so the window includes the "   Księguj ZUS" button.
    // Compare the test without the book, where that button is absent.
    auto plan = PlanWspolnikow::otworz();
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->currentSize(), (Size{795, 400}));
    EXPECT_EQ(captions(*plan),
              (std::vector<std::string>{"Nowy", "Edytuj", "Drukuj", "   Księguj ZUS", "Stawki", "Usuń"}));
    // The list runs parallel to the captions: "Stawki", the fifth button, has no shortcut (0).
    const std::vector<int> keys = {keys::kF2, keys::kF4, keys::kF5, keys::kF6, 0, keys::kF8};
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(plan->Ramka->Przycisk[i]->shortcut(), keys[i]) << i;
    EXPECT_EQ(
        plan->Przegladarka->headings(),
        (std::vector<std::string>{"Nazwisko", "Imię", "NIP", "PESEL", "Kod tytułu\rubezpieczeń", "Udział"}));
    ASSERT_EQ(plan->Przegladarka->rowCount(), 2);
    EXPECT_EQ(plan->Przegladarka->rowTexts(1)[5], "50%");
    EXPECT_EQ(plan->Przegladarka->rowTexts(2)[5], "50% od stycznia do 14 marca, 60% od 15 marca do grudnia");
    EXPECT_EQ(plan->Przegladarka->rowTexts(2)[4], "051000");

    // Row 2 is selected before Edytuj is pressed, so the editor opens on record 2 and shares the
    // window's work area and browser. Nowy, pressed next, opens record 0 in the same work area.
    plan->Przegladarka->idzDo(2);
    plan->Ramka->Przycisk[1]->press();
    ASSERT_EQ(editors().size(), 1u);
    EXPECT_EQ(editors()[0]->title(), "Edycja danych o wspólnikach");
    EXPECT_EQ(editors()[0]->Rekord, 2);
    EXPECT_EQ(editors()[0]->WorkSpace, plan->WorkSpace);
    EXPECT_EQ(editors()[0]->browser(), plan->Przegladarka);
    closeEditors();
    plan->Ramka->Przycisk[0]->press();
    ASSERT_EQ(editors().size(), 1u);
    EXPECT_EQ(editors()[0]->title(), "Nowy wspólnik");
    EXPECT_EQ(editors()[0]->Rekord, 0);
    EXPECT_EQ(editors()[0]->WorkSpace, plan->WorkSpace);
    closeEditors();

    // The rates window opens by itself.
    plan->Ramka->Przycisk[4]->press();
    // The window title carries the fixture's accounting year.
    EXPECT_TRUE(gui().findWindow("Stawki i współczynniki 2025"));
}

TEST_F(PlanWspolnikowTest, WithoutTheBookThereIsNoPostingButton)
{
    // ROK is not set here, so the posting button is missing and the buttons after it move down one
    // place. Drukuj is still the third button.
    auto plan = PlanWspolnikow::otworz();
    ASSERT_TRUE(plan);
    EXPECT_EQ(captions(*plan), (std::vector<std::string>{"Nowy", "Edytuj", "Drukuj", "Stawki", "Usuń"}));
    // The print menu still comes from the third button.
    plan->Drukuj();
    ASSERT_TRUE(plan->menuDruku());
    EXPECT_TRUE(plan->menuDruku()->isPoppedUp());
    ASSERT_EQ(plan->menuDruku()->items().size(), 2u);
    EXPECT_EQ(plan->menuDruku()->items()[0].caption, "Drukuj zestawienie");
    EXPECT_EQ(plan->menuDruku()->items()[1].caption, "Drukuj dane wspólnika");
    // The partner card of an empty list prints nothing and says nothing.
    plan->Drukuj(2);
    EXPECT_TRUE(recorder->shown.empty());
    // Edit and delete on an empty list do nothing.
    plan->usun();
    EXPECT_TRUE(recorder->shown.empty());
}

TEST_F(PlanWspolnikowTest, PartnerCardShowsThePerson)
{
    // A single partner holding 100% all year. The name and address use non-ASCII letters, so the
    // text extracted from the PDF also shows that those characters survive printing.
    std::map<std::string, Value> f = udzialy({100});
    f.insert({{"NAZWISKO", Value("Gęślak")},
              {"IMIE", Value("Źdźisława")},
              {"PESEL", Value("80010112345")},
              {"NIP", Value("5260001246")},
              {"ULICA", Value("Łąkowa")},
              {"NRDOMU", Value("7")},
              {"KOD", Value("00-950")},
              {"MIEJSCOWOS", Value("Łódź")},
              {"URZADSKARB", Value("Urząd Skarbowy Łódź-Śródmieście")},
              {"KOD_T_UB", Value("051000")}});
    dodajWspolnika(f);
    auto plan = PlanWspolnikow::otworz();
    ASSERT_TRUE(plan);
    plan->Drukuj(2);
    // On failure, the messages shown are printed to explain why no print job was made.
    ASSERT_EQ(recorder->printJobs.size(), 1u) << ::testing::PrintToString(recorder->shown);
    ASSERT_EQ(recorder->printJobs[0].files.size(), 1u);
    auto text = zv::testing::pdfText(recorder->printJobs[0].files[0].path);
    ASSERT_TRUE(text);
    for (const char *shown : {"Dane wspólnika Gęślak Źdźisława", "80010112345", "5260001246",
                              "Łąkowa 7, 00-950 Łódź", "Urząd Skarbowy Łódź-Śródmieście", "Zdrowotna"})
        EXPECT_NE(text->find(shown), std::string::npos) << shown << "\n" << *text;
}

TEST_F(PlanWspolnikowTest, WarningStripFollowsTheLastCheck)
{
    // A single partner at 50% makes every day's sum fail, so the window opens with the flag set.
    dodajWspolnika(udzialy({50}));
    auto plan = PlanWspolnikow::otworz();
    ASSERT_TRUE(plan);
    EXPECT_TRUE(PlanWspolnikow::lUdzialyWspolnikowNieSumujaSie);
    // The window opens with the strip, which its activations keep.
    WdgStaticScalable *strip = plan->aInfo.at(0);
    EXPECT_TRUE(strip->isVisible());
    // `Odleglosc` is the 30 pixels the strip takes at the bottom. The second focus event must not
    // add another 30.
    EXPECT_EQ(plan->Odleglosc, 30);
    gui().dispatch({ev::kSetFocus, {}, {}, plan->id()});
    gui().dispatch({ev::kSetFocus, {}, {}, plan->id()});
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(plan->Odleglosc, 30); // counted once
    const Size area = plan->drawingAreaCurrentSize();
    EXPECT_EQ(strip->currentPos().y, area.height - 30);
    // The strip is centred horizontally. For example, a drawing area 780 wide and a strip 200 wide
    // give x = 390 - 100 = 290.
    EXPECT_EQ(strip->currentPos().x, area.width / 2 - strip->currentSize().width / 2);
    // The list's top edge gives way to the strip.
    const Point listPos = plan->Przegladarka->currentPos();
    // The list would reach to 5 pixels above the bottom of the drawing area. With the strip shown,
    // it loses the strip's 30 pixels.
    const int fullHeight = area.height - listPos.y - 5;
    EXPECT_EQ(plan->Przegladarka->currentSize().height, fullHeight - 30);
    EXPECT_LE(listPos.y + plan->Przegladarka->currentSize().height, strip->currentPos().y);
    // The info button shows the first error.
    for (const auto &child : strip->children())
        if (auto *b = dynamic_cast<PrzyciskZIkona *>(child.get()))
            b->press();
    EXPECT_EQ(recorder->shown.back(), "Błąd udziałów w dniu 01.01.2025. Suma 50.00%");
    // The shares are corrected elsewhere and checked again.
    dodajWspolnika(udzialy({50}));
    PlanWspolnikow::SprawdzSumeUdzialow();
    gui().dispatch({ev::kSetFocus, {}, {}, plan->id()});
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(plan->Odleglosc, 0);
    EXPECT_EQ(plan->Przegladarka->currentSize().height, fullHeight);
}

TEST_F(PlanWspolnikowTest, DeleteAsksThenReloadsTheCompany)
{
    dodajWspolnika({{"NAZWISKO", Value("A")}});
    dodajWspolnika({{"NAZWISKO", Value("B")}});
    auto plan = PlanWspolnikow::otworz();
    ASSERT_TRUE(plan);
    plan->Przegladarka->idzDo(2);
    // The queued answer declines the deletion, so the company count stays at the fixture's 0 and
    // both rows remain. The table of the window's work area is left at record 1.
    recorder->answers = {false};
    plan->usun();
    EXPECT_EQ(recorder->shown.back(), PlanWspolnikow::kPytanieUsun);
    EXPECT_EQ(firma->IloscWspolnikow, 0); // not reloaded
    EXPECT_EQ(plan->Przegladarka->rowCount(), 2);
    EXPECT_EQ(tablePool().table(plan->WorkSpace)->recno(), 1u);
    // Row 2 is selected again because the declined attempt left the table at record 1. This time
    // the deletion goes through, and the company is reloaded with one partner.
    plan->Przegladarka->idzDo(2);
    plan->usun();
    EXPECT_EQ(firma->IloscWspolnikow, 1); // the company reloaded without the deleted partner
    EXPECT_EQ(plan->Przegladarka->rowCount(), 1);
    EXPECT_EQ(plan->Przegladarka->rowTexts(1)[0], "A");
}

TEST_F(PlanWspolnikowTest, DeletingAPartnerChecksTheSharesAgain)
{
    // Two partners at 100% sum to 200% on every day.
    dodajWspolnika(udzialy({100}));
    dodajWspolnika(udzialy({100}));
    auto plan = PlanWspolnikow::otworz();
    ASSERT_TRUE(plan);
    WdgStaticScalable *strip = plan->aInfo.at(0);
    gui().dispatch({ev::kSetFocus, {}, {}, plan->id()});
    EXPECT_TRUE(strip->isVisible()) << "200 %";
    plan->Przegladarka->idzDo(2);
    recorder->answers = {true};
    plan->usun();
    // `usun` repeats the share check itself and clears the flag. The strip only hides on the next
    // focus event.
    EXPECT_FALSE(PlanWspolnikow::lUdzialyWspolnikowNieSumujaSie);
    gui().dispatch({ev::kSetFocus, {}, {}, plan->id()});
    EXPECT_FALSE(strip->isVisible()) << "100 % once the second partner is gone";
}

TEST_F(PlanWspolnikowTest, PublicNames)
{
    // After registration, the classes are looked up by their upper-case names.
    registerPartnersPublicNames(publicNames());
    for (const char *name :
         {"PLANWSPOLNIKOW", "PLANWLASCICIELA", "OKNOOKRESOWZWOLNIENIAWSPOLNIKA", "PLANWSPOLCZYNNIKOWPLAC"})
        EXPECT_TRUE(publicNames().isClass(name)) << name;
    auto klasa = publicNames().classObject("PLANWSPOLNIKOW");
    // Sent by name, the check returns its errors as an Array. With no partners added, every one of
    // the year's 365 days fails.
    const Value errors = klasa->send("SprawdzSumeUdzialow");
    ASSERT_TRUE(errors.isArray());
    EXPECT_EQ(errors.asArray().size(), 365u);
    EXPECT_TRUE(klasa->get("lUdzialyWspolnikowNieSumujaSie").asLogical());
    // Arguments (nil, false) give an editor with `lAllowAdd` off, like `PlanWlasciciela(false,
    // …)`.
    publicNames().create("PLANWLASCICIELA", {Value(), Value(false)});
    ASSERT_EQ(editors().size(), 1u);
    EXPECT_FALSE(editors()[0]->lAllowAdd);
    closeEditors();

    // Fields and the health browser made by name in another library's window.
    auto host = std::make_shared<WindowObject>(gui().open<OknoModalne>(Size{400, 400}, "Obca"));
    ObjectRef field = publicNames().create("POLEROZLICZENIEPODATKUDOCHODOWEGO",
                                           {Value(host), Value(Array{10, 300}), Value(Array{200, 20})});
    ASSERT_TRUE(field);
    EXPECT_EQ(field->send("pobierzDana").asNumber(), Decimal(0));
    // The browser is given a shared array of rows. The check compares pointers, so the browser
    // keeps that same array rather than a copy.
    auto rows = std::make_shared<Array>(Array{Value(Array{"01", 0})});
    ObjectRef browser =
        publicNames().create("PRZEGLADARKAUSTAWIENUBEZPIECZENIAZDROWOTNEGOWSPOLNIKA",
                             {Value(host), Value(Array{0, 0}), Value(Array{300, 200}), Value(rows)});
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->get("aArray").asArrayRef(), rows);
}

} // namespace
} // namespace zv::partnerstest
