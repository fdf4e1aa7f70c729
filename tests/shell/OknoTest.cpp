// The main window: counting and closing open windows, switching to an open
// one, its menus and the wizard-style window bases.
#include "OknoFixture.h"

#include "platform/libs/core/Network.h"
#include "platform/runtime/macro/Macro.h"
#include "platform/ui/OknoModalne.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Plan.h"
#include "platform/ui/ProstaPrzegladarka.h"
#include "shell/OknoKreatora.h"

using namespace zv;
using namespace zv::oknotest;

namespace {

template <const char *Name>
class Named : public OknoNormalne {
public:
    Named() : OknoNormalne(nullptr, {}, {300, 200}, Name) {}
    std::string_view className() const override { return Name; }
};
constexpr char kNowosci[] = "NOWOSCI";
constexpr char kFaktury[] = "PLANFAKTUR";
constexpr char kPodobny[] = "KOPIABEZPIECZENSTWA";

class Informacja : public OknoKreatora {
public:
    bool init() override
    {
        OknoKreatora::init("Historia zmian", 7);
        return true;
    }
    void content() override { contentCalls++; }
    int contentCalls = 0;
};

class WlasnyPrzycisk : public OknoKreatoraModalne {
public:
    bool init() override
    {
        OknoKreatoraModalne::init("Pierwsze uruchomienie", 3, "");
        return true;
    }
    void content() override
    {
        oPrzyciskZamknij = make<PrzyciskZIkona>(drawingArea(), Point{390, 10}, Size{100, 25}, "Dalej", 5);
    }
};

int count(const Widget &w, std::string_view caption)
{
    int n = w.caption() == caption ? 1 : 0;
    for (const auto &c : w.children())
        n += count(*c, caption);
    return n;
}

class OknoTest : public OknoFixture {};

TEST_F(OknoTest, CountingLeavesOutTheStartUpInformationWindowsInMdi)
{
    opcje->set("interfejs", Value("TDI"));
    auto w = mainWindow();
    gui().open<Named<kNowosci>>();
    auto info = gui().open<Named<kPodobny>>();
    info->setTitle("Kopia bezpieczeństwa danych");
    EXPECT_EQ(w->IloscOkien(), 2) << "without MDI the base counts every other window";
    opcje->set("interfejs", Value("MDI"));
    EXPECT_EQ(w->IloscOkien(), 1) << "a window is told apart by its class, not by a title prefix";
    gui().open<Named<kFaktury>>();
    EXPECT_EQ(w->IloscOkien(), 2);
    w->ZamknijOkna();
    EXPECT_EQ(w->IloscOkien(), 0);
    EXPECT_EQ(w->status(), 1);
}

TEST_F(OknoTest, ClosingAndSwitchingByClass)
{
    auto w = mainWindow();
    auto a = gui().open<Named<kFaktury>>();
    auto b = gui().open<Named<kNowosci>>();
    EXPECT_FALSE(w->Przelacz("PLANFAKTUR"));
    EXPECT_TRUE(w->Przelacz("PLANFAKTUR", a.get())) << "a window does not find itself";
    EXPECT_TRUE(w->Przelacz("PLANFAKT")) << "class names compare exactly";
    EXPECT_TRUE(w->Przelacz("WPROWADZANIEDOKUMENTOWMAGAZYNU"));
    w->Zamknij({"PLANFAKTUR"});
    EXPECT_EQ(a->status(), 0);
    EXPECT_EQ(b->status(), 1);
    w->Zamknij({});
    EXPECT_EQ(b->status(), 1);
}

TEST_F(OknoTest, MenusFollowTheInterfaceAndTheNetworkEdition)
{
    opcje->set("interfejs", Value("MDI"));
    SIEC().wersjaSieciowa = true;
    auto w = mainWindow();
    ASSERT_NE(w->menuBar(), nullptr);
    ASSERT_NE(w->MenuOkno, nullptr);
    EXPECT_FALSE(w->MenuOkno->item(1)->enabled);
    WdgCustomMenu *pomoc = w->menuBar()->menu("Pomo~c");
    ASSERT_NE(pomoc, nullptr);
    int update = pomoc->itemNumber("Internetowa ~aktualizacja aplikacji");
    SIEC().wersjaSieciowa = false;
    ASSERT_GT(update, 0);
    EXPECT_FALSE(pomoc->item(update)->enabled);

    opcje->set("interfejs", Value("TDI"));
    auto tabbed = gui().open<Okno>(true);
    EXPECT_EQ(tabbed->MenuOkno, nullptr);
    EXPECT_EQ(tabbed->colorBG, -1);
    EXPECT_TRUE(tabbed->bitmapaTla.empty());
}

TEST_F(OknoTest, BackgroundRules)
{
    struct Case {
        const char *kolor;
        int trybMenu;
        bool dark;
        int colour;
        std::string bitmap;
    } cases[] = {
        {"255", 2, true, 255, ""},
        {"255", 1, true, (45 << 16) | (45 << 8) | 45, ""},
        {"", 2, false, -1, "#10"},
    };
    for (const Case &c : cases) {
        opcje->set("trybMenu", Value(c.trybMenu));
        opcje->set("darkMode", Value(c.dark));
        auto w = gui().open<Okno>(false, c.kolor);
        EXPECT_EQ(w->colorBG, c.colour) << c.kolor;
        EXPECT_EQ(w->bitmapaTla, c.bitmap) << c.kolor;
    }
}

TEST_F(OknoTest, WizardBasesBuildTheirFrameAroundTheContent)
{
    auto main = mainWindow();
    opcje->set("darkMode", Value(true));
    auto info = gui().open<Informacja>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->contentCalls, 1);
    EXPECT_EQ(info->status(), 1);
    EXPECT_EQ(count(*info, "Historia zmian"), 2) << "title and the header taken from it";
    EXPECT_EQ(count(*info, "Zamknij"), 1);
    EXPECT_EQ(info->kolorPanelu(), (45 << 16) | (45 << 8) | 45);
    EXPECT_EQ(info->minSize, info->currentSize());

