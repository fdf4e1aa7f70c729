// The owner and partner editor in its first form: one editor at a time, with
// the person's name and PESEL, appending an owner record to the working
// year's partners.
#pragma once

#include "platform/ui/Window.h"

namespace zv {

class PoleTekstowe;

class EdycjaWspolnikow : public Window {
public:
    explicit EdycjaWspolnikow(std::string cTitle, bool lAllowAdd = true);
    ~EdycjaWspolnikow() override;

    // Opens the editor; null while another one is open.
    static std::shared_ptr<EdycjaWspolnikow> otworz(std::string cTitle);

    bool init() override;
    void destroy() override;

    // Open editors; a second one refuses to open.
    static int nLiczbaInstancji;
    bool lAllowAdd;

    bool ZapiszZmiany();

private:
    bool m_counted = false;
    PoleTekstowe *m_nazwisko = nullptr;
    PoleTekstowe *m_imie = nullptr;
    PoleTekstowe *m_pesel = nullptr;
};

} // namespace zv
