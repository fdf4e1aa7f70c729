#include "QtTestSupport.h"

#include "platform/ui/Messages.h"
#include "platform/ui/qt/IconSet.h"
#include "platform/ui/qt/WindowPlacement.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <thread>

namespace zv::testing {
namespace {

QAbstractButton *buttonOf(QWidget &box, const QString &caption)
{
    for (QAbstractButton *b : box.findChildren<QAbstractButton *>()) {
        if (b->text() == caption)
            return b;
    }
    return nullptr;
}

// Clicks `caption` in the next box, ticking its check box first when asked.
void answerNextBox(const QString &caption, bool tick = false, QString *seenText = nullptr,
                   QString *seenTitle = nullptr)
{
    whenModalShows([=](QWidget &box) {
        if (seenText) {
            if (auto *m = qobject_cast<QMessageBox *>(&box))
                *seenText = m->text();
        }
        if (seenTitle)
            *seenTitle = box.windowTitle();
        if (tick) {
            if (auto *m = qobject_cast<QMessageBox *>(&box); m && m->checkBox())
                m->checkBox()->setChecked(true);
        }
        if (QAbstractButton *b = buttonOf(box, caption))
            b->click();
    });
}

TEST_F(QtTest, QuestionsAndNoticesAreDialogsWithThePolishButtons)
{
    QString text;
    QString title;
    answerNextBox("Tak", false, &text, &title);
    EXPECT_TRUE(PYTANIE("Czy zapisać zmiany?\r\nDane <firmy> zostaną zmienione."));
    EXPECT_EQ(text, "Czy zapisać zmiany?\nDane <firmy> zostaną zmienione.");
    EXPECT_EQ(title, "Pytanie");

    answerNextBox("Nie");
    EXPECT_FALSE(PYTANIE("Czy usunąć?"));

    answerNextBox("OK", false, &text, &title);
    NIEPOWODZENIE("Nie można otworzyć pliku.");
    EXPECT_EQ(title, "Niepowodzenie");

    answerNextBox("Mam archiwum", false, nullptr, &title);
    EXPECT_EQ(
        PYTANIECUSTOMOWE("Co dalej?", "Pierwsze uruchomienie", {"Nowa firma", "Mam archiwum", "Zamknij"}), 2);
    EXPECT_EQ(title, "Pierwsze uruchomienie");
}

// A box with a short text is as wide as its title bar needs to show the
// whole title, by the rule every window of its own keeps.
TEST_F(QtTest, AMessageBoxIsWideEnoughForItsTitle)
{
    struct Case {
        const char *title;
        std::function<void()> ask;
        const char *button;
    };
    const Case cases[] = {
        {"Zmiana okresu księgowego",
         [] {
             PYTANIECUSTOMOWE("Rok?", "Zmiana okresu księgowego", {"2025", "2026"});
         },
         "2026"},
        {"Powiadomienie", [] { POWIADOMIENIE("OK."); }, "OK"},
        {"Pytanie", [] { PYTANIE("Tak?"); }, "Nie"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        int width = 0;
        QString title;
        whenModalShows([&](QWidget &box) {
            width = box.width();
            title = box.windowTitle();
            if (c.title == std::string("Zmiana okresu księgowego")) {
                QDir(ZV_BINARY_DIR).mkpath("windows");
                EXPECT_TRUE(
                    box.grab().save(QDir(ZV_BINARY_DIR).filePath("windows/message-box-title.png"), "PNG"));
            }
            buttonOf(box, c.button)->click();
        });
        c.ask();
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_GE(width, qt::titleBarWidth(QString::fromUtf8(c.title)));
    }
}

TEST_F(QtTest, ACustomQuestionClosedWithoutAChoiceAnswersNothing)
{
    struct Case {
        const char *how;
        std::function<void(QWidget &)> close;
    };
    const Case cases[] = {
        {"Esc", [](QWidget &box) { QTest::keyClick(&box, Qt::Key_Escape); }},
        {"close box", [](QWidget &box) { box.close(); }},
    };
    for (const Case &c : cases) {
        bool stillOpen = false;
        whenModalShows([&](QWidget &box) {
            c.close(box);
            stillOpen = box.isVisible();
            // A box that stays open would hang the test: choose to end it.
            if (stillOpen)
                buttonOf(box, "Styczeń")->click();
        });
        EXPECT_EQ(PYTANIECUSTOMOWE("Wybierz miesiąc", "Zmiana okresu księgowego", {"Styczeń", "Luty"}), 0)
            << c.how;
        EXPECT_FALSE(stillOpen) << c.how;
    }
}

// A question that the user's typing asks opens while the user types on: the
// Tab typed to leave the field does not move the focus inside the box, a
// later Tab does; a box opened from a button takes its first Tab.
TEST_F(QtTest, TheTabTypedOnFromAFieldStaysOutOfTheQuestion)
{
    struct Case {
        bool fromField;
        int tabs;
        const char *focused; // the button with the focus after the Tabs
    };
    const Case cases[] = {{true, 1, "Tak"}, {true, 2, "Nie"}, {false, 1, "Nie"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.fromField) + " " + std::to_string(c.tabs));
        auto form = gui().open<FormWindow>();
        form->show();
        settle();
        QString focused;
        whenModalShows([&](QWidget &box) {
            for (int i = 0; i < c.tabs; ++i)
                QTest::keyClick(box.focusWidget(), Qt::Key_Tab);
            if (auto *button = qobject_cast<QAbstractButton *>(box.focusWidget()))
                focused = button->text();
            buttonOf(box, "Nie")->click();
        });
        auto ask = [] { (void)PYTANIE("Czy chcesz wprowadzić datę urodzenia na podstawie numeru PESEL?"); };
        if (c.fromField) {
            form->text->bZmiana = [&] {
                if (form->text->pobierzDana().size() == 3)
                    ask();
            };
            QWidget *edit = qt->peer(*form->text);
            edit->activateWindow();
            edit->setFocus();
            QTest::keyClicks(edit, "800");
        } else {
            qt->peer(*form->plain)->setFocus();
            ask();
        }
        settle();
        EXPECT_EQ(focused.toStdString(), c.focused);
        form->destroy();
    }
}

TEST_F(QtTest, ASwitchedOffQuestionIsNotAskedAgain)
{
    int shown = 0;
    whenModalShows([&](QWidget &box) {
        ++shown;
        auto *m = qobject_cast<QMessageBox *>(&box);
        ASSERT_NE(m, nullptr);
        ASSERT_NE(m->checkBox(), nullptr);
        EXPECT_EQ(m->checkBox()->text(), "Nie pytaj więcej");
        m->checkBox()->setChecked(true);
        buttonOf(box, "Nie")->click();
    });
    EXPECT_FALSE(PYTANIEZMOZLIWOSCIAUKRYCIA("Czy zmienić skalowanie?"));
    EXPECT_EQ(shown, 1);
    // Answered as the user last did, without a box.
    EXPECT_FALSE(PYTANIEZMOZLIWOSCIAUKRYCIA("Czy zmienić skalowanie?"));
    EXPECT_EQ(shown, 1);

    answerNextBox("OK", /*tick=*/true);
    POWIADOMIENIEZMOZLIWOSCIAUKRYCIA("Nowości w programie.");
    QElapsedTimer clock;
    clock.start();
    POWIADOMIENIEZMOZLIWOSCIAUKRYCIA("Nowości w programie.");
    EXPECT_LT(clock.elapsed(), 1000) << "the switched-off notice must not wait for the user";
}

TEST_F(QtTest, TimedBoxesCloseByThemselves)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(PYTANIENACZAS("Dane firmy zostały już otwarte. Otworzyć mimo to?", 1))
        << "no answer means no";
    POWIADOMIENIENACZAS("Zmieniono nazwę pliku wykonywalnego.", 1);
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_LT(clock.elapsed(), 10000);

