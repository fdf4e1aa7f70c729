#include "QtTestSupport.h"

#include "platform/libs/core/fields/PoleNipu.h"
#include "platform/libs/core/fields/PoleWybiorcze.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/PoleOpisu.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/PrzyciskMiesiecy.h"
#include "platform/ui/RamkaPrzyciskow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

namespace zv::testing {
namespace {

// A form of 400 x 300 with the choosing, number, date and grouping kinds.
class ChoiceWindow final : public Window {
public:
    ChoiceWindow() : Window(Size{400, 300}, "Wybór") {}

    bool init() override
    {
        Widget *area = drawingArea();
        dropDown = make<PoleZwijane>(area, Point{10, 270}, Size{150, 20});
        dropDown->addItem("Gotówka");
        dropDown->addItem("Przelew");
        dropDown->addItem("Karta");
        number = make<PoleLiczby>(area, Point{10, 240}, Size{100, 20});
        number->Ustaw(6, 2, false);
        money = make<PoleZlotowki>(area, Point{120, 240}, Size{100, 20});
        date = make<PoleDaty>(area, Point{230, 240}, Size{100, 20});
        description = make<PoleOpisu>(area, Point{10, 170}, Size{200, 60}, true);
        readOnly = make<PoleOpisu>(area, Point{220, 170}, Size{170, 60});
        months = make<PrzyciskMiesiecy>(area, Point{10, 140}, Size{240, 20});
        panel = make<Panel>(area, Point{10, 50}, Size{150, 80});
        deep = make<Napis>(panel, Point{5, 150}, "Głęboko", Size{60, 20});
        group = make<RamkaGrupujaca>(area, Point{170, 50}, Size{220, 80}, "Płatność");
        inGroup = make<Napis>(group, Point{10, 10}, "W ramce", Size{60, 20});
        buttons = make<RamkaPrzyciskow>(area);
        return true;
    }

    PoleZwijane *dropDown = nullptr;
    PoleLiczby *number = nullptr;
    PoleZlotowki *money = nullptr;
    PoleDaty *date = nullptr;
    PoleOpisu *description = nullptr;
    PoleOpisu *readOnly = nullptr;
    PrzyciskMiesiecy *months = nullptr;
    Panel *panel = nullptr;
    Napis *deep = nullptr;
    RamkaGrupujaca *group = nullptr;
    Napis *inGroup = nullptr;
    RamkaPrzyciskow *buttons = nullptr;
};

// Types over what the field shows.
void retype(QtFrontEnd &qt, Widget &field, const char *typed)
{
    auto *edit = static_cast<QLineEdit *>(qt.peer(field));
    edit->selectAll();
    QTest::keyClicks(edit, typed);
}

std::shared_ptr<ChoiceWindow> openChoices()
{
    auto form = gui().open<ChoiceWindow>();
    form->show();
    return form;
}

QToolButton *monthButton(QtFrontEnd &qt, PrzyciskMiesiecy &months, int month)
{
    return qt.peer(months)->findChild<QToolButton *>(QString("month%1").arg(month));
}

// An amount's unit is a label inside its box, at the right edge; the number
// keeps clear of it. A plain number has none.
TEST_F(QtTest, AnAmountShowsItsUnitInsideItsBox)
{
    auto form = openChoices();
    auto *edit = static_cast<QLineEdit *>(qt->peer(*form->money));
    ASSERT_EQ(form->money->children().size(), 1u);
    auto *unit = qobject_cast<QLabel *>(qt->peer(*form->money->children().front()));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->text(), "zł");
    EXPECT_EQ(unit->parentWidget(), edit);
    EXPECT_EQ(unit->geometry(), QRect(100 - form->money->unitWidth(), 0, form->money->unitWidth(), 20));
    EXPECT_EQ(edit->textMargins().right(), form->money->unitWidth());
    EXPECT_TRUE(form->number->children().empty());
}

TEST_F(QtTest, LateKindsGetTheirOwnPeers)
{
    auto form = openChoices();
    struct Case {
        Widget *widget;
        const char *qtClass;
    };
    for (const Case &c : std::vector<Case>{{form->dropDown, "QComboBox"},
                                           {form->number, "QLineEdit"},
                                           {form->money, "QLineEdit"},
                                           {form->date, "QLineEdit"},
                                           {form->description, "QPlainTextEdit"},
                                           {form->months, "QWidget"},
                                           {form->panel, "QScrollArea"},
                                           {form->group, "QGroupBox"},
                                           {form->buttons, "QFrame"}}) {
        QWidget *peer = qt->peer(*c.widget);
        ASSERT_NE(peer, nullptr) << c.widget->className();
        EXPECT_TRUE(peer->inherits(c.qtClass))
            << c.widget->className() << " is " << peer->metaObject()->className();
    }
    auto *combo = static_cast<QComboBox *>(qt->peer(*form->dropDown));
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(1), "Przelew");
    EXPECT_EQ(static_cast<QGroupBox *>(qt->peer(*form->group))->title(), "Płatność");
    EXPECT_TRUE(static_cast<QPlainTextEdit *>(qt->peer(*form->readOnly))->isReadOnly());
    EXPECT_FALSE(static_cast<QPlainTextEdit *>(qt->peer(*form->description))->isReadOnly());
    EXPECT_EQ(qt->peer(*form->dropDown)->geometry(), QRect(10, 10, 150, 20));
    EXPECT_EQ(qt->peer(*form->group)->geometry(), QRect(170, 170, 220, 80));
    EXPECT_EQ(qt->peer(*form->inGroup)->geometry(), QRect(10, 50, 60, 20));
    ASSERT_NE(monthButton(*qt, *form->months, 12), nullptr);

