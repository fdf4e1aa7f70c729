// The contribution table of the ZUS tab: its two buttons, its computation
// object (a new one at every load), the change test of the two memos it is
// stored in (ZUS_WSP, OKR_ZWOL), the exemption periods and the
// contribution-base dialog.
#include "partner_editor/ContributionBaseDialog.h"
#include "partner_editor/EdycjaWspolnikow.h"
#include "partner_editor/PartnerFields.h"
#include "partner_editor/PartnerSlots.h"
#include "partner_editor/RecordFields.h"
#include "partners/OknoOkresowZwolnieniaWspolnika.h"
#include "platform/db/Table.h"
#include "platform/runtime/Text.h"
#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/Gui.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/PrzyciskMiesiecy.h"

#include <algorithm>
#include <cmath>

namespace zv {

void EdycjaWspolnikow::buildContributionPanel(Widget *page, int, int leftY, int rightY)
{
    const int width = Rozmiar.width();
    const int nCol = (width - 45) / 2;
    const int buttonWidth = std::min(150, static_cast<int>(std::lround(nCol / 2.0 - 10)));
    const int y0 = std::min(leftY, rightY + 30);

    oPrzyciskWprowadzZUS =
        make<PrzyciskZIkona>(page, Point{10, y0 - 2}, Size{buttonWidth, 25}, "Wprowadź podstawę", 34);
    oPrzyciskWprowadzZUS->helpLink =
        "Naciśnij jeśli chcesz automatycznie wprowadzić podstawę obliczenia składek do "
        "ZUS oraz ubezpieczenia zdrowotnego";
    oPrzyciskWprowadzZUS->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        MenuWprowadzZUS();
    };
    oPrzyciskOkresyZwolnienia = make<PrzyciskZIkona>(page, Point{buttonWidth + 20, y0 - 2},
                                                     Size{buttonWidth, 25}, "Okresy zwolnienia", 1);
    oPrzyciskOkresyZwolnienia->helpLink =
        "Naciśnij jeśli chcesz wprowadzić okresy zwolnienia dla właściciela";
    oPrzyciskOkresyZwolnienia->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        OtworzOkresyZwolnienia();
    };
    oPrzegladarkaZUS = make<PRZEGLADARKAZUSWSPOLNIKA>(page, Point{10, 40}, Size{width - 35, y0 - 50});
    ustawFeederyDla(*oPrzegladarkaZUS);

    // Bringing the page forward recomputes the table with the form's
    // current identity and settings.
    oGrupaZakladek->tabActivated = [this](int tab) {
        if (tab == 3)
            obliczZUSWspolnika();
    };
}

void EdycjaWspolnikow::loadContributionPanel(const Table *rec)
{
    m_loadedContributions.clear();
    auto year = std::make_shared<ZUSWSPOLNIKA>();
    year->nRok = m_form.year;
    if (rec) {
        year->cNazwisko = columnText(*rec, "NAZWISKO");
        year->cPESEL = columnText(*rec, "PESEL");
        year->nPIT5L = static_cast<int>(columnNumber(*rec, "PIT5L").toInteger());
        year->cKodTytuluUbezpieczen = columnText(*rec, "KOD_T_UB");
        aOkresyZwolnienia = okresyZwolnieniaZXML(columnText(*rec, "OKR_ZWOL"));
    } else {
        aOkresyZwolnienia.clear();
    }
    ustawFeederyDla(*year);
    if (rec)
        year->fromXML(columnText(*rec, "ZUS_WSP"));
    if (jest(slot::kSettlement))
        year->pit5L = [this] {
            return static_cast<int>(fieldValue(Pole[slot::kSettlement]).asNumber().toInteger());
        };
    if (oPrzegladarkaZUS)
        oPrzegladarkaZUS->oZUS = year;
}

void EdycjaWspolnikow::computeLoadedTable()
{
    if (!oPrzegladarkaZUS || !oPrzegladarkaZUS->oZUS)
        return;
    oPrzegladarkaZUS->aArray = oPrzegladarkaZUS->oZUS->oblicz(oPrzegladarkaZUS->oZUS->toArray());
    oPrzegladarkaZUS->refreshAll();
    m_loadedContributions = text::trim(contributionXml());
}