    answerNextBox("Tak");
    EXPECT_TRUE(PYTANIENACZAS("Otworzyć?", 30)) << "answered before the time ran out";
}

TEST_F(QtTest, EventLoopsNestOnQtsLoop)
{
    auto outer = gui().open<FormWindow>();
    outer->show();
    std::vector<std::string> seen;
    outer->button->activate = [&](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        auto inner = gui().open<FormWindow>();
        inner->setTitle("Wewnętrzne");
        inner->show();
        inner->plain->activate = [&seen, raw = inner.get()](const EventParam &, const EventParam &,
                                                            PrzyciskZIkona &) {
            seen.push_back("inner closes");
            raw->destroy();
        };
        // The user presses the inner window's button while its loop runs.
        QTimer::singleShot(
            50, [this, raw = inner.get()] { static_cast<QPushButton *>(qt->peer(*raw->plain))->click(); });
        EVENTLOOP(*inner);
        seen.push_back("inner loop ended");
        EXPECT_EQ(gui().loopDepth(), 1);
        // Back in the outer loop, the user closes the outer window.
        QTimer::singleShot(
            0, [this, raw = outer.get()] { static_cast<QPushButton *>(qt->peer(*raw->plain))->click(); });
    };
    outer->plain->activate = [&](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        seen.push_back("outer closes");
        outer->destroy();
    };
    QTimer::singleShot(0, [&] { static_cast<QPushButton *>(qt->peer(*outer->button))->click(); });
    EVENTLOOP(*outer);
    EXPECT_EQ(seen, (std::vector<std::string>{"inner closes", "inner loop ended", "outer closes"}));
}

TEST_F(QtTest, AnotherThreadsPostWakesTheLoop)
{
    auto form = gui().open<FormWindow>();
    form->show();
    bool ranOnGuiThread = false;
    std::thread::id guiThread = std::this_thread::get_id();
    EventQueue::PosterToken token(gui().queue());
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EventBlock block = [&](const EventParam &) {
            ranOnGuiThread = std::this_thread::get_id() == guiThread;
            form->destroy();
        };
        // The button's action runs the posted block; the loop is asleep in Qt.
        form->button->activate = nullptr;
        gui().post(ev::kActivate, EventParam(block), {}, form->plain->id());
        token.release();
    });
    form->plain->activate = [](const EventParam &mp1, const EventParam &, PrzyciskZIkona &) {
        if (const EventBlock *b = mp1.block())
            (*b)({});
    };
    QElapsedTimer clock;
    clock.start();
    EVENTLOOP(*form);
    worker.join();
    EXPECT_TRUE(ranOnGuiThread);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(QtTest, AWaitWithNothingThatCouldComeIsAnError)
{
    auto form = gui().open<FormWindow>();
    // Opened but never shown: the user cannot act in it.
    EXPECT_THROW(EVENTLOOP(*form), std::logic_error);
}

