// The application object: the command-line tokens, the program version and
// the loading screen shown while the program starts.
#pragma once

#include "platform/runtime/Object.h"

#include <string>
#include <string_view>
#include <vector>

namespace zv {

class Aplikacja : public Object {
public:
    explicit Aplikacja(std::string cVersion);

    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }

    // Every command-line token, in order, as given.
    std::vector<std::string> aParametry;
    // The version text the application was created with ("2026.5.4.5199").
    const std::string cNumerWersji;

    // True when one token equals the switch exactly ("-x"; "-xy" is not "-x").
    bool Parametr(std::string_view cSwitch) const;
    bool parametr(std::string_view cSwitch) const { return Parametr(cSwitch); }
    // The token at a 1-based position; empty when there are fewer tokens.
    std::string token(std::size_t position) const;

    // Loading screen. It is shown only when asked to; otherwise the calls
    // keep its state and show nothing.
    void RozpocznijLadowanie(bool lShow);
    void ZakonczLadowanie();
    void ustawNapisLadowania(const std::string &cText);
    bool oknoLadowania() const { return m_loadingShown; }
    bool isLoading() const { return m_loading; }
    const std::string &napisLadowania() const { return m_loadingText; }

    // The frame's checks of the system requirements and of the libraries'
    // versions: they write a trace line and change nothing.
    void SprawdzWymagania();
    void SprawdzZgodnoscWersji();

    // Focus filter of the main loop: no focus event is dropped.
    bool ignoreFocus(const void *target) const;

private:
    bool m_loading = false;
    bool m_loadingShown = false;
    std::string m_loadingText;
};

// The check at start whether a newer version is available: writes a trace line.
void SPRAWDZWERSJEPRZYURUCHOMIENIU();

} // namespace zv
