// The editor of one owner or partner: one WSPOLNIK record of the working
// year on seven tabs (personal data, shares, ZUS and health insurance with
// the year's contribution table, income tax, other activities, rental, the
// ZUS payer), with the company's start date and suspension written back to
// FIRMA. At most one editor is open at a time.
//
// Every field lives in the numbered array Pole (PartnerSlots.h). Which
// fields exist is decided once, when the window is built, by the year and
// the company (CompanyForm); every step tests a slot before it touches it,
// and the column of a field that does not exist keeps its stored value.
// The code is split by concern: the shell here, one file per tab (build,
// load, change test and save of its fields), the validation, the save frame,
// the ZUS hooks and feeders, and the field-change handlers.
#pragma once

#include "partner_editor/CompanyForm.h"
#include "partner_editor/PartnerLibraries.h"
#include "platform/libs/payroll/PrzegladarkaZUSWspolnika.h"
#include "platform/libs/payroll/ZUSWspolnika.h"
#include "platform/runtime/PublicNames.h"
#include "platform/ui/OknoEdycji.h"

#include <memory>
#include <string>
#include <vector>

namespace zv {

class GrupaZakladek;
class PoleUdzialuWspolnika;
class Table;

class EdycjaWspolnikow : public OknoEdycji {
public:
    // `nRecNo` 0: a new record. `workArea` 0: the editor opens WSPOLNIK itself.
    explicit EdycjaWspolnikow(std::string cTitle, int workArea = 0, long nRecNo = 0,
                              Browser *browser = nullptr, bool lAllowAdd = true);
    ~EdycjaWspolnikow() override;
    std::string_view className() const override { return "EDYCJAWSPOLNIKOW"; }

    // Opens and shows the editor; null while another one is open.
    static std::shared_ptr<EdycjaWspolnikow> otworz(std::string cTitle, int workArea = 0, long nRecNo = 0,
                                                    Browser *browser = nullptr, bool lAllowAdd = true);

    bool init() override;
    void destroy() override;

    // The number of open editors, 0 or 1.
    static int nLiczbaInstancji;

    GrupaZakladek *oGrupaZakladek = nullptr;
    PRZEGLADARKAZUSWSPOLNIKA *oPrzegladarkaZUS = nullptr;
    PrzyciskZIkona *oPrzyciskWprowadzZUS = nullptr;
    PrzyciskZIkona *oPrzyciskOkresyZwolnienia = nullptr;

    // The form as decided when the window was built.
    const CompanyForm &form() const { return m_form; }
    // The field in a slot as a T, or null when the slot is empty.
    template <class T>
    T *pole(int slot) const
    {
        return slot >= 1 && slot < static_cast<int>(Pole.size()) ? dynamic_cast<T *>(Pole[slot]) : nullptr;
    }
    bool jest(int slot) const { return slot >= 1 && slot < static_cast<int>(Pole.size()) && Pole[slot]; }

    // ---- Actions ----
    void Drukuj();
    // The contribution-base dialog, shown; it applies itself on "OK".
    std::shared_ptr<Window> MenuWprowadzZUS();
    void WprowadzZUS(int fromMonth, const std::string &variant, bool sickness, bool health);
    void OtworzOkresyZwolnienia();
    void WprowadzOkresyZwolnienia(const OkresyZwolnienia &periods);
    void kopiujDoZusPlatnika();
    void pobierzPrzychodZPoprzedniegoRoku();
    void wypelnijZRejestruKontrahentow(const OsobaZRejestru &oWpis);
    void poPobieraniuDanych(const OsobaZRejestru &oWpis);

    // ---- ZUS computation ----
    void obliczZUSWspolnika();
    void autoObliczZUSWspolnika();
    void odswiezZUS();
    void ustawFeederyDla(FeederyZUSWspolnika &feeders) const;
    void aktualizujPrzyciskOkresyZwolnienia();

    // ---- Feeders: the form's current settings ----
    bool ksiegowanieSkladekZUSDoPKPiR() const;
    bool ksiegowanieFPDoPKPiR() const;
    bool ksiegowanieSkladekZdrowotneDoPKPiR() const;
    bool dodawanieSkladekZdrowotnychDoKosztow() const;
    bool skladkiOdliczaneWDanymMiesiacu() const;
    bool nieObliczajZdrowotnego() const;
    std::string wakacjeZUS() const;
    std::string wakacjeZUSzwolnienieZchorobowego() const;
    const OkresyZwolnienia &okresyZwolnienia() const { return aOkresyZwolnienia; }
    // The share-history field (tab "Udział").
    PoleUdzialuWspolnika *poleUdzialu() const { return m_udzialy; }
    Date dataRozpoczeciaDzialalnosci() const;
    // The previous year's revenue typed in, when a flat-rate owner's health
    // contribution is to follow it; nothing otherwise.
    std::optional<Decimal> przychodPoprzedniegoRoku() const;

