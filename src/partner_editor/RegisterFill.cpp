// Filling the personal data from an entry of the public business register,
// and the company's own address for a first owner the register names no
// person for.
#include "partner_editor/EdycjaWspolnikow.h"
#include "partner_editor/PartnerFields.h"
#include "partner_editor/PartnerSlots.h"
#include "partner_editor/RecordFields.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/Text.h"
#include "platform/ui/PoleDaty.h"

namespace zv {
namespace {

// "ul. Kwiatowa 5/3" -> street "Kwiatowa", house "5", flat "3". A part the
// address does not have leaves its field as it is.
struct Address {
    std::string street;
    std::optional<std::string> house;
    std::optional<std::string> flat;
};

Address splitAddress(std::string a)
{
    Address result;
    if (text::lower(text::left(a, 3)) == "ul.")
        a = text::trim(text::substr(a, 4));
    if (const auto slash = a.rfind('/'); slash != std::string::npos) {
        result.flat = a.substr(slash + 1);
        a = a.substr(0, slash);
    }
    if (const auto blank = a.rfind(' ');
        blank != std::string::npos && blank + 1 < a.size() && a[blank + 1] >= '0' && a[blank + 1] <= '9') {
        result.house = a.substr(blank + 1);
        a = text::trim(a.substr(0, blank));
    }
    result.street = a;
    return result;
}

} // namespace

void EdycjaWspolnikow::wypelnijZRejestruKontrahentow(const OsobaZRejestru &oWpis)
{
    // The entry's texts go in as they are, blanks and all.
    auto put = [this](int slotNo, const std::string &value) {
        if (auto *f = pole<PoleTekstowe>(slotNo))
            f->ustawDana(value);
        else
            setFieldValue(Pole[static_cast<std::size_t>(slotNo)], Value(value));
    };
    auto fill = [&](int slotNo, const std::string &value) {
        if (!text::isBlank(value))
            put(slotNo, value);
    };
    fill(slot::kSurname, oWpis.Nazwisko);
    fill(slot::kFirstName, oWpis.Imie);
    if (auto *nip = pole<PoleNipu>(slot::kNip); nip && !text::isBlank(oWpis.NIP))
        nip->PoleTekstowe::ustawDana(oWpis.NIP);
    if (!text::isBlank(oWpis.Adres)) {
        Address address = splitAddress(oWpis.Adres);
        if (address.flat)
            put(slot::kFlat, *address.flat);
        if (address.house)
            put(slot::kHouse, *address.house);
        put(slot::kStreet, address.street);
    }
    fill(slot::kPostcode, oWpis.KodPocztowy);
    fill(slot::kTown, oWpis.Miejscowosc);
    fill(slot::kPostOffice, oWpis.Miejscowosc);
    fill(slot::kCountry, oWpis.Kraj);
    fill(slot::kVoivodeship, oWpis.Wojewodztwo);
    fill(slot::kDistrict, oWpis.Powiat);
    fill(slot::kCommune, oWpis.Gmina);
    if (auto *start = pole<PoleDaty>(slot::kStartDate)) {
        start->UstawPustaDana();
        if (!text::isBlank(oWpis.DataRozpoczeciaDzialalnosci))
            start->ustawDana(parsujDate(oWpis.DataRozpoczeciaDzialalnosci));
    }
}

void EdycjaWspolnikow::poPobieraniuDanych(const OsobaZRejestru &oWpis)
{
    const int remembered = tablePool().current();
    wypelnijZRejestruKontrahentow(oWpis);
    auto *firstName = pole<PoleTekstowe>(slot::kFirstName);
    if (!firstName || !firstName->brakWartosci())
        return;
    // The register named no person: the NIP is the company's own.
    static constexpr const char *kCompanyAddress[] = {"KRAJ",  "WOJEWODZTW", "POWIAT",   "GMINA",
                                                      "ULICA", "NRDOMU",     "NRLOKALU", "MIEJSCOWOS",
                                                      "KOD",   "POCZTA"};
    if (OTWORZZBIOR("FIRMA") > 0) {
        if (Table *company = tablePool().table(tablePool().current())) {
            for (int i = 0; i < 10; ++i) {
                auto *f = pole<PoleTekstowe>(slot::kCountry + i);
                if (f && f->brakWartosci())
                    f->ustawDana(columnText(*company, kCompanyAddress[i]));
            }
        }
        ZAMKNIJZBIOR();
    }
    if (remembered > 0)
        tablePool().select(remembered);
    if (auto *nip = pole<PoleNipu>(slot::kNip))
        nip->ustawDana("", "");
}

} // namespace zv
