#include "period_close/PrzegladarkaZakonczeniaOkresu.h"

#include "platform/libs/settings/Opcje.h"
#include "platform/runtime/Globals.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/Files.h"
#include "platform/ui/Bitmapa.h"
#include "platform/ui/Gui.h"

#include <array>

namespace zv {
namespace {

using P = PrzegladarkaZakonczeniaOkresu;

// The icon of the file column's picture.
constexpr int kIkonaPliku = 6;

Value nowyWiersz(int rodzaj)
{
    Array row(P::kElementy);
    row[P::kRodzaj - 1] = rodzaj;
    row[P::kOstrzezenie - 1] = false;
    row[P::kZalacz - 1] = false;
    row[P::kDoOpisu - 1] = false;
    for (int e : {P::kKod, P::kPodkod, P::kNazwa, P::kOpis, P::kPesel})
        row[static_cast<std::size_t>(e - 1)] = "";
    row[P::kOrientacja - 1] = 0;
    return Value(std::move(row));
}

Value &at(const Value &row, int element)
{
    return row.asArray()[static_cast<std::size_t>(element - 1)];
}

bool niepuste(const Value &v)
{
    return !isEmpty(v);
}

// The description goes into the summary when there is one and the amount
// is either not empty or not given at all.
bool regulaOpisu(const Platnosc &p)
{
    return niepuste(p.opis) && (p.kwota.isNil() || niepuste(p.kwota));
}

Value globalna(std::string_view name)
{
    const Value *v = globals().find(name);
    return v ? *v : Value();
}

// Shown for a tick: the program's tick or cross picture, or nothing.
Value obrazekZaznaczenia(const Value &row, int tick, int condition)
{
    const bool allowed =
        niepuste(at(row, condition)) || at(row, P::kRodzaj).asNumber() == Decimal(P::kWszystkie);
    const Value &v = at(row, tick);
    if (!allowed || !v.isLogical())
        return Value("");
    return globalna(v.asLogical() ? "WdgBitmapYes" : "WdgBitmapCross");
}

} // namespace

PrzegladarkaZakonczeniaOkresu::PrzegladarkaZakonczeniaOkresu(Widget *parent, Point pos, Size size)
    : PrzegladarkaEdytowalna(parent, pos, size)
{
    nWiersze = 2;
    aArray = pustaTablica();
    lZmiennaIloscWierszy = false;
    addColumn([](const Value &row) { return obrazekZaznaczenia(row, kZalacz, kPlik); }, 5, "Załącz");
    addColumn(
        [](const Value &row) {
            std::string kod = at(row, kKod).isText() ? at(row, kKod).asText() : std::string();
            if (niepuste(at(row, kPodkod)))
                kod += " (" + at(row, kPodkod).asText() + ")";
            return Value(kod);
        },
        15, "Kod");
    addColumn(
        [this](const Value &row) {
            const Value &name = at(row, kNazwa);
            return Value(text::trim(cPrefiks + " " + (name.isText() ? name.asText() : std::string())));
        },
        30, "Nazwa");
    // An amount in złoty and grosze, whatever scale the kind handed over.
    addColumn(
        [](const Value &row) {
            const Value &kwota = at(row, kKwota);
            return kwota.isNumber() ? Value(kwota.asNumber().rounded(2)) : kwota;
        },
        13, "Kwota", "Z");
    addColumn([](const Value &row) { return obrazekZaznaczenia(row, kDoOpisu, kOpis); }, 5,
              "Kwota\r\ndo opisu");
    addColumn([](const Value &row) { return at(row, kTermin); }, 10, "Termin", "D");
    // One file picture, shared by all rows.
    const Value filePicture(std::make_shared<Bitmapa>(kIkonaPliku, Decimal(1)));
    addColumn([filePicture](const Value &row) { return niepuste(at(row, kPlik)) ? filePicture : Value(""); },
              2, "");
    colorBlock = [this](int row) { return kolorWiersza(row); };
    itemSelected = [this] { otworzPlik(); };
    przeskaluj();
}

Value PrzegladarkaZakonczeniaOkresu::pustyWiersz()
{
    return nowyWiersz(kWpis);
}

Value PrzegladarkaZakonczeniaOkresu::wierszWszystkich() const
{
    return nowyWiersz(kWszystkie);
}

ArrayRef PrzegladarkaZakonczeniaOkresu::pustaTablica()
{
    return std::make_shared<Array>(Array{pustyWiersz()});
}

void PrzegladarkaZakonczeniaOkresu::dodaj(Value row, const Value &kwota, const std::string &kod,
                                          const std::string &podkod, const std::string &pesel)
{
    // Within one code, sub-code and owner only the row added last carries
    // the amount and what goes with it; amounts are never added up.
    if (kwota.isNumber()) {
        for (Value &earlier : *aArray) {
            const Value &k = at(earlier, kKod), &pk = at(earlier, kPodkod), &ps = at(earlier, kPesel);
            if (k.isText() && k.asText() == kod && pk.isText() && pk.asText() == podkod && ps.isText() &&
                ps.asText() == pesel && at(earlier, kKwota).isNumber()) {
                for (int e : {kKwota, kTermin, kOpis, kNr})
                    at(earlier, e) = Value();
            }
        }
    }
    aArray->push_back(std::move(row));
}

void PrzegladarkaZakonczeniaOkresu::dodajZalacznik(bool tick, std::string kod, std::string podkod,
                                                   Platnosc platnosc)
{
    const Value plikGlobalny = globalna("cDrukPDFNazwaPliku");
    const std::string plik = plikGlobalny.isText() ? plikGlobalny.asText() : std::string();
    Value row = nowyWiersz(kWpis);
    at(row, kOstrzezenie) = text::isBlank(plik);
    at(row, kZalacz) = tick;
    at(row, kDoOpisu) = regulaOpisu(platnosc);
    at(row, kKod) = kod;
    at(row, kPodkod) = podkod;
    at(row, kNazwa) = FILENAME(plik);
    at(row, kKwota) = platnosc.kwota;
    at(row, kPlik) = plik;
    at(row, kOrientacja) =
        globalna("DrukarkaOrientacja").isNumber() ? globalna("DrukarkaOrientacja") : Value(0);
    at(row, kTermin) = platnosc.termin;
    at(row, kNr) = platnosc.nr;
    at(row, kOpis) = platnosc.opis;
    at(row, kPesel) = platnosc.pesel;
    dodaj(std::move(row), platnosc.kwota, kod, podkod, platnosc.pesel);
}

void PrzegladarkaZakonczeniaOkresu::dodajInfo(std::string nazwa, std::string kod, std::string podkod,
                                              Platnosc platnosc)
{
    Value row = nowyWiersz(kWpis);
    at(row, kDoOpisu) = regulaOpisu(platnosc);
    at(row, kKod) = kod;
    at(row, kPodkod) = podkod;
    at(row, kNazwa) = nazwa;
    at(row, kKwota) = platnosc.kwota;
    at(row, kPlik) = "";
    at(row, kOrientacja) =
        globalna("DrukarkaOrientacja").isNumber() ? globalna("DrukarkaOrientacja") : Value(0);
    at(row, kTermin) = platnosc.termin;
    at(row, kNr) = platnosc.nr;
    at(row, kOpis) = platnosc.opis;
    at(row, kPesel) = platnosc.pesel;
    dodaj(std::move(row), platnosc.kwota, kod, podkod, platnosc.pesel);
}

void PrzegladarkaZakonczeniaOkresu::dodajPlik(bool tick, std::string kod, std::string podkod,
                                              const std::string &path)
{
    Value row = nowyWiersz(kWpis);
    at(row, kOstrzezenie) = text::isBlank(path);
    at(row, kZalacz) = tick;
    at(row, kKod) = std::move(kod);
    at(row, kPodkod) = std::move(podkod);
    at(row, kNazwa) = FILENAME(path);
    at(row, kPlik) = path;
    aArray->push_back(std::move(row));
}

void PrzegladarkaZakonczeniaOkresu::dodajBlad(std::string text)
{
    Value row = nowyWiersz(kWpis);
    at(row, kOstrzezenie) = true;
    at(row, kNazwa) = std::move(text);
    aArray->push_back(std::move(row));
}

int PrzegladarkaZakonczeniaOkresu::kolumna(std::string_view name)
{
    static constexpr std::array<std::pair<std::string_view, int>, 13> kNames{{{"OSTRZEZENIE", kOstrzezenie},
                                                                              {"ZALACZ", kZalacz},
                                                                              {"DOOPISU", kDoOpisu},
                                                                              {"KOD", kKod},
                                                                              {"PODKOD", kPodkod},
                                                                              {"NAZWA", kNazwa},
                                                                              {"KWOTA", kKwota},
                                                                              {"PLIK", kPlik},
                                                                              {"ORIENTATION", kOrientacja},
                                                                              {"TERMIN", kTermin},
                                                                              {"NR", kNr},
                                                                              {"OPIS", kOpis},
                                                                              {"PESEL", kPesel}}};
    for (const auto &[n, position] : kNames) {
        if (n == name)
            return position;
    }
    throw RuntimeError("Nieznana kolumna " + std::string(name));
}

const Value &PrzegladarkaZakonczeniaOkresu::element(int row, int element) const
{
    return at((*aArray)[static_cast<std::size_t>(row - 1)], element);
}

bool PrzegladarkaZakonczeniaOkresu::czyWierszToWpis(int n) const
{
    if (n < 1 || n > static_cast<int>(aArray->size()))
        return false;
    const Value &kind = element(n, kRodzaj);
    return kind.isNumber() && kind.asNumber() == Decimal(kWpis);
}

std::string PrzegladarkaZakonczeniaOkresu::opis() const
{
    std::string text;
    for (const Value &row : *aArray) {
        if (niepuste(at(row, kDoOpisu)) && niepuste(at(row, kOpis))) {
            if (!text.empty())
                text += "\r\n\r\n";
            text += at(row, kOpis).asText();
        }
    }
    return text;
}

void PrzegladarkaZakonczeniaOkresu::uaktualnijWierszWszystkich()
{
    Value zalacz, doOpisu;
    for (const Value &row : *aArray) {
        if (at(row, kRodzaj).asNumber() != Decimal(kWpis))
            continue;
        if (niepuste(at(row, kPlik))) {
            if (at(row, kZalacz).isLogical() && at(row, kZalacz).asLogical()) {
                if (!(zalacz.isLogical() && !zalacz.asLogical()))
                    zalacz = true;
            } else {
                zalacz = false;
            }
        }
        if (niepuste(at(row, kOpis))) {
            if (at(row, kDoOpisu).isLogical() && at(row, kDoOpisu).asLogical()) {
                if (!(doOpisu.isLogical() && !doOpisu.asLogical()))
                    doOpisu = true;
            } else {
                doOpisu = false;
            }
        }
    }
    for (Value &row : *aArray) {
        if (at(row, kRodzaj).asNumber() != Decimal(kWszystkie))
            continue;
        at(row, kZalacz) = zalacz;
        at(row, kDoOpisu) = doOpisu;
        at(row, kNazwa) = zalacz.isLogical() || doOpisu.isLogical() ? "<dla wszystkich>" : "";
    }
    refreshAll();
}

void PrzegladarkaZakonczeniaOkresu::zmianaDlaWszystkich(int n)
{
    Value value = true;
    for (const Value &row : *aArray) {
        if (at(row, kRodzaj).asNumber() == Decimal(kWszystkie))
            value = at(row, n);
    }
    for (Value &row : *aArray) {
        if (at(row, kRodzaj).asNumber() == Decimal(kWpis))
            at(row, n) = value;
    }
    if (bUpdate)
        bUpdate();
    else
        refreshAll();
}

int PrzegladarkaZakonczeniaOkresu::kolorWiersza(int row)
{
    if (row < 1 || row > static_cast<int>(aArray->size()))
        return -1;
    auto opcje = globals().exists("Opcje") ? globals().objectAs<Opcje>("Opcje") : nullptr;
    const bool ciemny = opcje && opcje->logical("darkMode");
    if (niepuste(element(row, kOstrzezenie)))
        return ciemny ? kRgbOstrzezenieCiemny : kRgbOstrzezenie;
    if (element(row, kRodzaj).asNumber() == Decimal(kWszystkie))
        return ciemny ? kRgbWszystkieCiemny : kRgbWszystkie;
    return -1;
}

Field *PrzegladarkaZakonczeniaOkresu::edytuj(Point cell)
{
    const int row = cell.x, column = cell.y;
    if (row < 1 || row > static_cast<int>(aArray->size()))
        return nullptr;
    const Value &wiersz = (*aArray)[static_cast<std::size_t>(row - 1)];
    const bool wszystkie = at(wiersz, kRodzaj).asNumber() == Decimal(kWszystkie);
    auto tick = [&](int e, int condition) -> Field * {
        if (!(niepuste(at(wiersz, condition)) || (wszystkie && at(wiersz, e).isLogical())))
            return nullptr;
        auto *box = make<KomorkaZaznaczenia>(this, Point{row, e});
        box->ustawZwrot(row, e);
        box->ustawDana(niepuste(at(wiersz, e)));
        if (wszystkie)
            box->bZmiana = [this, e] { zmianaDlaWszystkich(e); };
        else
            box->bZmiana = [this] {
                // The summary follows the ticks at once, as it does for the for-all row.
                uaktualnijWierszWszystkich();
                if (bUpdate)
                    bUpdate();
            };
        return box;
    };
    switch (column) {
    case 1: return tick(kZalacz, kPlik);
    case 3: {
        if (!niepuste(at(wiersz, kPlik)))
            return nullptr;
        auto *cellEditor = make<KomorkaTekstowa>(this, Point{row, kNazwa}, 255);
        cellEditor->ustawZwrot(row, kNazwa);
        cellEditor->ustawDana(at(wiersz, kNazwa).isText() ? at(wiersz, kNazwa).asText() : std::string());
        return cellEditor;
    }
    case 5: return tick(kDoOpisu, kOpis);
    default: return nullptr;
    }
}

void PrzegladarkaZakonczeniaOkresu::otworzPlik()
{
    if (colPos != 7 || nPos() < 1 || nPos() > static_cast<int>(aArray->size()))
        return;
    const Value &plik = element(nPos(), kPlik);
    if (!niepuste(plik))
        return;
    // The front-end says so when no viewer can be started; nothing else
    // stops the list.
    try {
        gui().frontEnd().showDocument(plik.asText());
    } catch (const std::exception &) {
    }
}

} // namespace zv
