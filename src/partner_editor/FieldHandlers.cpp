// Handlers that keep dependent fields consistent while the user types: the
// birth date and the PESEL, the accounts derived from the NIP, the owner
// picker of a collaborating person, and the payer's document number.
#include "partner_editor/EdycjaWspolnikow.h"
#include "partner_editor/PartnerFields.h"
#include "partner_editor/PartnerSlots.h"
#include "partner_editor/PeselNotice.h"
#include "partner_editor/RecordFields.h"
#include "platform/libs/core/fields/Identifiers.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleZwijane.h"

namespace zv {

void EdycjaWspolnikow::zmianaNIPu()
{
    const std::string nip = fieldValue(Pole[slot::kNip]).asText();
    if (auto *micro = pole<PoleMikrorachunku>(slot::kMicroAccount))
        micro->ustawDana(std::string(), nip);
    if (auto *nrs = pole<PoleNrs>(slot::kContributionAccount))
        nrs->ustawDana(std::string(), nip);
}

void EdycjaWspolnikow::zmianaPESELu()
{
    const std::string pesel = fieldValue(Pole[slot::kPesel]).asText();
    if (text::length(pesel) != 11)
        return;
    // The whole number is typed: a wrong one is told at once.
    tellPeselFault(pesel);
    const Date decoded = ident::peselBirthDate(pesel);
    // A number that encodes no date leaves the birth date alone.
    if (decoded.isEmpty())
        return;
    auto *birth = pole<PoleDaty>(slot::kBirthDate);
    if (!birth)
        return;
    if (birth->pobierzDana() != decoded) {
        const bool asked =
            birth->brakWartosci()
                ? Pytanie("Czy chcesz wprowadzić datę urodzenia na podstawie numeru PESEL?")
                : PYTANIEDOMYSLNIENIE("Wprowadzony PESEL różni się od wcześniej wprowadzonej daty urodzenia, "
                                      "czy chcesz zmienić datę urodzenia na podstawie numeru PESEL?");
        if (!asked)
            return;
    }
    if (decoded != today())
        birth->ustawDana(decoded);
}

void EdycjaWspolnikow::zmianaDatyUrodzenia()
{
    auto *pesel = pole<PoleWybiorcze>(slot::kPesel);
    auto *birth = pole<PoleDaty>(slot::kBirthDate);
    if (!pesel || pesel->brakWartosci() || !birth || birth->brakWartosci())
        return;
    if (birth->pobierzDana() != ident::peselBirthDate(pesel->pobierzDana()) &&
        PYTANIEDOMYSLNIENIE(
            "Wprowadzona data urodzenia różni się od tej wynikającej z PESEL. Czy wyczyścić pole PESEL?"))
        pesel->ustawDana("");
}

void EdycjaWspolnikow::zmianaKoduTytuluUbezpieczenia()
{
    auto *owner = pole<PrzyciskWspolnika>(slot::kMainOwner);
    if (!owner)
        return;
    if (toOsobaWspolpracujaca(fieldValue(Pole[slot::kTitleCode]).asText())) {
        owner->show();
        owner->enable();
    } else {
        owner->hide();
        owner->disable();
        owner->ustawDana("");
    }
}

void EdycjaWspolnikow::zmianaRodzajuDokumentuZUS()
{
    auto *kind = pole<PoleZwijane>(slot::kPayerDocumentKind);
    if (!kind)
        return;
    Field *document = Pole[slot::kPayerDocument];
    if (kind->position() == 1) {
        setFieldValue(document, Value(std::string()));
        if (document)
            document->disable();
    } else if (document) {
        document->enable();
    }
    for (int slotNo : {slot::kPayerSurname, slot::kPayerFirstName, slot::kPayerBirthDate}) {
        if (Field *f = Pole[static_cast<std::size_t>(slotNo)])
            f->enable();
    }
}

} // namespace zv
