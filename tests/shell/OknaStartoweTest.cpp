// First start, change history, what's new and the two reminders.
#include "ShellFixture.h"

#include "platform/libs/settings/Opcje.h"
#include "platform/libs/settings/OstatniaKopia.h"

#include "platform/runtime/CodePage.h"
#include "platform/services/Ustawienia.h"
#include "platform/ui/PoleOpisu.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "shell/HistoriaZmian.h"
#include "shell/Nowosci.h"
#include "shell/PierwszyStart.h"
#include "shell/PowiadomienieOAktualizacjach.h"
#include "shell/PowiadomienieOArchiwum.h"

namespace zv::test {
namespace {

class OknaStartoweTest : public ShellTest {
protected:
    SettingsStore ustawienia() { return USTAWIENIA::ini("Ustawienia", true); }
    void ustaw(const char *section, const char *key, const std::string &value)
    {
        SettingsStore s = ustawienia();
        s.update(section, key, value);
        ASSERT_TRUE(s.save().isOk());
    }
};

TEST_F(OknaStartoweTest, FirstStartResults)
{
    struct Case {
        const char *step;
        int result;
        int exitCode; // -1: the program goes on
    };
    for (const Case &c : {Case{"press \"Nowa firma\"", 1, -1}, Case{"press \"   Mam archiwum\"", 2, -1},
                          Case{"press \"Zamknij\"", 3, 1}, Case{"close", 3, 1}}) {
        Gui::reset();
        resetQuitState();
        int ended = -1;
        setProcessEnd([&ended](int code) { ended = code; });
        HeadlessFrontEnd &run = script(std::string("window \"Pierwszy start\"\n") + c.step + "\n");
        auto dialog = gui().open<PierwszyStart>();
        ASSERT_NE(dialog, nullptr);
        int result = 0;
        try {
            result = dialog->showDialog();
        } catch (const ProcessEnded &end) {
            EXPECT_EQ(end.exitCode, c.exitCode) << c.step;
        }
        EXPECT_EQ(dialog->dialogResult, c.result) << c.step;
        EXPECT_EQ(ended, c.exitCode) << c.step;
        if (c.exitCode < 0) {
            EXPECT_EQ(result, c.result) << c.step;
        }
        EXPECT_TRUE(run.finish()) << run.finish().message();
    }
}

TEST_F(OknaStartoweTest, ChangeLogPartNewerThanTheLastSeenVersion)
{
    const std::string log =
        "Historia zmian\r\n--\r\n\r\nWersja 3.0\r\n- trzecia\r\n\r\n\r\n- dalej\r\n\r\n"
        "Wersja 2.0 \r\n- druga\r\nWersja  1.0\r\n- pierwsza\r\nWersja 1.0\r\n- stara\r\n\r\n";
    struct Case {
        const char *lastSeen;
        const char *shown;
    };
    for (const Case &c : {
             // Blank lines at both ends go; two between entries stay two.
             Case{"3.0", ""},
             // A header with a trailing blank, or two blanks, does not stop the reading.
             Case{"1.0", "Wersja 3.0\r\n- trzecia\r\n\r\n\r\n- dalej\r\n\r\nWersja 2.0 \r\n- druga\r\n"
                         "Wersja  1.0\r\n- pierwsza\r\n"},
             // An unknown or empty version shows the whole log.
             Case{"9.9", "Wersja 3.0\r\n- trzecia\r\n\r\n\r\n- dalej\r\n\r\nWersja 2.0 \r\n- druga\r\n"
                         "Wersja  1.0\r\n- pierwsza\r\nWersja 1.0\r\n- stara\r\n"},
         }) {
        EXPECT_EQ(HistoriaZmian::wybierzZmiany(log, c.lastSeen), c.shown) << c.lastSeen;
    }
    // Windows-1250 bytes read as Polish letters.
    EXPECT_EQ(HistoriaZmian::wybierzZmiany(
                  encode("a\r\nb\r\nPoprawka księgowania\r\n", CodePage::Cp1250).bytes, ""),
              "Poprawka księgowania\r\n");
}

TEST_F(OknaStartoweTest, ChangeHistoryAtStartOncePerVersion)
{
    script("");
    // No log: no window at start, a failure from the menu.
    EXPECT_EQ(gui().open<HistoriaZmian>(false), nullptr);
    EXPECT_EQ(gui().open<HistoriaZmian>(true), nullptr);
    writeFile(root / "Poprawki.text", "x\r\ny\r\nWersja 2026.1\r\n- nowe\r\nWersja 2025.9\r\n- stare\r\n");

    ustaw("Aktualizacja", "OstatniaWersja", "2025.9");
    auto first = gui().open<HistoriaZmian>(false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title(), "Historia zmian");
    EXPECT_EQ(first->tekst()->pobierzDana(), "Wersja 2026.1\r\n- nowe\r\n");
    EXPECT_EQ(ustawienia().get("Aktualizacja", "OstatniaWersja"), "2026.1");
    // The same version again: nothing at start; the menu shows the whole log.
    EXPECT_EQ(gui().open<HistoriaZmian>(false), nullptr);
    auto menu = gui().open<HistoriaZmian>(true);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->tekst()->pobierzDana(), "Wersja 2026.1\r\n- nowe\r\nWersja 2025.9\r\n- stare\r\n");

