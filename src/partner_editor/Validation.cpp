// The checks before a partner record is saved, in their fixed order; the
// first that fails (or a question answered no) stops the save with the
// focus on its field.
#include "partner_editor/EdycjaWspolnikow.h"
#include "partner_editor/PartnerFields.h"
#include "partner_editor/PartnerSlots.h"
#include "partner_editor/PeselNotice.h"
#include "partner_editor/RecordFields.h"
#include "platform/libs/core/fields/PoleSprawdzane.h"
#include "platform/runtime/Text.h"
#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/PrzyciskMiesiecy.h"

namespace zv {
namespace {

// Puts the focus on a field, bringing its tab to the front.
void focusOn(GrupaZakladek *tabs, Field *field)
{
    if (!field)
        return;
    if (tabs) {
        for (std::size_t i = 0; i < tabs->Zakladka.size(); ++i) {
            if (tabs->Zakladka[i]->isAncestorOf(*field))
                tabs->setActive(static_cast<int>(i) + 1);
        }
    }
    field->setFocus();
}

} // namespace

bool EdycjaWspolnikow::PolaWypelnione()
{
    if (m_udzialy && !m_udzialy->waliduj())
        return false;

    for (int m = 1; m <= 12; ++m) {
        auto *share = pole<PoleLiczby>(slot::kRentalShare + m);
        if (share && share->pobierzDana() > Decimal(100)) {
            NieprawidlowePole("Wielkość udziału w najmie w miesiącu " + text::lower(monthName(m)) +
                                  " nie może przekraczać 100%",
                              slot::kRentalShare + m);
            return false;
        }
    }

    auto blank = [this](int slotNo) { return isEmpty(fieldValue(Pole[static_cast<std::size_t>(slotNo)])); };
    if (blank(slot::kSurname)) {
        NieprawidlowePole("Pole nazwiska nie zostało wypełnione", slot::kSurname);
        return false;
    }
    if (blank(slot::kFirstName)) {
        NieprawidlowePole("Pole pierwszego imienia nie zostało wypełnione", slot::kFirstName);
        return false;
    }
    if (blank(slot::kPesel)) {
        NieprawidlowePole(
            "Pole PESELu nie zostało wypełnione. Pole to będzie używane do jednoznacznego "
            "identyfikowania danych osoby. Jeżeli nie chcesz lub nie możesz podać numeru PESEL, "
            "podaj unikatową dla tej osoby wartość.",
            slot::kPesel);
        return false;
    }
    // Any value unique to the person is taken; one that is no right PESEL is
    // told, not refused.
    tellPeselFault(fieldValue(Pole[slot::kPesel]).asText());
    // Every number field with rules of its own (NIP, postcode, account
    // numbers) holds a right value or nothing; its check tells what is wrong.
    if (PoleSprawdzane *wrong = firstWrongField(Pole)) {
        focusOn(oGrupaZakladek, wrong);
        return false;
    }

    if (auto *code = pole<PoleKoduTytuluUbezpieczenia>(slot::kTitleCode)) {
        if (code->brakWartosci()) {
            NieprawidlowePole("Pole kodu tytułu ubezpieczenia nie zostało wypełnione.", slot::kTitleCode);
            return false;
        }
        if (!code->pobierzDana().starts_with("05") &&
            !Pytanie(
                "Pole kodu tytułu ubezpieczenia ma wartość " + text::trim(code->pobierzDana()) +
                ". Proszę sprawdzić czy wartość jest wpisana prawidłowo. Powinien zostać użyty kod osoby "
                "prowadzącej działalność gospodarczą np. 0510, 0570, 0590.")) {
            focusOn(oGrupaZakladek, code);
            return false;
        }
        if (!code->waliduj())
            return false;
    }

    auto *suspended = pole<PoleZaznaczenia>(slot::kSuspended);
    auto *suspendedMonths = pole<PrzyciskMiesiecy>(slot::kSuspendedMonths);
    const std::string suspension = suspended && suspendedMonths && suspended->pobierzDana()
                                       ? suspendedMonths->PobierzDana("T", "N")
                                       : kNoMonths;
    auto *holiday = pole<PoleZaznaczenia>(slot::kHoliday);
    auto *holidayMonth = pole<PrzyciskMiesiecy>(slot::kHolidayMonth);
    const std::string holidayMask =
        holiday && holidayMonth && holiday->pobierzDana() ? holidayMonth->PobierzDana("T", " ") : kNoMonths;

    if (!text::isBlank(suspension) && oPrzegladarkaZUS && oPrzegladarkaZUS->oZUS) {
        ZUSWSPOLNIKA &year = *oPrzegladarkaZUS->oZUS;
        year.fromArray(oPrzegladarkaZUS->aArray);
        for (int m = 1; m <= 12; ++m) {
            if (suspension[static_cast<std::size_t>(m - 1)] != 'T')
                continue;
            const std::string intro = "Działalność jest zawieszona w miesiącu " + text::lower(monthName(m)) +
                                      " " + std::to_string(m_form.year) + " i naliczono podstawę składki ";
            if (!isEmpty(year.podstawaUbezpieczeniaSpolecznego(m)) &&
                !Pytanie(intro + "społecznej. Czy mimo to chcesz kontynuować?")) {
                focusOn(oGrupaZakladek, suspendedMonths);
                return false;
            }
            if (!isEmpty(year.podstawaUbezpieczeniaZdrowotnego(m)) &&
                !Pytanie(intro + "zdrowotnej. Czy mimo to chcesz kontynuować?")) {
                focusOn(oGrupaZakladek, suspendedMonths);
                return false;
            }
        }
    }

    if (jest(slot::kHolidayMonth)) {
        if (text::length(text::trim(holidayMask)) > 1) {
            NieprawidlowePole("Wakacje składkowe mogą przysługiwać tylko jeden raz w trakcie roku",
                              slot::kHolidayMonth);
            return false;
        }
        if (m_form.year == 2024 && !text::isBlank(holidayMask) && holidayMask != std::string(11, ' ') + "T") {
            NieprawidlowePole("Wakacje składkowe przysługują od grudnia 2024 roku", slot::kHolidayMonth);
            return false;
        }
    }

    auto *advance = pole<PoleZaznaczenia>(slot::kSimplifiedAdvance);
    auto *amount = pole<PoleLiczby>(slot::kSimplifiedAmount);
    if (advance && amount && advance->pobierzDana()) {
        if (amount->pobierzDana().isZero()) {
            NieprawidlowePole("Proszę wprowadzić kwotę zaliczki uproszczonej", slot::kSimplifiedAmount);
            return false;
        }
        if (auto *period = pole<PoleZwijane>(slot::kAdvancePeriod); period && period->position() == 2) {
            NieprawidlowePole("Zaliczka uproszczona dostępna jest tylko w rozliczaniu miesięcznym",
                              slot::kSimplifiedAdvance);
            return false;
        }
    }
    return true;
}

} // namespace zv