    // A panel's children sit on its page, which grows to hold them all and scrolls.
    form->panel->arrange();
    auto *scroll = static_cast<QScrollArea *>(qt->peer(*form->panel));
    QWidget *page = scroll->widget();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(qt->peer(*form->deep)->parentWidget(), page);
    EXPECT_EQ(page->height(), 170);
    EXPECT_EQ(qt->peer(*form->deep)->geometry(), QRect(5, 0, 60, 20));

    // Enabled and visible follow the objects.
    form->dropDown->disable();
    form->group->hide();
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_FALSE(qt->peer(*form->group)->isVisible());
}

TEST_F(QtTest, UserInputInLateKindsReachesTheObjectThroughTheLoop)
{
    auto form = openChoices();
    std::vector<std::string> seen;
    form->dropDown->itemSelected = [&] {
        seen.push_back("item " + std::to_string(form->dropDown->position()));
    };
    form->number->bZmiana = [&] { seen.push_back("number"); };
    form->money->bZmiana = [&] { seen.push_back("money"); };
    form->date->dataZmieniona = [&] { seen.push_back("date"); };
    form->description->bZmiana = [&] { seen.push_back("description"); };
    form->months->bZmiana = [&] { seen.push_back("months " + form->months->PobierzDana()); };

    struct Case {
        const char *what;
        std::function<void()> act;
        std::function<bool()> done;
        std::string lastSeen;
    };
    std::vector<Case> cases{
        {"choosing an item", [&] { QTest::keyClick(qt->peer(*form->dropDown), Qt::Key_Down); },
         [&] { return form->dropDown->position() == 1 && form->dropDown->pobierzZawartosc() == "Gotówka"; },
         "item 1"},
        {"typing a number", [&] { retype(*qt, *form->number, "12,5"); },
         [&] { return form->number->pobierzDana() == *Decimal::parse("12.5"); }, "number"},
        {"typing an amount", [&] { retype(*qt, *form->money, "100"); },
         [&] { return form->money->pobierzDana() == Decimal(100); }, "money"},
        {"typing a date", [&] { retype(*qt, *form->date, "15.03.2026"); },
         [&] { return form->date->pobierzDana() == Date::fromYmd(2026, 3, 15); }, "date"},
        {"typing two lines",
         [&] {
             QWidget *edit = qt->peer(*form->description);
             QTest::keyClicks(edit, "Ala");
             QTest::keyClick(edit, Qt::Key_Return);
             QTest::keyClicks(edit, "ma");
         },
         [&] { return form->description->pobierzDana() == "Ala\r\nma"; }, "description"},
        {"marking March", [&] { monthButton(*qt, *form->months, 3)->click(); },
         [&] { return form->months->isMarked(3) && !form->months->isMarked(4); }, "months NNTNNNNNNNNN"},
    };
    for (const Case &c : cases) {
        seen.clear();
        c.act();
        EXPECT_TRUE(seen.empty()) << c.what << ": callbacks run only when the loop hands the event on";
        settle();
        EXPECT_TRUE(c.done()) << c.what;
        ASSERT_FALSE(seen.empty()) << c.what;
        EXPECT_EQ(seen.back(), c.lastSeen) << c.what;
    }
    // What the user typed stays as typed while the object holds its value.
    EXPECT_EQ(static_cast<QLineEdit *>(qt->peer(*form->number))->text(), "12,5");
    EXPECT_EQ(static_cast<QLineEdit *>(qt->peer(*form->date))->text(), "15.03.2026");
    EXPECT_TRUE(monthButton(*qt, *form->months, 3)->isChecked());

    // Leaving the field shows the object's own form of the value.
    auto *number = static_cast<QLineEdit *>(qt->peer(*form->number));
    emit number->editingFinished();
    EXPECT_EQ(number->text().toStdString(), form->number->text());
    EXPECT_NE(number->text(), "12,5");

    // Text the object refuses is not taken; the value stays.
    seen.clear();
    retype(*qt, *form->date, "31.02.2026");
    settle();
    EXPECT_EQ(form->date->pobierzDana(), Date::fromYmd(2026, 3, 15));
    EXPECT_TRUE(seen.empty());

    // A read-only description takes nothing.
    QTest::keyClicks(qt->peer(*form->readOnly), "x");
    settle();
    EXPECT_EQ(form->readOnly->pobierzDana(), "");
}

