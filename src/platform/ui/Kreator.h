// The step wizard: a window with a picture, a heading, one step shown at a
// time and a footer with "Wstecz", "Dalej" and "Anuluj". A subclass builds
// each step with the step builder oKrok; "Dalej" runs the step's action
// (which usually builds the next step) and "Wstecz" runs the previous step's
// show-again action, which builds it again with fresh controls. The value
// of a step's field is kept when the step is left, for dozor.
#pragma once

#include "platform/runtime/Value.h"
#include "platform/ui/Window.h"

#include <functional>
#include <string>
#include <vector>

namespace zv {

class Field;
class Kreator;
class PrzyciskZIkona;

class KrokKreatora {
public:
    explicit KrokKreatora(Kreator &wizard) : m_wizard(wizard) {}

    // Begins the step `name`; the controls of the step shown before go.
    void ustawID(std::string name);
    // What shows the step again (going back to it).
    void ustawObecny(std::function<void()> action);
    void dodajLinie(std::string text);
    // A control of the step, made by the caller on the wizard's drawing area.
    void dodajElement(Widget *control);
    // The field whose value is the step's value.
    void dodajPole(Field *field);
    // Shows the step.
    void utworz();
    // What "Dalej" does on this step.
    void ustawDalej(std::function<void()> action);
    // Marks the step as the last one.
    void ustawKoniec();

private:
    Kreator &m_wizard;
};

class Kreator : public Window {
public:
    Kreator();
    std::string_view className() const override { return "KREATOR"; }

    bool Init(std::string title, Size size, int picture, std::string heading);
    KrokKreatora oKrok{*this};
    // Builds the footer with its buttons.
    void stopka();
    // The value of the step's field: live while the step is shown, else as
    // it was when the step was left; NIL for a step never built.
    Value dozor(std::string_view step) const;

    void dalej();
    void wstecz();
    std::string currentStep() const;
    // Field 1 is the shown step's field (a scripted user sets it so).
    Field *fieldByNumber(int n) override;
    int fieldCount() const override { return m_steps.empty() ? 0 : 1; }
    int picture() const { return m_picture; }
    const std::string &heading() const { return m_heading; }

private:
    friend class KrokKreatora;
    struct Step {
        std::string name;
        std::function<void()> showAgain;
        std::function<void()> next;
        bool last = false;
        Field *field = nullptr;
        Value kept;
        std::vector<Widget *> controls;
        int lines = 0;
    };
    Step *current();
    void clearControls(Step &step);
    void updateButtons();

    std::vector<Step> m_steps; // the way taken, first step first
    int m_picture = 0;
    std::string m_heading;
    PrzyciskZIkona *m_back = nullptr;
    PrzyciskZIkona *m_next = nullptr;
    PrzyciskZIkona *m_cancel = nullptr;
};

} // namespace zv
