// The editor of one keyboard shortcut: a key from KLAWISZE and a function
// from FUNKCJE. A key that another binding holds is refused.
#pragma once

#include "platform/ui/OknoEdycji.h"

namespace zv {

class PolePrzegladarki;

class EdycjaSkrotu : public OknoEdycji {
public:
    EdycjaSkrotu(std::string title, int workArea, long record, Browser *browser);
    std::string_view className() const override { return "EDYCJASKROTU"; }

    static constexpr const char *kKluczZajety =
        "Do tego klawisza przypisana jest już funkcja, usuń najpierw asocjację tego klawisza, lub edytuj ją";

    // The two lookup fields: a key of KLAWISZE (`Rekord` {KLAWISZ, KOD}) and a
    // function of FUNKCJE (`Rekord` {FUNKCJA, MAKRO}).
    PolePrzegladarki *poleKlawisza() const;
    PolePrzegladarki *poleFunkcji() const;
    // Whether the fields differ from the stored binding.
    bool SaZmiany() override;

protected:
    void TworzPola() override;
    bool ZapiszZmiany() override;
    bool PolaWypelnione() override;
    void WypelnijPola() override;
    std::string IstniejeKluczSQL() override;
    std::string tekstDuplikatu() const override;
    OpisRekordu opisRekordu() const override
    {
        return {"zmienił ten skrót klawiszowy", "usunął ten skrót klawiszowy", "skróty klawiszowe"};
    }
};

} // namespace zv
