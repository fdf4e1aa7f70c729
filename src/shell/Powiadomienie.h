// What the update and the backup reminder share: the read-only text field,
// the row of action buttons left of the close button and their layout.
#pragma once

#include "shell/OknoKreatora.h"

#include <functional>
#include <string>
#include <vector>

namespace zv {

class PoleOpisu;

class Powiadomienie : public OknoKreatora {
public:
    PoleOpisu *tekst() const { return m_tekst; }
    const std::vector<PrzyciskZIkona *> &przyciski() const { return m_przyciski; }
    // The button at the bottom right ("Zamknij" or the reminder's own).
    PrzyciskZIkona *przyciskZamknij() const { return oPrzyciskZamknij; }

    // The text field to the drawing area's size; the action buttons
    // right-aligned left of the close button, 10 pixels apart; then the frame.
    void dostosuj() override;

protected:
    // Builds the window with the title as header and keeps this layout on
    // every resize.
    void otworz(const std::string &title, int picture);
    // The text field at {80, 45}, {400, 175}, read-only and without border.
    void utworzTekst(const std::string &text);
    // A button of the bottom strip (y 10, height 25) running the action.
    PrzyciskZIkona *przycisk(int x, int width, const char *caption, int icon, std::function<void()> action);
    // The same, appended to the action buttons that dostosuj places; add
    // them from left to right.
    PrzyciskZIkona *dodajPrzycisk(int x, int width, const char *caption, int icon,
                                  std::function<void()> action);

private:
    PoleOpisu *m_tekst = nullptr;
    std::vector<PrzyciskZIkona *> m_przyciski;
    std::vector<int> m_szerokosci;
};

} // namespace zv
