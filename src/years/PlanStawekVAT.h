// The dated VAT-rate sets of STVAT: the list (which never deletes the last
// set) and the editor of one set, which starts on the first of a month.
#pragma once

#include "platform/ui/OknoEdycji.h"
#include "platform/ui/Plan.h"

namespace zv {

class EdycjaStawekVAT : public OknoEdycji {
public:
    EdycjaStawekVAT(std::string title, int workArea = 0, long record = -1, Browser *browser = nullptr);
    std::string_view className() const override { return "EDYCJASTAWEKVAT"; }

    static constexpr const char *kPierwszyDzien =
        "Zmiany stawek VAT można dokonać jedynie w pierwszym dniu miesiąca";
    static constexpr const char *kTakieSame =
        "Wprowadzono przynajmniej dwie takie same stawki VAT, czy chcesz kontynuować?";

protected:
    void TworzPola() override;
    void WypelnijPola() override;
    bool PolaWypelnione() override;
    bool ZapiszZmiany() override;
    bool SaZmiany() override;
    std::string IstniejeKluczSQL() override;
    OpisRekordu opisRekordu() const override
    {
        return {"zmienił te stawki VAT", "usunął te stawki VAT", "stawki VAT"};
    }
};

class PlanStawekVAT : public Plan {
public:
    explicit PlanStawekVAT(Window *parent = nullptr) : m_parent(parent) {}
    std::string_view className() const override { return "PLANSTAWEKVAT"; }

    static constexpr const char *kPytanie =
        "Przed rozpoczęciem zmiany stawek VAT należy zamknąć wszystkie okna. "
        "Czy chcesz to zrobić teraz?";
    static constexpr const char *kOstatni = "Nie można usunąć wybranych stawek VAT";

    bool init() override;
    void Usun();

private:
    Window *m_parent;
};

} // namespace zv
