// Saving the partner record: every existing field into its column under the
// record's lock, then the company's start date and suspension, the offer to
// copy a changed tax office into the company, the company's reload and the
// share-sum check.
#include "partner_editor/EdycjaWspolnikow.h"

#include "company/EdycjaFirmy.h"
#include "partner_editor/PartnerFields.h"
#include "partner_editor/PartnerSlots.h"
#include "partner_editor/RecordFields.h"
#include "partners/PlanWspolnikow.h"
#include "platform/db/NamedTableWalk.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/libs/company/Firma.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PoleDaty.h"

namespace zv {
namespace {

// The tax office counts as changed when the new one does not begin with the
// stored one: an office given where none was stored is no change.
bool officeChanged(const std::string &now, const std::string &stored)
{
    return !text::equal(text::trim(now), text::trim(stored));
}

// Runs `step` on the year's company record in a work area of its own and
// selects `back` again; false when the company table holds no record, so
// that nothing acts on another work area. A company table that cannot be
// opened is a RuntimeError: what depends on it must not go on as if saved.
template <class Step>
bool onCompanyRecord(int back, Step step)
{
    tablePool().setLastError(Status::ok());
    if (OTWORZZBIOR("FIRMA") <= 0) {
        const Status why = openFailure("FIRMA");
        if (back > 0)
            tablePool().select(back);
        throw RuntimeError("Nie można otworzyć danych firmy: " + why.message());
    }
    Table *company = tablePool().table(tablePool().current());
    const bool found = company && !company->eof();
    try {
        if (found)
            step(*company);
    } catch (...) {
        ZAMKNIJZBIOR();
        if (back > 0)
            tablePool().select(back);
        throw;
    }
    ZAMKNIJZBIOR();
    if (back > 0)
        tablePool().select(back);
    return found;
}

// Stores the company record; a failure leaves nothing of the change behind
// and becomes the save's RuntimeError.
void flushCompany(Table &company, const std::string &what)
{
    if (Status flushed = company.flush(); !flushed) {
        // Dropped so that no later write stores half of it; a drop that
        // fails too is told with the failure.
        flushed = keepFirst(std::move(flushed), company.discardChanges());
        RECUNLOCK();
        throw RuntimeError(what + flushed.message());
    }
}

} // namespace

bool EdycjaWspolnikow::ZapiszZmiany()
{
    const int remembered = tablePool().current();
    auto restore = [remembered] {
        if (remembered > 0)
            tablePool().select(remembered);
    };
    if (WorkSpace <= 0 || !tablePool().select(WorkSpace)) {
        restore();
        return false;
    }
    if (Rekord > 0) {
        Table *table = tablePool().table(WorkSpace);
        // A record that cannot be read again is not written (the save's
        // failure says why).
        if (table && table->recno() != static_cast<uint32_t>(Rekord))
            if (Status read = table->goTo(static_cast<uint32_t>(Rekord)); !read)
                throw RuntimeError(read.message());
    }
    Table *rec = record();
    if (!rec) {
        restore();
        return false;
    }

    const std::string office = fieldValue(Pole[slot::kTaxOffice]).asText();
    bool officeDiffers = officeChanged(office, columnText(*rec, "URZADSKARB"));
    if (officeDiffers) {
        bool againstCompany = false;
        try {
            onCompanyRecord(WorkSpace, [&](Table &company) {
                againstCompany = officeChanged(office, columnText(company, "URZADSKARB"));
            });
        } catch (...) {
            restore();
            throw;
        }
        officeDiffers = againstCompany;
    }

    try {
        zablokujRekord(*rec);
    } catch (...) {
        restore();
        throw;
    }
    try {
        // The lock read the record again: what another workstation saved or
        // deleted since the editor read it is not written over.
        sprawdzOdczytanyRekord(*rec);
        savePersonalTab(*rec);
        saveRentalRegister(*rec);
        saveOtherActivitiesGrid(*rec);
        if (m_udzialy && !m_udzialy->zapiszZmiany())
            throw RuntimeError(rec->lastError().message());
        saveOtherActivitiesZus(*rec);
        saveRentalPit5(*rec);
        saveOtherActivitiesForms(*rec);
        saveIncomeTaxMonths(*rec);
        saveZusTab(*rec);
        saveIncomeTaxSettings(*rec);
        // The table is stored as the editor computes it from what is saved,
        // which is what it shows when the record is opened again: a new
        // owner's table is otherwise computed only once its tab comes forward.
        obliczZUSWspolnika();
        put(*rec, "ZUS_WSP", Value(contributionXml()));
        put(*rec, "OKR_ZWOL", Value(okresyZwolnieniaDoXML(okresyZwolnienia())));
        saveZusHolidayColumns(*rec);
        saveZusPayerTab(*rec);
        if (Status flushed = rec->flush(); !flushed)
            throw RuntimeError(flushed.message());
    } catch (...) {
        // Nothing of a save cut short reaches the disk: the record's lock
        // goes without writing what was put into it.
        tablePool().select(WorkSpace);
        Status cleanup = rec->discardChanges();
        reportDroppedFailure(keepFirst(std::move(cleanup), rec->unlockRecord()));
        restore();
        throw;
    }
    zapamietajRekord();
    const std::string officeToCopy = fieldValue(Pole[slot::kTaxOffice]).asText();
    RECUNLOCK();

    try {
        writeCompanyRecord();
        // Saved before the question below and the lists that show it.
        syncWhatWasSaved();
    } catch (...) {
        restore();
        throw;
    }

    if (officeDiffers && CompanyForm::current().formaPrawna == "F" &&
        PYTANIE("Zmieniono urząd skarbowy. Czy chcesz zmienić urząd skarbowy również w danych firmy?")) {
        try {
            onCompanyRecord(WorkSpace, [&](Table &company) {
                if (!RECLOCK())
                    throw RuntimeError("Nie zmieniono urzędu skarbowego w danych firmy: dane firmy są "
                                       "zablokowane przez inne stanowisko.");
                put(company, "URZADSKARB", Value(officeToCopy));
                flushCompany(company, "Nie zmieniono urzędu skarbowego w danych firmy: ");
                RECUNLOCK();
                // An open company editor takes this write for its own.
                EdycjaFirmy::lOdswiezDateRozpoczeciaDzialalnosci = true;
            });
        } catch (...) {
            restore();
            throw;
        }
    }

    try {
        syncWhatWasSaved(); // the office copied into the company's data
    } catch (...) {
        restore();
        throw;
    }
    WYBIERZTAFIRME();
    PlanWspolnikow::SprawdzSumeUdzialow();
    restore();
    return true;
}

void EdycjaWspolnikow::writeCompanyRecord()
{
    if (!jest(slot::kStartDate) && !jest(slot::kSuspended))
        return;
    auto *start = pole<PoleDaty>(slot::kStartDate);
    const std::string suspension = suspensionToStore();
    const bool changed =
        (start && start->pobierzDana() != dDataRozpoczeciaDzialalnosci) ||
        (jest(slot::kSuspended) && text::trimRight(suspension) != text::trimRight(cDzialalnoscZawieszona));
    if (!changed)
        return;
    const bool written = onCompanyRecord(WorkSpace, [&](Table &company) {
        FORCERECLOCK();
        if (start)
            put(company, "DATA_R_DZ", Value(start->pobierzDana()));
        if (jest(slot::kSuspended))
            put(company, "ZAWIESZONA", Value(suspension));
        flushCompany(company, "Nie zapisano daty rozpoczęcia działalności w danych firmy: ");
        RECUNLOCK();
    });
    // An open company editor shows the new start date when it next gets
    // the focus.
    if (written)
        EdycjaFirmy::lOdswiezDateRozpoczeciaDzialalnosci = true;
}

} // namespace zv
