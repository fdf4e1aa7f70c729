// The change history: the program's change log "Poprawki.text". At start it
// opens once per program version and shows the changes of the versions newer
// than the one last seen; from the Help menu it shows the whole log.
#pragma once

#include "shell/OknoKreatora.h"

#include <string>
#include <string_view>

namespace zv {

class PoleOpisu;

class HistoriaZmian : public OknoKreatora {
public:
    explicit HistoriaZmian(bool menu = false) : m_menu(menu) {}
    std::string_view className() const override { return "HISTORIAZMIAN"; }

    static constexpr const char *kBrakZmian =
        "Brak zmian w tej wersji programu. Pełną historie zmian do wszystkich wersji można zobaczyć w "
        "instrukcji programu bądź na stronie internetowej";
    static constexpr const char *kBrakPliku = "Nie można odnaleźć pliku historii zmian";

    bool init() override;

    // The log's path in the program folder.
    static std::string sciezkaPliku();
    // The shown part of a log (Windows-1250 bytes, CR LF lines): from line 3
    // down to the header of `ostatniaWersja`, without blank lines at either
    // end; "" when nothing is left.
    static std::string wybierzZmiany(std::string_view bytes, const std::string &ostatniaWersja);

    PoleOpisu *tekst() const { return m_tekst; }
    void dostosuj() override;

protected:
    void content() override;

private:
    bool m_menu;
    std::string cOstatniaWersja;
    PoleOpisu *m_tekst = nullptr;
};

} // namespace zv