TEST(QtIcons, EveryUsedNumberHasAPictureInBothSizes)
{
    qt::IconSet icons;
    QImage fallbackSmall = qt::IconSet::fallback(qt::IconSize::Small).toImage();
    for (int number : qt::IconSet::mappedNumbers()) {
        EXPECT_TRUE(icons.hasOwnPicture(number))
            << number << ": " << qt::IconSet::themeFile(number).toStdString();
        QPixmap small = icons.picture(number, qt::IconSize::Small);
        QPixmap large = icons.picture(number, qt::IconSize::Large);
        EXPECT_EQ(small.size(), QSize(16, 16)) << number;
        EXPECT_EQ(large.size(), QSize(32, 32)) << number;
        EXPECT_NE(small.toImage(), fallbackSmall) << number;
    }
    for (int used : {1, 4, 6, 8, 9, 12, 24, 34, 153})
        EXPECT_TRUE(icons.hasOwnPicture(used)) << used;
    // Any other number, or a theme that is not there: the fallback.
    EXPECT_FALSE(icons.hasOwnPicture(9999));
    EXPECT_EQ(icons.picture(9999, qt::IconSize::Small).toImage(), fallbackSmall);
    qt::IconSet nowhere(QString("/nonexistent"));
    EXPECT_EQ(nowhere.picture(9, qt::IconSize::Small).toImage(), fallbackSmall);
    EXPECT_EQ(nowhere.picture(9, qt::IconSize::Large).size(), QSize(32, 32));
}

} // namespace
} // namespace zv::testing
