// The company-record editor: record 1 of the working year's FIRMA on two
// tabs ("Informacje ogólne", "Adres siedziby"), with the rules that keep its
// fields consistent, its validation and its save. It opens in three modes:
// ordinary editing, a new company (the last step of creating a first year,
// with a quick start from the business register) and a new year (the last
// step of carrying a year over). The two wizard modes have a single accept
// button and cannot be closed otherwise.
#pragma once

#include "platform/os/Status.h"
#include "platform/runtime/Value.h"
#include "platform/ui/OknoEdycji.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zv {

class GrupaZakladek;
class Panel;
class PoleStatusuPodatnika;
class PoleTekstowe;
class PoleZaznaczenia;
class PoleZwijane;
class PrzyciskMiesiecy;

class EdycjaFirmy : public OknoEdycji {
public:
    static constexpr const char *kDefaultTitle = "Edycja danych firmy";
    static constexpr int kFieldCount = 233;

    // nMode: none for ordinary editing, 0 a new company, -2 a new year; any
    // other value is the record position handed to the base.
    explicit EdycjaFirmy(std::string cTitle = kDefaultTitle, int nArea = 0,
                         std::optional<long> nMode = std::nullopt, Browser *oBrowser = nullptr);
    std::string_view className() const override { return "EDYCJAFIRMY"; }

    // Opens and shows the editor; null when it refused to open (a missing
    // right, or the user kept the other windows open).
    static std::shared_ptr<EdycjaFirmy> otworz(std::string cTitle = kDefaultTitle,
                                               std::optional<long> nMode = std::nullopt);

    bool init() override;

    // True when another window wrote the business start date into FIRMA
    // after an open editor loaded it; the editor reads it again when it next
    // gets the focus.
    static bool lOdswiezDateRozpoczeciaDzialalnosci;
    static void initClass() { lOdswiezDateRozpoczeciaDzialalnosci = false; }

    bool nowaFirma() const { return lNowaFirma; }
    bool nowyRok() const { return lNowyRok; }

    // Run by every save once the company record is on disk (synced, not
    // only written); a failure it returns fails the save: the user is told
    // and the form stays open.
    std::function<Status()> bPoZapisie;

    GrupaZakladek *oGrupaZakladek = nullptr;
    PrzyciskZIkona *oPodstawaZwolnieniaZVAT = nullptr;
    Panel *panel() const { return m_panel; }

    // ---- Rules between the fields ----
    void zmianaVAT();
    void zmianaRyczaltu();
    void zmianaFormyOpodatkowania(PoleZaznaczenia *box = nullptr);
    void zmianaPowrotuNaSkale();
    void zmianaNIPu();
    void zmianaFormyPrawnej();
    void podstawaZwolnieniaZVAT();
    void UstawZakladke(std::string_view caption);

    // ---- Public registers ----
    // Copies a register entry (an object with the members of WpisRejestru).
    void wypelnijZRejestruKontrahentow(const ObjectRef &entry);
    void sprawdzWVat(const std::string &cNIP);

    // The model wordings of the VAT-exemption basis.
    static const std::vector<std::string> &wzorcePodstawyZwolnienia();

    // The field in slot n as the kind it is; null when the slot is empty.
    template <class T>
    T *pole(int n) const
    {
        return n >= 1 && n < static_cast<int>(Pole.size()) ? dynamic_cast<T *>(Pole[n]) : nullptr;
    }

protected:
    void TworzPola() override;
    void WypelnijPola() override;
    bool PolaWypelnione() override;
    bool ZapiszZmiany() override;
    bool SaZmiany() override;
    void setInputFocus() override;
    OpisRekordu opisRekordu() const override
    {
        return {"zmienił dane firmy", "usunął dane firmy", "dane firmy"};
    }

private:
    // Puts the form into the company record, field by field through `put`
    // (the taxation-form flag aside, which the save sets on its own).
    void wpiszPola(const std::function<void(std::string_view, const Value &)> &put);
    // What the form would write, field by field, after the taxation-form
    // flag and the book box.
    std::vector<std::pair<std::string, Value>> wartosciFormularza();
    // The form's values as WypelnijPola left them; empty for a new company.
    std::vector<std::pair<std::string, Value>> m_wczytane;
    void szybkiStart();
    // The first tab, group by group: rows from y0 down, frames from `top` down.
    void buildFirstTab(Widget *panel, int year);
    void buildNameRows(Widget *panel, int y0);
    void buildNumberRows(Widget *panel, int y0);
    void buildOfficeRows(Widget *panel, int y0);
    int buildTaxationFrame(Widget *panel, int top, int year);
    void buildVatFrame(Widget *panel, int top, int year);
    int buildVatStatusRows(Widget *frame, int inner, bool vatUe);
    int buildCashMethodRow(Widget *frame, int inner);
    void buildExemptionRows(Widget *frame, int inner);
    void buildSecondTab(Widget *page, int windowHeight);
    void ustawNowaFirme();
    bool check(int n) const;
    // The text a text-like field holds (a NIP field: its number without the
    // country code; a picker: the text chosen); "" for an empty slot.
    std::string tekst(int n) const;
    void ustawTekst(int n, const std::string &value);
    void setCheck(int n, bool value);
    void clearField(int n);
    void enableField(int n, bool enabled);
    void showField(int n, bool visible);

    bool lNowaFirma = false;
    bool lNowyRok = false;
    Panel *m_panel = nullptr;
};

// Registers EDYCJAFIRMY, PLANOSOBUPRAWNIONYCHDOWYSTAWIANIAFAKTUR,
// EDYCJAOSOBYUPRAWNIONEJDOWYSTAWIANIAFAKTUR and ZMIANAFORMYOPODATKOWANIA.
class PublicNames;
void registerCompanyPublicNames(PublicNames &names);

} // namespace zv
