// The company-record editor in its first form: a modeless window over the
// working year's company record with the fields the start relies on (short
// and full name, tax number, legal form). It opens as the start asks: a
// right checked in the network edition, other windows closed first.
#pragma once

#include "platform/ui/Window.h"

#include <functional>

namespace zv {

class PoleTekstowe;

class EdycjaFirmy : public Window {
public:
    static constexpr const char *kDefaultTitle = "Edycja danych firmy";
    // nMode: -1 ordinary, 0 a new company, -2 a new year.
    explicit EdycjaFirmy(std::string cTitle = kDefaultTitle, int nMode = -1);

    // Opens the editor; null when it refused to open.
    static std::shared_ptr<EdycjaFirmy> otworz(std::string cTitle = kDefaultTitle, int nMode = -1);

    bool init() override;

    bool lNowaFirma = false;
    bool lNowyRok = false;

    // The windows open besides the main window, and closing them (the main
    // window's IloscOkien and ZamknijOkna).
    static std::function<int()> iloscOkien;
    static std::function<void()> zamknijOkna;

    // Writes the fields into the working year's company record; false
    // (with the reason shown) when it could not.
    bool ZapiszZmiany();

private:
    void WypelnijPola();

    PoleTekstowe *m_nazwaSkr = nullptr;
    PoleTekstowe *m_nazwaPelna = nullptr;
    PoleTekstowe *m_nip = nullptr;
    PoleTekstowe *m_formaPrawna = nullptr;
};

} // namespace zv