// A form of fields that refuse some of what is typed into them.
class RefusingWindow final : public Window {
public:
    RefusingWindow() : Window(Size{400, 150}, "Numery") {}

    bool init() override
    {
        Widget *area = drawingArea();
        pesel = make<PoleWybiorcze>(area, Point{10, 120}, Size{105, 20}, 11, "0123456789");
        nip = make<PoleNipu>(area, Point{10, 90});
        date = make<PoleDaty>(area, Point{10, 60}, Size{100, 20});
        other = make<PoleTekstowe>(area, Point{10, 30}, Size{200, 20}, 30);
        return true;
    }

    PoleWybiorcze *pesel = nullptr;
    PoleNipu *nip = nullptr;
    PoleDaty *date = nullptr;
    PoleTekstowe *other = nullptr;
};

// The loop hands on what was typed, then waits for the user once, as it
// does between two keys of a person's.
void waitForTheUser(QtFrontEnd &qt)
{
    STABLEEVENTS();
    QTimer::singleShot(0, [] { gui().post(ev::kUserPause, {}, {}, 0); });
    qt.waitForInput(gui().queue());
    STABLEEVENTS();
}

// Once the loop has what was typed, a field shows what its object holds:
// a key the object refused is gone from the field; a date field holds what
// was typed that is no date as it was typed, for its form to refuse.
TEST_F(QtTest, AFieldShowsWhatItsObjectHoldsNotWhatItRefused)
{
    struct Case {
        const char *what;
        std::function<Widget *(RefusingWindow &)> field;
        std::string typed;
        bool leave;
        std::string shown;
    };
    const Case cases[] = {
        {"a letter in a PESEL", [](RefusingWindow &f) { return f.pesel; }, "80a1", false, "801"},
        {"a small letter in a NIP", [](RefusingWindow &f) { return f.nip; }, "pl52", false, "PL52"},
        {"a date typed in part, being typed", [](RefusingWindow &f) { return f.date; }, "ab12", false,
         "ab12"},
        // Text that is no date stays as typed: the form refuses it with its
        // reason, and the user puts it right.
        {"a date typed in part, left", [](RefusingWindow &f) { return f.date; }, "ab12", true, "ab12"},
        {"a day that does not exist, left",
         [](RefusingWindow &f) {
             f.date->ustawDana(Date::fromYmd(2026, 3, 15));
             return f.date;
         },
         "31.02.2026", true, "31.02.2026"},
    };
    for (const Case &c : cases) {
        auto form = gui().open<RefusingWindow>();
        form->show();
        Widget *field = c.field(*form);
        settle();
        QApplication::setActiveWindow(qt->peer(*form));
        auto *edit = static_cast<QLineEdit *>(qt->peer(*field));
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        for (char key : c.typed) {
            QTest::keyClicks(edit, QString(QChar(key)));
            waitForTheUser(*qt);
        }
        if (c.leave) {
            qt->peer(*form->other)->setFocus(Qt::TabFocusReason);
            waitForTheUser(*qt);
        }
        EXPECT_EQ(edit->text().toStdString(), c.shown) << c.what;
        form->destroy();
        settle();
    }
}

