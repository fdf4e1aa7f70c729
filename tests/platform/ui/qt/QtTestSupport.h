// Shared pieces of the desktop front-end tests: one QApplication for the
// whole test program (offscreen unless the environment names a platform),
// a fresh GUI with the desktop front-end per test, and a window with one
// widget of every kind.
#pragma once

#include "platform/ui/Browser.h"
#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/qt/QtFrontEnd.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace zv::testing {

// A list over rows held in memory.
class ListBrowser final : public Browser {
public:
    ListBrowser(Widget *parent, Point pos, Size size, std::vector<std::vector<std::string>> rows)
        : Browser(parent, pos, size), rows(std::move(rows))
    {
        m_columnInfo = {{"Nazwa", 20}, {"Kwota", 10}};
    }
    std::string_view className() const override { return "LISTA"; }
    int rowCount() const override { return static_cast<int>(rows.size()); }
    std::vector<std::string> rowTexts(int row) override { return rows.at(row - 1); }

    std::vector<std::vector<std::string>> rows;
};

// A form of 400 x 300 with one widget of each kind, at known places.
class FormWindow final : public Window {
public:
    FormWindow() : Window(Size{400, 300}, "Formularz") {}

    bool init() override
    {
        Widget *area = drawingArea();
        label = make<Napis>(area, Point{10, 250}, "Nazwisko", Size{80, 20});
        text = make<PoleTekstowe>(area, Point{100, 250}, Size{200, 20}, 30);
        tick = make<PoleZaznaczenia>(area, Point{10, 220}, "Aktywny", Size{150, 20});
        button = make<PrzyciskZIkona>(area, Point{10, 10}, Size{100, 25}, "OK", 9);
        picture = make<PrzyciskGraficzny>(area, Point{120, 10}, Size{25, 20}, 49);
        plain = make<ProstyPrzycisk>(area, Point{290, 10}, Size{100, 25}, "Zamknij");
        list = make<ListBrowser>(
            area, Point{10, 50}, Size{180, 150},
            std::vector<std::vector<std::string>>{{"Alfa", "10,00"}, {"Beta", "20,00"}, {"Gamma", "30,00"}});
        tabs = make<GrupaZakladek>(area, Point{200, 50}, Point{10, 100});
        firstPage = tabs->dodaj("Ogólne");
        secondPage = tabs->dodaj("Adres");
        pageLabel = make<Napis>(secondPage, Point{5, 5}, "Ulica", Size{60, 20});
        return true;
    }

    Napis *label = nullptr;
    PoleTekstowe *text = nullptr;
    PoleZaznaczenia *tick = nullptr;
    PrzyciskZIkona *button = nullptr;
    PrzyciskGraficzny *picture = nullptr;
    ProstyPrzycisk *plain = nullptr;
    ListBrowser *list = nullptr;
    GrupaZakladek *tabs = nullptr;
    Widget *firstPage = nullptr;
    Widget *secondPage = nullptr;
    Napis *pageLabel = nullptr;
};

class QtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Gui::reset();
        auto frontEnd = std::make_unique<QtFrontEnd>();
        qt = frontEnd.get();
        gui().setFrontEnd(std::move(frontEnd));
    }
    void TearDown() override { Gui::reset(); }

public:
    // Runs Qt's own events, then the GUI events they posted.
    static void settle()
    {
        QApplication::processEvents();
        STABLEEVENTS();
    }

protected:
    QtFrontEnd *qt = nullptr;
};

// Runs `act` on the modal box once it shows.
inline void whenModalShows(std::function<void(QWidget &)> act)
{
    auto *timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, act, started] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal || started->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            if (modal)
                act(*modal);
        }
    });
    timer->start(10);
}

} // namespace zv::testing