    // A log whose newest header is the version last seen: the no-changes text.
    ustaw("Aktualizacja", "OstatniaWersja", "2026.1");
    globals().set("oApp", std::make_shared<Aplikacja>("2026.2"));
    auto none = gui().open<HistoriaZmian>(false);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->tekst()->pobierzDana(), HistoriaZmian::kBrakZmian);
}

TEST_F(OknaStartoweTest, WhatsNewUntilSwitchedOff)
{
    auto opcje = globals().objectAs<Opcje>("Opcje");
    auto option = [&opcje] { return opcje->text("Nowosci"); };
    script("");
    EXPECT_TRUE(Nowosci::czyPokazac());
    opcje->setText("Nowosci", "cokolwiek");
    EXPECT_TRUE(Nowosci::czyPokazac());

    auto window = gui().open<Nowosci>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), "O nowościach");
    EXPECT_EQ(option(), ""); // cleared on opening
    window->pole()->ustawDana(true);
    window->zamknij();
    EXPECT_EQ(option(), "ksef-2.0");
    EXPECT_FALSE(Nowosci::czyPokazac());

    // Opened again and closed unticked: due at the next start.
    auto again = gui().open<Nowosci>();
    again->zamknij();
    EXPECT_TRUE(Nowosci::czyPokazac());
}

// The frame's close button and the title-bar close both record the check box.
TEST_F(OknaStartoweTest, WhatsNewRecordsTheBoxHoweverItIsClosed)
{
    auto opcje = globals().objectAs<Opcje>("Opcje");
    auto option = [&opcje] { return opcje->text("Nowosci"); };
    script("");
    for (const bool titleBar : {false, true}) {
        auto window = gui().open<Nowosci>();
        ASSERT_NE(window, nullptr);
        window->pole()->ustawDana(true);
        if (titleBar) {
            window->close();
        } else {
            PrzyciskZIkona *button = nullptr;
            for (const auto &c : window->drawingArea()->children())
                if (c->caption() == "Zamknij")
                    button = dynamic_cast<PrzyciskZIkona *>(c.get());
            ASSERT_NE(button, nullptr);
            button->activate({}, {}, *button);
        }
        EXPECT_EQ(option(), "ksef-2.0") << titleBar;
        EXPECT_NE(window->status(), 1) << titleBar;
    }
}

// The action buttons stay right-aligned left of the close button, 10 pixels
// apart, and the text follows the size, when opened and after a resize.
TEST_F(OknaStartoweTest, BackupReminderLayoutFollowsTheSize)
{
    script("");
    auto reminder = gui().open<PowiadomienieOArchiwum>();
    ASSERT_NE(reminder, nullptr);
    ASSERT_EQ(reminder->przyciski().size(), 2u);
    for (const Size size : {Size{}, Size{700, 400}}) {
        if (size.width) {
            reminder->drawingArea()->setSize(size);
            reminder->resize();
        }
        const Size area = reminder->drawingAreaCurrentSize();
        EXPECT_EQ(reminder->przyciski()[0]->currentPos().x, area.width - 370);
        EXPECT_EQ(reminder->przyciski()[1]->currentPos().x, area.width - 260);
        EXPECT_EQ(reminder->przyciskZamknij()->caption(), "Odłóż");
        EXPECT_EQ(reminder->przyciskZamknij()->currentPos().x, area.width - 110);
        EXPECT_EQ(reminder->tekst()->currentSize().width, area.width - 90);
        EXPECT_EQ(reminder->tekst()->currentSize().height, area.height - 95);
    }
}

TEST_F(OknaStartoweTest, BackupReminderDayCounts)
{
    script("");
    struct Case {
        std::string last;
        std::string interval;
        bool due;
        std::optional<long> days;
    };
    const std::vector<Case> cases = {
        {dzis.addDays(-10).format('.'), "30", false, 10},
        {dzis.addDays(-30).format('.'), "30", true, 30},
        {dzis.addDays(-30).format('.'), "abc", true, 30},
        {dzis.addDays(-29).format('.'), "0", false, 29},
        {dzis.addDays(-7).format('.'), "7", true, 7},
        {dzis.addDays(-1001).format('.'), "30", true, std::nullopt},
        {"", "", true, std::nullopt},
        {"nie data", "", true, std::nullopt},
    };
    for (const Case &c : cases) {
        ustaw("Archiwum", "Ostatnie", c.last);
        ustaw("Archiwum", "Interwał", c.interval);
        PowiadomienieOArchiwum probe;
        EXPECT_EQ(probe.potrzebneArchiwum(), c.due) << c.last << " / " << c.interval;
        EXPECT_EQ(probe.iloscDniOdArchiwum(), c.days) << c.last;
    }
    ustaw("Archiwum", "Ostatnie", dzis.addDays(-1001).format('.'));
    auto reminder = gui().open<PowiadomienieOArchiwum>();
    ASSERT_NE(reminder, nullptr);
    EXPECT_EQ(reminder->title(), "Kopia bezpieczeństwa");
    EXPECT_EQ(
        reminder->tekst()->pobierzDana().rfind("Kopia bezpieczeństwa danych nigdy nie została wykonana.", 0),
        0u);
    ustaw("Archiwum", "Ostatnie", dzis.addDays(-45).format('.'));
    auto second = gui().open<PowiadomienieOArchiwum>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->tekst()->pobierzDana().rfind(
                  "Kopia bezpieczeństwa danych została ostatnio wykonana 45 dni temu.", 0),
              0u);
    ustaw("Archiwum", "Ostatnie", dzis.addDays(-3).format('.'));
    EXPECT_EQ(gui().open<PowiadomienieOArchiwum>(), nullptr);
}

