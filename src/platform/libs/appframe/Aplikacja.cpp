#include "platform/libs/appframe/Aplikacja.h"

#include "platform/runtime/Diagnostyka.h"

#include <utility>

namespace zv {

Aplikacja::Aplikacja(std::string cVersion) : cNumerWersji(std::move(cVersion)) {}

const ClassInfo &Aplikacja::info()
{
    static const ClassInfo k =
        ClassBuilder<Aplikacja>("Aplikacja")
            .property("aParametry",
                      [](const Aplikacja &a) {
                          Array tokens;
                          for (const std::string &t : a.aParametry)
                              tokens.emplace_back(t);
                          return Value(std::move(tokens));
                      })
            .property("cNumerWersji", [](const Aplikacja &a) { return Value(a.cNumerWersji); })
            .method("Parametr",
                    [](Aplikacja &a, const Args &args) {
                        return Value(!args.empty() && args[0].isText() && a.Parametr(args[0].asText()));
                    })
            .method("RozpocznijLadowanie",
                    [](Aplikacja &a, const Args &args) {
                        a.RozpocznijLadowanie(!args.empty() && args[0].isLogical() && args[0].asLogical());
                        return Value();
                    })
            .method("ZakonczLadowanie", &Aplikacja::ZakonczLadowanie)
            .method("ustawNapisLadowania", &Aplikacja::ustawNapisLadowania)
            .method("SprawdzZgodnoscWersji", &Aplikacja::SprawdzZgodnoscWersji)
            .method("SprawdzWymagania", &Aplikacja::SprawdzWymagania)
            .build();
    return k;
}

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

void Aplikacja::SprawdzWymagania()
{
    trace("SprawdzWymagania");
}

void Aplikacja::SprawdzZgodnoscWersji()
{
    trace("SprawdzZgodnoscWersji " + cNumerWersji);
}

bool Aplikacja::ignoreFocus(const void *) const
{
    return false;
}

void SPRAWDZWERSJEPRZYURUCHOMIENIU()
{
    trace("SprawdzWersjePrzyUruchomieniu");
}

} // namespace zv
