// "Informacje ogólne" and "Udział": identity, tax office, address and bank
// data, and the share history; every field exists in every year.
#include "partner_editor/EdycjaWspolnikow.h"
#include "partner_editor/PartnerSlots.h"
#include "partner_editor/RecordFields.h"
#include "partners/PoleUdzialuWspolnika.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/libs/core/fields/PoleKodu.h"
#include "platform/libs/core/fields/PoleKontaBankowego.h"
#include "platform/libs/core/fields/PoleKraju.h"
#include "platform/libs/core/fields/PoleMikrorachunku.h"
#include "platform/libs/core/fields/PoleNipu.h"
#include "platform/libs/core/fields/PoleUrzeduSkarbowego.h"
#include "platform/libs/core/fields/PoleWojewodztwa.h"
#include "platform/libs/core/fields/PoleWybiorcze.h"
#include "platform/runtime/Text.h"
#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleDaty.h"

namespace zv {
namespace {

// The texts of slots 7..16, in slot order.
constexpr const char *kAddressColumns[] = {"KRAJ",   "WOJEWODZTW", "POWIAT",     "GMINA", "ULICA",
                                           "NRDOMU", "NRLOKALU",   "MIEJSCOWOS", "KOD",   "POCZTA"};

// The texts compared trimmed: tax office, names and address.
struct TextColumn {
    int slot;
    const char *column;
};
constexpr TextColumn kTrimmedTexts[] = {
    {slot::kTaxOffice, "URZADSKARB"}, {slot::kSurname, "NAZWISKO"}, {slot::kFirstName, "IMIE"}};
// The texts compared plainly.
constexpr TextColumn kPlainTexts[] = {
    {slot::kBank, "BANK"}, {slot::kPesel, "PESEL"}, {slot::kIdCard, "DOWOD"}};

} // namespace

void EdycjaWspolnikow::buildPersonalTab(Widget *page, int nH)
{
    const int width = Rozmiar.width();
    auto rowY = [nH](int row) { return nH + 20 - 30 * row; };
    auto label = [page](int x, int y, const char *text) { make<Napis>(page, Point{x, y}, text); };
    auto text = [&](int slotNo, Point pos, Size size, int length, int help) {
        auto *f = make<PoleTekstowe>(page, pos, size, length);
        // Created here, in form order, whether it has help or not: a peer
        // made later, when the window shows, would come last in the Tab order.
        if (help)
            f->create(help);
        else
            f->create();
        Pole[static_cast<std::size_t>(slotNo)] = f;
        return f;
    };

    int y = rowY(0);
    label(10, y, "Nazwisko");
    text(slot::kSurname, {100, y}, {270, 20}, 30, 119)->wymagane();
    label(380, y, "Pierwsze imię");
    text(slot::kFirstName, {470, y}, {width - 495, 20}, 30, 120)->wymagane();

    y = rowY(1);
    label(10, y, "Urząd skarbowy");
    auto *office = make<PoleUrzeduSkarbowego>(page, Point{100, y}, Size{width - 145, 20});
    office->create(117);
    Pole[slot::kTaxOffice] = office;

    y = rowY(2);
    label(10, y + 2, "Data urodzenia");
    auto *birth = make<PoleDaty>(page, Point{100, y});
    birth->create(121);
    birth->UstawPustaDana();
    birth->mozeBycPuste();
    birth->dataZmieniona = [this] { zmianaDatyUrodzenia(); };
    Pole[slot::kBirthDate] = birth;
    label(240, y + 2, "NIP");
    auto *nip = make<PoleNipu>(page, Point{270, y});
    nip->create(122);
    nip->bZmiana = [this] { zmianaNIPu(); };
    nip->rejestrKontrahentow(
        [this](const ObjectRef &entry) { wypelnijZRejestruKontrahentow(osobaZRejestru(entry)); },
        {Value("RejestrRegon")});
    Pole[slot::kNip] = nip;
    label(465, y + 2, "PESEL");
    auto *pesel = make<PoleWybiorcze>(page, Point{515, y}, Size{105, 20}, 11, "0123456789");
    pesel->create(377);
    pesel->wymagane();
    pesel->bZmiana = [this] { zmianaPESELu(); };
    Pole[slot::kPesel] = pesel;

    y = rowY(3);
    label(10, y, "Mikrorachunek");
    auto *micro = make<PoleMikrorachunku>(page, Point{100, y}, Size{230, 20});
    micro->create();
    Pole[slot::kMicroAccount] = micro;

    y = rowY(4);
    make<Napis>(page, Point{10, y + 10}, "Numer dowodu");
    make<Napis>(page, Point{10, y - 5}, "osobistego");
    text(slot::kIdCard, {100, y}, {200, 20}, 9, 0);

    // The address, one field a row but for the house and flat numbers, the
    // town and its postcode.
    struct AddressRow {
        int row, labelX;
        const char *caption;
        int slotNo, x, fieldWidth, length, help;
    };
    static constexpr AddressRow kAddress[] = {
        {5, 10, "Kraj", slot::kCountry, 100, 180, 30, 123},
        {6, 10, "Województwo", slot::kVoivodeship, 100, 200, 30, 124},
        {7, 10, "Powiat", slot::kDistrict, 100, 200, 30, 125},
        {8, 10, "Gmina", slot::kCommune, 100, 200, 30, 126},
        {9, 10, "Ulica", slot::kStreet, 100, 200, 50, 127},
        {9, 310, "Numer domu", slot::kHouse, 400, 50, 7, 128},
        {9, 460, "Numer lokalu", slot::kFlat, 550, 70, 7, 129},
        {10, 10, "Miejscowość", slot::kTown, 100, 200, 30, 130},
        {10, 310, "Kod", slot::kPostcode, 350, 70, 10, 131},
        {11, 10, "Poczta", slot::kPostOffice, 100, 200, 30, 132},
        {12, 10, "Bank", slot::kBank, 100, 250, 50, 378},
        {12, 360, "Konto", slot::kAccount, 450, 200, 52, 379},
    };
    for (const AddressRow &r : kAddress) {
        const Point pos{r.x, rowY(r.row)};
        const Size size{r.fieldWidth, 20};
        label(r.labelX, rowY(r.row), r.caption);
        Field *f = nullptr;
        if (r.slotNo == slot::kCountry)
            f = make<PoleKraju>(page, pos, size);
        else if (r.slotNo == slot::kVoivodeship)
            f = make<PoleWojewodztwa>(page, pos, size);
        else if (r.slotNo == slot::kPostcode)
            f = make<PoleKodu>(page, pos);
        else if (r.slotNo == slot::kAccount)
            f = make<PoleKontaBankowego>(page, pos, size);
        if (f) {
            f->create(r.help);
            Pole[static_cast<std::size_t>(r.slotNo)] = f;
        } else {
            text(r.slotNo, pos, size, r.length, r.help);
        }
    }

    m_udzialy = make<PoleUdzialuWspolnika>(oGrupaZakladek->Zakladka[1], Point{10, 10}, Size{340, nH + 30});
    m_udzialy->create();
}

void EdycjaWspolnikow::loadPersonalTab(const Table &rec)
{
    for (const TextColumn &c : kTrimmedTexts)
        setFieldValue(Pole[static_cast<std::size_t>(c.slot)], column(rec, c.column));
    for (int i = 0; i < 10; ++i)
        setFieldValue(Pole[static_cast<std::size_t>(slot::kCountry + i)], column(rec, kAddressColumns[i]));
    for (const TextColumn &c : kPlainTexts)
        setFieldValue(Pole[static_cast<std::size_t>(c.slot)], column(rec, c.column));
    setFieldValue(Pole[slot::kBirthDate], column(rec, "DATAURODZE"));
    if (auto *nip = pole<PoleNipu>(slot::kNip))
        nip->ustawDana(columnText(rec, "NIP"), columnText(rec, "NIP_KOD"));
    if (auto *micro = pole<PoleMikrorachunku>(slot::kMicroAccount))
        micro->ustawDana(columnText(rec, "MIKRO_R"), columnText(rec, "NIP"));
    setFieldValue(Pole[slot::kAccount], column(rec, "KONTO"));
    if (m_udzialy)
        m_udzialy->wypelnijPola();
}

bool EdycjaWspolnikow::personalTabChanged(const Table &rec) const
{
    for (const TextColumn &c : kTrimmedTexts) {
        if (trimmedDiffers(fieldValue(Pole[static_cast<std::size_t>(c.slot)]).asText(),
                           columnText(rec, c.column)))
            return true;
    }
    for (int i = 0; i < 10; ++i) {
        const Field *f = Pole[static_cast<std::size_t>(slot::kCountry + i)];
        if (trimmedDiffers(fieldValue(f).asText(), columnText(rec, kAddressColumns[i])))
            return true;
    }
    for (const TextColumn &c : kPlainTexts) {
        if (differs(fieldValue(Pole[static_cast<std::size_t>(c.slot)]), column(rec, c.column)))
            return true;
    }
    if (differs(fieldValue(Pole[slot::kBirthDate]), column(rec, "DATAURODZE")))
        return true;
    if (auto *nip = pole<PoleNipu>(slot::kNip)) {
        if (differs(Value(nip->pobierzDana()), column(rec, "NIP")) ||
            differs(Value(nip->pobierzKod()), column(rec, "NIP_KOD")))
            return true;
    }
    if (differs(fieldValue(Pole[slot::kMicroAccount]), column(rec, "MIKRO_R")))
        return true;
    if (text::trimRight(fieldValue(Pole[slot::kAccount]).asText()) != columnText(rec, "KONTO"))
        return true;
    if (m_udzialy && m_udzialy->saZmiany())
        return true;
    return false;
}

void EdycjaWspolnikow::savePersonalTab(Table &rec)
{
    for (const TextColumn &c : kTrimmedTexts)
        put(rec, c.column, fieldValue(Pole[static_cast<std::size_t>(c.slot)]));
    for (int i = 0; i < 10; ++i)
        put(rec, kAddressColumns[i], fieldValue(Pole[static_cast<std::size_t>(slot::kCountry + i)]));
    for (const TextColumn &c : kPlainTexts)
        put(rec, c.column, fieldValue(Pole[static_cast<std::size_t>(c.slot)]));
    put(rec, "DATAURODZE", fieldValue(Pole[slot::kBirthDate]));
    if (auto *nip = pole<PoleNipu>(slot::kNip)) {
        put(rec, "NIP", Value(nip->pobierzDana()));
        put(rec, "NIP_KOD", Value(nip->pobierzKod()));
    }
    put(rec, "MIKRO_R", fieldValue(Pole[slot::kMicroAccount]));
    put(rec, "KONTO", Value(text::trimRight(fieldValue(Pole[slot::kAccount]).asText())));
}

void EdycjaWspolnikow::presetNewOwner()
{
    const int remembered = tablePool().current();
    if (OTWORZZBIOR("FIRMA") > 0) {
        if (Table *company = tablePool().table(tablePool().current())) {
            if (auto *office = pole<PoleUrzeduSkarbowego>(slot::kTaxOffice); office && office->brakWartosci())
                office->ustawDana(columnText(*company, "URZADSKARB"));
            auto *nip = pole<PoleNipu>(slot::kNip);
            if (m_form.iloscWspolnikow == 0 && nip && nip->brakWartosci()) {
                nip->ustawDana(columnText(*company, "NIP"), columnText(*company, "NIP_KOD"));
                zmianaNIPu();
            }
        }
        ZAMKNIJZBIOR();
    }
    if (remembered > 0)
        tablePool().select(remembered);
    if (auto *nip = pole<PoleNipu>(slot::kNip); nip && !nip->brakWartosci()) {
        nip->rejestrKontrahentowWybierz(
            [this](const ObjectRef &entry) { poPobieraniuDanych(osobaZRejestru(entry)); },
            {Value("RejestrRegon")});
    }
    if (jest(slot::kFpPosting))
        setFieldValue(Pole[slot::kFpPosting], Value(true));
}

} // namespace zv