TEST_F(OknaStartoweTest, BackupMadeTodayStopsTheReminder)
{
    script("");
    ustaw("Archiwum", "Ostatnie", "");
    auto opcje = std::make_shared<Opcje>();
    globals().declare("Opcje", opcje);
    EXPECT_TRUE(PowiadomienieOArchiwum().potrzebneArchiwum());
    ASSERT_TRUE(zapiszDateOstatniejKopii(dzis.addDays(-5)).isOk());
    PowiadomienieOArchiwum probe;
    EXPECT_FALSE(probe.potrzebneArchiwum());
    EXPECT_EQ(probe.iloscDniOdArchiwum(), 5);
    EXPECT_EQ(opcje->date("ArchiwumOstatnie"), dzis.addDays(-5));
    EXPECT_EQ(gui().open<PowiadomienieOArchiwum>(), nullptr);
}

TEST_F(OknaStartoweTest, UpdateReminderCountsFromTheFirstStartOfAVersion)
{
    script("");
    // No keys: today is recorded and nothing opens.
    EXPECT_EQ(gui().open<PowiadomienieOAktualizacjach>(), nullptr);
    EXPECT_EQ(ustawienia().get("Aktualizacja", "Wersja"), "2026.1");
    EXPECT_EQ(ustawienia().get("Aktualizacja", "Data"), dzis.format('.'));

    ustaw("Aktualizacja", "Interwał", "7");
    ustawDzis(dzis.addDays(6));
    EXPECT_EQ(gui().open<PowiadomienieOAktualizacjach>(), nullptr);
    ustawDzis(dzis.addDays(1));
    auto reminder = gui().open<PowiadomienieOAktualizacjach>();
    ASSERT_NE(reminder, nullptr);
    EXPECT_EQ(reminder->title(), "Powiadomienie o aktualizacjach");
    EXPECT_EQ(reminder->iloscDniOdAktualizacji(), 7);
    EXPECT_EQ(
        reminder->tekst()->pobierzDana().rfind("Twój program został ostatnio uaktualniony 7 dni temu.", 0),
        0u);
    ASSERT_EQ(reminder->przyciski().size(), 3u);
    // From left to right: "Uaktualnij", "Ustawienia", "Odłóż", "Zamknij".
    EXPECT_LT(reminder->przyciski()[0]->currentPos().x, reminder->przyciski()[1]->currentPos().x);
    EXPECT_LT(reminder->przyciski()[2]->currentPos().x, reminder->przyciskZamknij()->currentPos().x);

    // A new version starts the count again, even while due.
    globals().set("oApp", std::make_shared<Aplikacja>("2026.2"));
    EXPECT_EQ(gui().open<PowiadomienieOAktualizacjach>(), nullptr);
    EXPECT_EQ(ustawienia().get("Aktualizacja", "Data"), dzis.format('.'));

    // Intervals: empty, 0 and no number mean 30.
    for (const char *text : {"", "0", "abc", " 30 "})
        EXPECT_EQ(interwalDni(text), 30) << text;
    EXPECT_EQ(interwalDni("-5"), -5);
}

TEST_F(OknaStartoweTest, StartupWindowsInOrder)
{
    HeadlessFrontEnd &run = script("");
    writeFile(root / "Poprawki.text", "x\r\ny\r\nWersja 2026.1\r\n- nowe\r\n");
    otworzOknaStartowe(false);
    std::vector<std::string> titles;
    for (const auto &w : gui().windows())
        if (w->status() == 1 && w != okno)
            titles.push_back(w->title());
    // The update reminder is not due on the first start of a version.
    EXPECT_EQ(titles, (std::vector<std::string>{"Historia zmian", "Kopia bezpieczeństwa", "O nowościach"}));
    Gui::reset();
    script("");
    otworzOknaStartowe(true);
    titles.clear();
    for (const auto &w : gui().windows())
        if (w->status() == 1 && w != okno)
            titles.push_back(w->title());
    EXPECT_EQ(titles, (std::vector<std::string>{"O nowościach"}));
    (void)run;
}

} // namespace
} // namespace zv::test