    auto modal = gui().open<WlasnyPrzycisk>();
    EXPECT_EQ(count(*modal, "Zamknij"), 0) << "the subclass's own button replaces it";
    EXPECT_EQ(count(*modal, "Dalej"), 1);

    info->handleEvent(ev::kClose, {}, {});
    EXPECT_EQ(info->status(), 0);
}

TEST_F(OknoTest, PublicNamesReachTheMainWindow)
{
    registerShellPublicNames(publicNames());
    auto w = mainWindow();
    gui().open<Named<kFaktury>>();
    EXPECT_EQ(evalMacro(session(), "GOkno:IloscOkien()").asNumber().toInteger(), 1);
    std::string seen;
    publicNames().addFunction("ZAPISZ", [&](const Args &a) {
        seen = a[0].asText();
        return Value();
    });
    evalMacro(session(), "Okno():uruchomZPaskaNarzedzi('ZAPISZ(@apo@x@apo@)')");
    EXPECT_EQ(seen, "x");
}

TEST_F(OknoTest, SidePanelShowsAndHidesMovingTheDrawingArea)
{
    auto w = mainWindow();
    ASSERT_NE(w->oPanel, nullptr);
    EXPECT_FALSE(w->oPanel->isVisible());
    const int width = w->currentSize().width;
    w->ShowMenu();
    EXPECT_TRUE(w->oPanel->isVisible());
    EXPECT_TRUE(w->oSplitBar->isVisible());
    EXPECT_EQ(w->drawingArea()->currentPos().x, 300 + 8);
    EXPECT_EQ(w->drawingArea()->currentSize().width, width - 308 - w->nFrameSize);

    // The user narrowed the panel; hiding remembers its width.
    w->oPanel->setSize({150, w->oPanel->currentSize().height});
    w->HideMenu();
    EXPECT_FALSE(w->oPanel->isVisible());
    EXPECT_EQ(w->nSzerokoscPanelu, 150);
    EXPECT_EQ(w->drawingArea()->currentPos().x, 0);
    EXPECT_EQ(w->drawingArea()->currentSize().width, width - w->nFrameSize);

    w->ShowMenu();
    EXPECT_EQ(w->drawingArea()->currentPos().x, 158);
    // Shown again while visible: nothing moves.
    w->drawingArea()->setPos({5, 0});
    w->ShowMenu();
    EXPECT_EQ(w->drawingArea()->currentPos().x, 5);
}

TEST_F(OknoTest, AResizeKeepsTheToolbarAlongTheTopAndTheSidePanelBeside)
{
    auto w = mainWindow();
    w->zaladujPasekNarzedzi();
    ASSERT_NE(w->oToolbar, nullptr);
    const int bar = w->oToolbar->currentSize().height;
    ASSERT_GT(bar, 0);
    w->handleEvent(ev::kResize, EventParam(std::vector<std::int64_t>{1000, 700}), {});
    EXPECT_EQ(w->drawingArea()->currentPos().x, 0);
    EXPECT_EQ(w->drawingArea()->currentSize().height, 700 - bar);
    EXPECT_EQ(w->drawingArea()->currentSize().width, 1000 - w->nFrameSize);
    EXPECT_EQ(w->oToolbar->currentPos().y, 700 - bar);
    EXPECT_EQ(w->oToolbar->currentSize().height, bar);

    w->ShowMenu();
    w->handleEvent(ev::kResize, EventParam(std::vector<std::int64_t>{900, 600}), {});
    const int offset = w->oPanel->currentSize().width + 8;
    EXPECT_EQ(w->drawingArea()->currentPos().x, offset);
    EXPECT_EQ(w->drawingArea()->currentSize().width, 900 - offset - w->nFrameSize);
    EXPECT_EQ(w->oPanel->currentSize().height, 600 - bar);
}

TEST_F(OknoTest, TabbedInterfaceGivesTheFocusToTheFrontTabsList)
{
    auto w = mainWindow();
    auto hidden = gui().open<Named<kNowosci>>();
    hidden->hide(); // a minimised tab
    auto plain = gui().open<Named<kFaktury>>();

    opcje->set("interfejs", Value("MDI"));
    w->setInputFocus();
    EXPECT_EQ(gui().focus(), w.get()) << "outside the tabbed interface the frame keeps it";

    opcje->set("interfejs", Value("TDI"));
    w->setInputFocus();
    EXPECT_EQ(gui().focus(), plain.get());

    plain->destroy();
    class Lista : public Plan {
    public:
        bool init() override
        {
            Init(nullptr, {300, 200}, "Lista");
            Przegladarka = make<ProstaPrzegladarka>(drawingArea(), Point{5, 57}, Size{200, 100}, "");
            show();
            return true;
        }
    };
    auto withList = gui().open<Lista>();
    ASSERT_NE(withList, nullptr);
    w->setInputFocus();
    EXPECT_EQ(gui().focus(), withList->Przegladarka);
}

} // namespace