std::string EdycjaWspolnikow::contributionXml() const
{
    ZUSWSPOLNIKA year;
    year.nRok = m_form.year;
    const bool settled = jest(slot::kSettlement);
    year.pit5L = [this, settled] {
        return settled ? static_cast<int>(fieldValue(Pole[slot::kSettlement]).asNumber().toInteger()) : 0;
    };
    ustawFeederyDla(year);
    year.fromArray(oPrzegladarkaZUS ? oPrzegladarkaZUS->getArray() : nullptr);
    return year.toXML();
}

bool EdycjaWspolnikow::contributionPanelChanged(const Table &rec) const
{
    // A table stored before it was computed (or by older rules) is shown
    // recomputed at load; it has changed only when it differs from that
    // table as well as from the stored one.
    const std::string shown = text::trim(contributionXml());
    if (shown != text::trim(columnText(rec, "ZUS_WSP")) &&
        (m_loadedContributions.empty() || shown != m_loadedContributions))
        return true;
    return text::trim(okresyZwolnieniaDoXML(okresyZwolnienia())) != text::trim(columnText(rec, "OKR_ZWOL"));
}

std::shared_ptr<Window> EdycjaWspolnikow::MenuWprowadzZUS()
{
    auto *code = pole<PoleKoduTytuluUbezpieczenia>(slot::kTitleCode);
    std::weak_ptr<Window> self = shared_from_this();
    auto apply = [self](int month, const std::string &variant, bool sickness, bool health) {
        if (auto editor = std::static_pointer_cast<EdycjaWspolnikow>(self.lock());
            editor && !editor->isDestroyed())
            editor->WprowadzZUS(month, variant, sickness, health);
    };
    return gui().open<ContributionBaseDialog>(m_form.year, code ? code->pobierzDana() : std::string(),
                                              std::move(apply));
}

void EdycjaWspolnikow::WprowadzZUS(int fromMonth, const std::string &variant, bool sickness, bool health)
{
    if (!oPrzegladarkaZUS || !oPrzegladarkaZUS->oZUS)
        return;
    ZUSWSPOLNIKA &year = *oPrzegladarkaZUS->oZUS;
    const Date start = jest(slot::kStartDate) ? dataRozpoczeciaDzialalnosci() : Date();
    std::string suspension(12, ' ');
    auto *suspended = pole<PoleZaznaczenia>(slot::kSuspended);
    auto *months = pole<PrzyciskMiesiecy>(slot::kSuspendedMonths);
    if (suspended && months && suspended->pobierzDana())
        suspension = months->PobierzDana("T", "N");
    const std::string pesel = fieldValue(Pole[slot::kPesel]).asText();
    year.fromArray(oPrzegladarkaZUS->aArray);
    const Value birth = fieldValue(Pole[slot::kBirthDate]);
    const Value filled =
        year.wypelnijPodstawePelna(year.toArray(), fromMonth, variant, sickness, health,
                                   birth.isDate() ? birth.asDate() : Date(), start, suspension, pesel);
    if (!filled.isArray())
        return;
    oPrzegladarkaZUS->aArray = year.oblicz(filled.asArrayRef());
    oPrzegladarkaZUS->refreshAll();
    if (auto *code = pole<PoleKoduTytuluUbezpieczenia>(slot::kTitleCode)) {
        code->ustawDana(ContributionBaseDialog::prefixFor(variant) + text::substr(code->pobierzDana(), 5));
        zmianaKoduTytuluUbezpieczenia();
    }
}

void EdycjaWspolnikow::OtworzOkresyZwolnienia()
{
    std::weak_ptr<Window> self = shared_from_this();
    OknoOkresowZwolnieniaWspolnika::otworz(
        okresyZwolnieniaJakoTablica(aOkresyZwolnienia), [self](const ArrayRef &rows) {
            if (auto editor = std::static_pointer_cast<EdycjaWspolnikow>(self.lock());
                editor && !editor->isDestroyed())
                editor->WprowadzOkresyZwolnienia(rows ? okresyZwolnieniaZTablicy(*rows) : OkresyZwolnienia());
        });
}

void EdycjaWspolnikow::WprowadzOkresyZwolnienia(const OkresyZwolnienia &periods)
{
    aOkresyZwolnienia = periods;
    aktualizujPrzyciskOkresyZwolnienia();
    autoObliczZUSWspolnika();
}

} // namespace zv
