#include "shell/Powiadomienie.h"

#include "platform/ui/PoleOpisu.h"

namespace zv {

void Powiadomienie::otworz(const std::string &title, int picture)
{
    OknoKreatora::init(title, picture);
}

void Powiadomienie::utworzTekst(const std::string &text)
{
    m_tekst = make<PoleOpisu>(drawingArea(), Point{80, 45}, Size{400, 175}, false);
    m_tekst->ustawDana(text);
}

PrzyciskZIkona *Powiadomienie::przycisk(int x, int width, const char *caption, int icon,
                                        std::function<void()> action)
{
    auto *b = make<PrzyciskZIkona>(drawingArea(), Point{x, 10}, Size{width, 25}, caption, icon);
    b->activate = [action = std::move(action)](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        action();
    };
    return b;
}

PrzyciskZIkona *Powiadomienie::dodajPrzycisk(int x, int width, const char *caption, int icon,
                                             std::function<void()> action)
{
    PrzyciskZIkona *b = przycisk(x, width, caption, icon, std::move(action));
    m_przyciski.push_back(b);
    m_szerokosci.push_back(width);
    return b;
}

void Powiadomienie::dostosuj()
{
    const Size area = drawingAreaCurrentSize();
    if (m_tekst)
        m_tekst->setSize({area.width - 90, area.height - 95});
    // From the close button at W - 110 leftwards, 10 pixels between buttons.
    int x = area.width - 110;
    for (std::size_t i = m_przyciski.size(); i-- > 0;) {
        x -= m_szerokosci[i] + 10;
        m_przyciski[i]->setPos({x, 10});
    }
    OknoKreatora::dostosuj();
}

} // namespace zv
