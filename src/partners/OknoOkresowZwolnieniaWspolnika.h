// The modal window "Okresy zwolnień": an owner's exemption periods (incapacity
// for work "L4" with an illness code, or another reason "Inny"), listed,
// added, edited and deleted on a copy of the caller's array, which goes back
// to the caller's write-back whenever the window closes.
//
// A period is the array {reason code, first day, last day, illness code (0 none)}.
#pragma once

#include "platform/runtime/Value.h"
#include "platform/ui/OknoModalne.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zv {

class PoleDaty;
class PoleZwijane;
class Przegladarka;
class PrzyciskZIkona;

class OknoOkresowZwolnieniaWspolnika : public OknoModalne {
public:
    using Wpisz = std::function<void(const ArrayRef &periods)>;

    // Without a write-back the window only shows the periods.
    OknoOkresowZwolnieniaWspolnika(const Array &periods, Wpisz write = {});
    ~OknoOkresowZwolnieniaWspolnika() override;
    std::string_view className() const override { return "OKNOOKRESOWZWOLNIENIAWSPOLNIKA"; }
    // Builds and shows the window, returning at once.
    static std::shared_ptr<OknoOkresowZwolnieniaWspolnika> otworz(const Array &periods, Wpisz write = {});

    bool init() override;
    void zamknij();
    void nowy();
    void edytuj();
    void usun();
    bool edytujZapisz(const std::string &reason, Date first, Date last, int code);
    void powodZmieniony(PoleZwijane &reason, PoleZwijane &code);
    void dataZmieniona(int which, PoleDaty &first, PoleDaty &last);

    Wpisz bWpisz;
    Przegladarka *oPrzegladarka = nullptr;
    std::vector<PrzyciskZIkona *> aPrzyciski;
    ArrayRef aOkresyZwolnien;

    // The full text of a reason code, as the reason drop-down shows it.
    static std::string powodOkresuZwolnieniaPelen(const std::string &code);

    // The open edit dialog and its fields (empty when none is open).
    struct Dialog {
        std::shared_ptr<OknoModalne> okno;
        PoleZwijane *powod = nullptr;
        PoleZwijane *kod = nullptr;
        PoleDaty *od = nullptr;
        PoleDaty *do_ = nullptr;
        PrzyciskZIkona *ok = nullptr;
        PrzyciskZIkona *anuluj = nullptr;
    };
    const Dialog &dialog() const { return m_dialog; }

protected:
    void tworzPola(Size size);
    void organizujPrzyciski();
    void zmieniono();

private:
    void sortuj();
    void dodajPowod(PoleZwijane &field, const std::string &code);
    // The edit dialog loaded from `row`; `added` for a new period, which is
    // appended to the list only when "OK" stores it.
    void otworzDialog(const Value &row, bool added);
    void zamknijDialog();

    Dialog m_dialog;
};

} // namespace zv