TEST_F(QtTest, ValuesSetFromCodeInLateKindsShowWithoutCallbacks)
{
    auto form = openChoices();
    int callbacks = 0;
    form->dropDown->itemSelected = [&] { ++callbacks; };
    form->number->bZmiana = [&] { ++callbacks; };
    form->money->bZmiana = [&] { ++callbacks; };
    form->date->dataZmieniona = [&] { ++callbacks; };
    form->description->bZmiana = [&] { ++callbacks; };
    form->months->bZmiana = [&] { ++callbacks; };

    struct Case {
        const char *what;
        std::function<void()> set;
        std::function<bool()> shown;
    };
    std::vector<Case> cases{
        {"item", [&] { form->dropDown->ustawDana(Value(Decimal(3))); },
         [&] { return static_cast<QComboBox *>(qt->peer(*form->dropDown))->currentText() == "Karta"; }},
        {"new items", [&] { form->dropDown->addItem("Czek"); },
         [&] { return static_cast<QComboBox *>(qt->peer(*form->dropDown))->count() == 4; }},
        {"number", [&] { form->number->ustawDana(Decimal(7)); },
         [&] {
             return static_cast<QLineEdit *>(qt->peer(*form->number))->text().toStdString() ==
                    form->number->text();
         }},
        {"amount", [&] { form->money->ustawDana(*Decimal::parse("19.99")); },
         [&] {
             return static_cast<QLineEdit *>(qt->peer(*form->money))->text().toStdString() ==
                    form->money->text();
         }},
        {"date", [&] { form->date->ustawDana(Date::fromYmd(2025, 12, 31)); },
         [&] { return static_cast<QLineEdit *>(qt->peer(*form->date))->text() == "31.12.2025"; }},
        {"description", [&] { form->readOnly->ustawDana("Pierwsza\r\nDruga"); },
         [&] {
             return static_cast<QPlainTextEdit *>(qt->peer(*form->readOnly))->toPlainText() ==
                    "Pierwsza\nDruga";
         }},
        {"months", [&] { form->months->ustawDana(std::string_view("TNNNNNNNNNNT")); },
         [&] {
             return monthButton(*qt, *form->months, 1)->isChecked() &&
                    !monthButton(*qt, *form->months, 2)->isChecked() &&
                    monthButton(*qt, *form->months, 12)->isChecked();
         }},
    };
    for (const Case &c : cases) {
        c.set();
        settle();
        EXPECT_TRUE(c.shown()) << c.what;
        EXPECT_EQ(callbacks, 0) << c.what;
    }
}

} // namespace
} // namespace zv::testing