    // ---- Field-change handlers ----
    void zmianaPESELu();
    void zmianaNIPu();
    void zmianaDatyUrodzenia();
    void zmianaRozliczeniaPodatkuDochodowego();
    void zmianaWakacjiSkladkowych();
    void zmianaObliczajUbezpieczenieZdrowotneAutomatycznie();
    void zmianaKoduTytuluUbezpieczenia();
    void zmianaDatyRozpoczeciaDzialalnosci();
    void zmianaRodzajuDokumentuZUS();
    void zmianaFormyOpodatkowaniaInnejDzialalnosci(int activity);

    // The hooks, public so that the program's own actions (and tests) can
    // run them as the base does.
    void TworzPola() override;
    void WypelnijPola() override;
    bool PolaWypelnione() override;
    bool ZapiszZmiany() override;
    bool SaZmiany() override;
    OpisRekordu opisRekordu() const override
    {
        return {"zmienił dane tego wspólnika", "usunął tego wspólnika", "dane wspólnika"};
    }

    // ---- State read by the steps ----
    bool lAllowAdd;
    bool lBlokujAutoObliczZUSWspolnika = false;
    Date dDataRozpoczeciaDzialalnosci;
    std::string cDzialalnoscZawieszona;
    OkresyZwolnienia aOkresyZwolnienia;

private:
    // The current record of WorkSpace (null when the area stands at its end).
    Table *record() const;
    // Saves before printing or posting; a failed save is told and the
    // action does not follow. A new record, not appended yet, is not saved
    // (false, without a word).
    bool zapiszPrzedAkcja();

    // One group of functions per tab.
    void buildPersonalTab(Widget *page, int nH);
    void loadPersonalTab(const Table &rec);
    bool personalTabChanged(const Table &rec) const;
    void savePersonalTab(Table &rec);
    void presetNewOwner();

    void buildZusTab(Widget *page, int nH);
    // The ZUS tab, group by group, down its two columns.
    struct ZusTabColumns;
    void buildZusTitleRow(ZusTabColumns &columns);
    void buildAutoHealthBox(const ZusTabColumns &columns);
    void buildBookPostingRows(ZusTabColumns &columns);
    void buildPreviousRevenueRow(ZusTabColumns &columns);
    void buildDeductionRow(ZusTabColumns &columns);
    void buildStartAndSuspensionRows(ZusTabColumns &columns);
    void buildHolidayRow(ZusTabColumns &columns);
    void loadZusTab(const Table *rec);
    bool zusTabChanged(const Table &rec) const;
    void saveZusTab(Table &rec);
    void saveZusHolidayColumns(Table &rec);

    void buildContributionPanel(Widget *page, int nH, int leftY, int rightY);
    void loadContributionPanel(const Table *rec);
    void computeLoadedTable();
    std::string contributionXml() const;
    bool contributionPanelChanged(const Table &rec) const;

    void buildIncomeTaxTab(Widget *page, int nH);
    void loadIncomeTaxTab(const Table *rec);
    void settleIncomeTaxTab();
    bool incomeTaxTabChanged(const Table &rec) const;
    void saveIncomeTaxMonths(Table &rec);
    void saveIncomeTaxSettings(Table &rec);

    void buildOtherActivitiesTab(Widget *page, int nH);
    void loadOtherActivitiesTab(const Table &rec);
    bool otherActivitiesFormsChanged(const Table &rec) const;
    bool otherActivitiesChanged(const Table &rec) const;
    void saveOtherActivitiesGrid(Table &rec);
    void saveOtherActivitiesZus(Table &rec);
    void saveOtherActivitiesForms(Table &rec);
    bool activitiesBlanked() const;

    void buildRentalTab(Widget *page, int nH);
    void loadRentalTab(const Table &rec);
    bool rentalTabChanged(const Table &rec) const;
    void saveRentalRegister(Table &rec);
    void saveRentalPit5(Table &rec);

    void buildZusPayerTab(Widget *page, int nH);
    void loadZusPayerTab(const Table &rec);
    bool zusPayerTabChanged(const Table &rec) const;
    void saveZusPayerTab(Table &rec);

    // The suspension mask as the save writes it: the picker's "T"/"N" mask
    // when "Działalność zawieszona" is ticked, "" when not.
    std::string suspensionToStore() const;
    void writeCompanyRecord();

    // The company is one natural person once this record is stored: the
    // share is then 100 % and its tab hidden. A new record adds a person to
    // those stored, so a company's second person starts with no share.
    bool jednaOsobaFizyczna() const;

    CompanyForm m_form;
    bool m_counted = false;
    // The contribution table as it was shown once an existing record was
    // loaded, in its stored text form; "" for a new record.
    std::string m_loadedContributions;
    // The user was told that the year's contribution figures are carried
    // forward from the last published year (once an editor).
    bool m_toldCarriedFigures = false;
    // A new record's form as its presets left it (every field's value, the
    // shares, the memos); empty for an existing record.
    std::vector<Value> formState() const;
    std::vector<Value> m_presetForm;
    PrzyciskZIkona *m_revenueButton = nullptr; // the previous-year revenue button, when built
    PoleUdzialuWspolnika *m_udzialy = nullptr;
};

// Registers EDYCJAWSPOLNIKOW in the public-name table.
void registerPartnerEditorPublicNames(PublicNames &names);

} // namespace zv
