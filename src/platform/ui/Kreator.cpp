#include "platform/ui/Kreator.h"

#include "platform/ui/Field.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/WdgStaticScalable.h"

namespace zv {
namespace {

constexpr int kLineHeight = 20;
constexpr Size kButtonSize{100, 25};
constexpr int kHeadingSize = 30;

} // namespace

void KrokKreatora::ustawID(std::string name)
{
    auto &steps = m_wizard.m_steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].name == name) {
            // Shown again: the steps after it are no longer on the way.
            for (std::size_t j = i; j < steps.size(); ++j)
                m_wizard.clearControls(steps[j]);
            steps.resize(i + 1);
            steps[i].field = nullptr;
            steps[i].next = nullptr;
            steps[i].lines = 0;
            return;
        }
    }
    if (Kreator::Step *shown = m_wizard.current()) {
        if (shown->field)
            shown->kept = shown->field->value();
        m_wizard.clearControls(*shown);
    }
    steps.push_back({});
    steps.back().name = std::move(name);
}

void KrokKreatora::ustawObecny(std::function<void()> action)
{
    if (Kreator::Step *step = m_wizard.current())
        step->showAgain = std::move(action);
}

void KrokKreatora::dodajLinie(std::string text)
{
    Kreator::Step *step = m_wizard.current();
    if (!step)
        return;
    int top = m_wizard.drawingAreaCurrentSize().height - 70;
    auto *line =
        make<Napis>(m_wizard.drawingArea(), Point{10, top - step->lines * kLineHeight}, std::move(text));
    ++step->lines;
    step->controls.push_back(line);
}

void KrokKreatora::dodajElement(Widget *control)
{
    if (Kreator::Step *step = m_wizard.current())
        step->controls.push_back(control);
}

void KrokKreatora::dodajPole(Field *field)
{
    if (Kreator::Step *step = m_wizard.current())
        step->field = field;
}

void KrokKreatora::utworz()
{
    if (Kreator::Step *step = m_wizard.current()) {
        for (Widget *control : step->controls)
            control->show();
    }
    m_wizard.updateButtons();
    if (m_wizard.isCreated())
        m_wizard.show();
}

void KrokKreatora::ustawDalej(std::function<void()> action)
{
    if (Kreator::Step *step = m_wizard.current())
        step->next = std::move(action);
}

void KrokKreatora::ustawKoniec()
{
    if (Kreator::Step *step = m_wizard.current())
        step->last = true;
    m_wizard.updateButtons();
}

Kreator::Kreator() : Window({}, {}) {}

bool Kreator::Init(std::string title, Size size, int picture, std::string heading)
{
    setTitle(std::move(title));
    setSize(size);
    drawingArea()->setSize(size);
    m_picture = picture;
    m_heading = heading;
    // The header band: the wizard's picture and its heading in large type,
    // a line under them and one over the footer's buttons.
    Widget *area = drawingArea();
    make<Rysunek>(area, Point{10, size.height - 42}, Size{32, 32}, picture)->create();
    auto *headingText = make<WdgStaticScalable>(area, Point{50, size.height - 46}, Size{size.width - 60, 40});
    headingText->setCaption(std::move(heading));
    headingText->setFont(kHeadingSize);
    headingText->create();
    for (int y : {size.height - 50, 43}) {
        auto *line = make<WdgStaticScalable>(area, Point{0, y}, Size{size.width, 2});
        line->type = WdgStaticScalable::kLine;
        line->create();
    }
    return true;
}

Kreator::Step *Kreator::current()
{
    return m_steps.empty() ? nullptr : &m_steps.back();
}

std::string Kreator::currentStep() const
{
    return m_steps.empty() ? std::string() : m_steps.back().name;
}

void Kreator::clearControls(Step &step)
{
    if (step.field && !step.field->isDestroyed())
        step.kept = step.field->value();
    for (Widget *control : step.controls) {
        if (!control->isDestroyed())
            control->destroy();
    }
    step.controls.clear();
    step.field = nullptr;
}

void Kreator::stopka()
{
    int width = drawingAreaCurrentSize().width;
    m_back = make<PrzyciskZIkona>(drawingArea(), Point{width - 330, 10}, kButtonSize, "Wstecz", 54);
    m_next = make<PrzyciskZIkona>(drawingArea(), Point{width - 220, 10}, kButtonSize, "Dalej", 55);
    m_cancel = make<PrzyciskZIkona>(drawingArea(), Point{width - 110, 10}, kButtonSize, "Anuluj", 10);
    m_back->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) { wstecz(); };
    m_next->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) { dalej(); };
    m_cancel->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) { destroy(); };
    updateButtons();
    show();
}

void Kreator::updateButtons()
{
    if (m_back)
        m_steps.size() > 1 ? m_back->enable() : m_back->disable();
}

void Kreator::dalej()
{
    Step *step = current();
    if (!step)
        return;
    if (step->field)
        step->kept = step->field->value();
    if (step->next) {
        auto action = step->next;
        action();
    } else if (step->last) {
        destroy();
    }
}

void Kreator::wstecz()
{
    if (m_steps.size() < 2)
        return;
    clearControls(m_steps.back());
    m_steps.pop_back();
    auto action = m_steps.back().showAgain;
    if (action)
        action();
}

Field *Kreator::fieldByNumber(int n)
{
    return n == 1 && !m_steps.empty() ? m_steps.back().field : nullptr;
}

Value Kreator::dozor(std::string_view name) const
{
    for (const Step &step : m_steps) {
        if (step.name != name)
            continue;
        if (step.field && !step.field->isDestroyed())
            return step.field->value();
        return step.kept;
    }
    return {};
}

} // namespace zv
