#include "platform/libs/appframe/Aplikacja.h"

#include <utility>

namespace zv {

Aplikacja::Aplikacja(std::string cVersion) : cNumerWersji(std::move(cVersion)) {}

bool Aplikacja::Parametr(std::string_view cSwitch) const
{
    for (const std::string &token : aParametry) {
        if (token == cSwitch)
            return true;
    }
    return false;
}

std::string Aplikacja::token(std::size_t position) const
{
    if (position == 0 || position > aParametry.size())
        return {};
    return aParametry[position - 1];
}

void Aplikacja::RozpocznijLadowanie(bool lShow)
{
    m_loading = true;
    m_loadingShown = lShow;
}

void Aplikacja::ZakonczLadowanie()
{
    m_loading = false;
    m_loadingShown = false;
    m_loadingText.clear();
}

void Aplikacja::ustawNapisLadowania(const std::string &cText)
{
    m_loadingText = cText;
}

void Aplikacja::SprawdzWymagania() {}

void Aplikacja::SprawdzZgodnoscWersji() {}

bool Aplikacja::ignoreFocus(const void *) const
{
    return false;
}

void SPRAWDZWERSJEPRZYURUCHOMIENIU() {}

} // namespace zv
