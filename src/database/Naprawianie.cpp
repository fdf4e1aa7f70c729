#include "database/Naprawianie.h"

#include "database/DocumentQueries.h"
#include "database/Indeksowanie.h"
#include "database/WartosciZPozycji.h"
#include "platform/db/FieldWrites.h"
#include "platform/db/KeyedWalk.h"
#include "platform/db/KnownMatches.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Dictionary.h"
#include "platform/libs/accounting/Ksiegowe.h"
#include "platform/libs/company/Firma.h"
#include "platform/libs/registers/EdycjaKlienta.h"
#include "platform/libs/warehouse/FunkcjeMagazynu.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/Files.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OknoModalne.h"
#include "platform/ui/OknoPostepu.h"
#include "platform/ui/Przegladarka.h"
#include "platform/ui/PrzyciskZIkona.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace zv {
namespace {

using document_queries::current;
using document_queries::keyValues;
using document_queries::kNaglowek;
using document_queries::kPozycje;

constexpr const char *kPoprawiono = "Poprawiono";
constexpr const char *kNiePoprawiono = "Nie poprawiono";
constexpr const char *kUsunieto = "Usunięto";
constexpr const char *kWDzienniku = "FROM DZIENNIK WHERE ROK={1} AND NUMER_DOK={2}";
constexpr const char *kWKsiedze = "FROM WPISY WHERE ROK={1} AND NUMER_DOK={2}";

int globalInteger(const char *name, int fallback)
{
    const Value *v = globals().find(name);
    return v && v->isNumber() ? static_cast<int>(v->asNumber().toInteger()) : fallback;
}

void setGlobal(const char *name, const Value &value)
{
    if (globals().exists(name))
        globals().set(name, value);
    else
        globals().declare(name, value);
}

// A value with exactly `decimals` digits after the point.
std::string fixed(const Decimal &value, int decimals)
{
    std::string text = ZAOKRAGLIJ(value, decimals).toString();
    std::size_t point = text.find('.');
    if (decimals <= 0)
        return point == std::string::npos ? text : text.substr(0, point);
    if (point == std::string::npos) {
        point = text.size();
        text += '.';
    }
    text.resize(point + 1 + static_cast<std::size_t>(decimals), '0');
    return text;
}

// The number of VAT registers: the register field's class member when the
// register library is there, else the company's VAT registers (`aWVat`).
// Nothing when neither says; the register check is left out then.
std::optional<int> liczbaRejestrow()
{
    if (auto field = publicNames().classObject("POLEREJESTRU")) {
        const Value count = field->get("liczbaRejestrow");
        if (count.isNumber())
            return static_cast<int>(count.asNumber().toInteger());
    }
    if (const Value *registers = globals().find("aWVat");
        registers && registers->isArray() && !registers->asArray().empty())
        return static_cast<int>(registers->asArray().size());
    return std::nullopt;
}

// A position of a document "20 " (the symbol as kluczBiezacegoRekordu reads it).
bool pozycjaDokumentu20(const Table &t)
{
    std::string padded = textField(t, "SYMBOL");
    padded.resize(3, ' ');
    return padded == "20 ";
}

// What RaportObrotowSkrocony::stan() gives for each stock item, from one
// pass over the positions in the order they lie in the file instead of one
// seek per item. An item's positions are the ones whose key in the item
// order begins with the item's seek key, the ones a seek visits; seek keys
// of one length (as they are in a one-byte code page) let the pass add each
// position's quantity up under the beginning of its key.
class StanyZPozycji {
public:
    // Nothing when the pass could not answer for this item.
    std::optional<Decimal> stan(const std::string &magazyn, const std::string &index)
    {
        const std::string key = FunkcjeMagazynu::kluczTowaru(magazyn, index);
        if (!m_read)
            m_read = read(key);
        if (!*m_read)
            return std::nullopt;
        const std::string seek = encode(key, m_codePage).bytes;
        if (seek.size() != m_seekLength)
            return std::nullopt;
        const auto found = m_stany.find(seek);
        return found == m_stany.end() ? Decimal() : found->second;
    }

private:
    // `seek`: the first item's seek key, whose length all others must have.
    bool read(const std::string &seek)
    {
        const int previous = m_pool.current();
        const Result<int> area = m_pool.open("OBROTYT");
        if (!area) {
            m_pool.select(previous);
            return false;
        }
        Table &t = *m_pool.table(*area);
        const int symbolField = t.fieldIndex("SYMBOL"), quantityField = t.fieldIndex("ILOSC");
        m_codePage = t.codePage();
        const std::size_t seekLength = m_seekLength = encode(seek, m_codePage).bytes.size();
        std::string symbol, previousSymbol;
        std::optional<Decimal> direction; // what one of previousSymbol's comes to
        const bool read = symbolField >= 0 && quantityField >= 0 &&
                          walkWithKeys(t, kKolejnoscTowarow, [&](std::string_view key) {
                              // The symbol as get() reads it, without a value made for the text.
                              symbol.clear();
                              if (!t.isNull(symbolField)) {
                                  t.getText(symbolField, symbol);
                                  symbol.resize(3, ' ');
                              }
                              // A document kind is looked up once per run of one symbol.
                              if (symbol != previousSymbol || previousSymbol.empty()) {
                                  direction = RaportObrotowSkrocony::zmiana(symbol, Decimal(1));
                                  previousSymbol = symbol;
                              }
                              if (!direction || key.size() < seekLength)
                                  return;
                              const Value quantity = t.get(quantityField);
                              const Decimal ilosc = quantity.isNumber() ? quantity.asNumber() : Decimal();
                              const Decimal change = direction->sign() > 0 ? ilosc : -ilosc;
                              key = key.substr(0, seekLength);
                              if (auto found = m_stany.find(key); found != m_stany.end())
                                  found->second += change;
                              else
                                  m_stany.emplace(std::string(key), change);
                          }).isOk();
        (void)m_pool.close(*area);
        m_pool.select(previous);
        return read;
    }

    static constexpr int kKolejnoscTowarow = 2; // MAGAZYN+INDEX+DTOS(DATA_DOK)
    std::optional<bool> m_read;
    std::size_t m_seekLength = 0;
    // Looked up by the beginning of a key as it lies in the walk's buffer.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    TablePool &m_pool = tablePool();
    std::unordered_map<std::string, Decimal, TextHash, std::equal_to<>> m_stany;
    CodePage m_codePage{};
};

class Sprawdzanie {
public:
    Sprawdzanie(const std::atomic<bool> *anuluj, const std::function<void()> &krok)
        : m_anuluj(anuluj), m_krok(krok)
    {}

    std::vector<Ustalenie> run()
    {
        walk("WPISY", [this] { wpis(); });
        walk("DZIENNIK", [this] { wpis(); });
        walk("OBROTYD", [this] { naglowek(); });
        walk("OBROTYT", [this] { pozycja(); });
        walk("KLIENT", [this] { kontrahent(); });
        walk("TOWAR", [this] { towar(); });
        return std::move(m_ustalenia);
    }

private:
    void add(const char *stan, std::string opis) { m_ustalenia.push_back({stan, std::move(opis)}); }

    template <class Body>
    void walk(const char *table, Body body)
    {
        ENUMERATORREKORDOW records(table);
        records.ustawAnuluj(m_anuluj);
        m_area = 0;
        if (records.Otworz()) {
            m_area = records.area();
            while (records.Nastepny())
                body();
            records.Zamknij();
        }
        if (m_krok)
            m_krok();
    }
    void back() { m_pool.select(m_area); }

    // Entries and posted documents.
    void wpis()
    {
        Table &t = current();
        const auto tail = [&t] { // for findings only
            return " w dokumencie " + text::trim(textField(t, "NUMER_DOK")) + " z dnia " +
                   dateField(t, "DATA").format();
        };
        // The working month, for the fixes only (read when one is made).
        const auto month = [] { return globalInteger("MiesiacKsiegowy", 1); };
        const Decimal ks = numberField(t, "MIES_KS");
        if (ks < Decimal(1) || ks > Decimal(12)) {
            FORCERECLOCK();
            setOrThrow(t, "MIES_KS", Value(month()));
            add(kPoprawiono, "Nieprawidłowy miesiąc księgowania" + tail() + ". Sprawdź dokument.");
            RECUNLOCK();
        }
        const Decimal vat = numberField(t, "MIES_VAT");
        if (vat < Decimal(0) || vat > Decimal(12)) {
            FORCERECLOCK();
            setOrThrow(t, "MIES_VAT", Value(month()));
            add(kPoprawiono, "Nieprawidłowy miesiąc zaliczenia do VAT" + tail() + ". Sprawdź dokument.");
            RECUNLOCK();
        }
        const Decimal rejestr = numberField(t, "REJESTR");
        if (m_rejestry && (rejestr > Decimal(*m_rejestry) || rejestr < Decimal(0)))
            add(kNiePoprawiono, "Nieprawidłowy rejestr VAT" + tail());
        if (text::trim(textField(t, "UID")).empty()) {
            FORCERECLOCK();
            setOrThrow(t, "UID", Value(noweUID()));
            RECUNLOCK();
        }
    }

    // Warehouse document headers.
    void naglowek()
    {
        Table &t = current();
        const KluczDokumentu key = kluczBiezacegoRekordu();
        const auto numer = [&key] { return FunkcjeMagazynu::pelenNumer(key); }; // for findings only
        const int year = m_rokKsiegowy;
        if (numberField(t, "STAN") == Decimal(1) && key.rok == year &&
            !dokumentKsiegowyIstnieje(textField(t, "FAKTURA")))
            add(kNiePoprawiono, "Dokument " + numer() +
                                    " jest oznaczony jako zaksięgowany, ale nie znaleziono dokumentu " +
                                    text::trim(textField(t, "FAKTURA")) + " w roku " + std::to_string(year));
        back();
        if (key.symbol == "PR ") {
            produkcja(key, numer());
            back();
        }
        if (key.numer == 0 && key.miesiac == 0 && key.rok == 0) {
            add(kUsunieto, "Błędny dokument 0/0");
            USUNREKORD();
            return;
        }
        if (key.symbol == "20 ") {
            add(kUsunieto, "Błędny dokument " + FunkcjeMagazynu::numerDokumentu());
            USUNREKORD();
            return;
        }
        const bool positions = m_pozycje.exists(keyValues(key));
        back();
        if (!positions) {
            if (PYTANIEDOMYSLNIENIE("Dokument " + numer() +
                                    " jest najprawdopodobniej uszkodzony. Czy chcesz zatem go usunąć?")) {
                add(kUsunieto, "Dokument " + numer() + " nie posiadał żadnych pozycji");
                back();
                USUNREKORD();
            } else {
                add(kNiePoprawiono,
                    "Dokument " + FunkcjeMagazynu::numerDokumentu() + " nie posiadał żadnych pozycji");
            }
            return;
        }
        if (key.rok != m_rok)
            ustawRok(key.rok);
        Table &header = current();
        const bool gross = header.get("CENA_BRT").isLogical() && header.get("CENA_BRT").asLogical();
        if (gross || numberField(header, "WARTOSC_F").isZero()) {
            // Compared as the fields keep them: worked out to more decimals
            // than they hold, an unchanged document would be written on every run.
            const auto differs = [&header](const std::pair<Decimal, Decimal> &values) {
                return numberAsStored(header, "WARTOSC_D", values.first) !=
                           numberField(header, "WARTOSC_D") ||
                       numberAsStored(header, "WARTOSC_F", values.second) != numberField(header, "WARTOSC_F");
            };
            // Only a value the pass finds right is taken from it; one to be
            // written is worked out from the positions as they are now.
            const auto known = m_wartosci.wartosci(key, gross);
            if (known && !differs(*known))
                return;
            const auto [net, brutto] = FunkcjeMagazynu::wartoscDokumentuNettoIBrutto(key, gross);
            back();
            if (differs({net, brutto})) {
                FORCERECLOCK();
                Status written = header.set("WARTOSC_D", Value(net));
                if (written)
                    written = header.set("WARTOSC_F", Value(brutto));
                RECUNLOCK();
                if (!written)
                    add(kNiePoprawiono,
                        "Nie zapisano wartości dokumentu " + numer() + ": " + written.message());
            }
        }
    }

    // Price decimals and VAT state of a document year's company record.
    void ustawRok(int year)
    {
        const std::string path = globals().text("KatalogKorzenia") + std::to_string(year) + "/FIRMA";
        if (OTWORZZBIOR(path) >= 0) {
            const Table &firma = current();
            setGlobal("MagazynIMPP",
                      Value(static_cast<int>(numberField(firma, "CENA_IMPP").toInteger()) + 2));
            const Value vat = firma.get("WVAT");
            setGlobal("WVat", Value(vat.isLogical() && vat.asLogical()));
            ZAMKNIJZBIOR();
            if (const Value *company = globals().find("oFirma");
                company && company->isObject() && company->asObject()->respondsTo("UaktualnijWVAT"))
                (void)company->asObject()->send("UaktualnijWVAT");
        }
        back();
        m_rok = year;
    }

    // A production document: the value recorded for each product against
    // the cost of the materials consumed after it.
    void produkcja(const KluczDokumentu &key, const std::string &numer)
    {
        const int decimals = globalInteger("MagazynIMPP", 4);
        Decimal value, cost;
        std::string magazyn, index;
        const auto finding = [&] {
            add(kNiePoprawiono, "Dokument " + numer + " zawiera błędnie obliczoną wartość produkcji towaru " +
                                    text::trim(magazyn) + " " + text::trim(index) + " " +
                                    fixed(value, decimals) + " powinno być " + fixed(cost, decimals));
        };
        if (!XQL(kPozycje, keyValues(key))) {
            XQLCLOSE();
            return;
        }
        do {
            const Table &p = current();
            const Decimal ilosc = numberField(p, "ILOSC_RZ");
            if (ilosc > Decimal(0)) {
                if (ZAOKRAGLIJ(value, decimals) != ZAOKRAGLIJ(cost, decimals))
                    finding();
                magazyn = textField(p, "MAGAZYN");
                index = textField(p, "INDEX");
                value = ZAOKRAGLIJ(numberField(p, "CENA_RZ"), decimals);
                cost = ZAOKRAGLIJ(Decimal(0), decimals);
            } else if (ilosc < Decimal(0)) {
                cost -= ZAOKRAGLIJ(numberField(p, "CENA_RZ") * ilosc, decimals);
            }
        } while (XQLNEXT());
        XQLCLOSE();
        const Decimal difference = ZAOKRAGLIJ(value, decimals) - ZAOKRAGLIJ(cost, decimals);
        if (difference > Decimal::fromUnits(1, 2) || difference < Decimal::fromUnits(-1, 2))
            finding();
    }

    // Warehouse document positions.
    void pozycja()
    {
        Table &t = current();
        if (!dateField(t, "DATA_DOK").isEmpty() && !pozycjaDokumentu20(t))
            return; // a sound position: the common case, told apart without its whole key
        const KluczDokumentu key = kluczBiezacegoRekordu();
        if (key.symbol == "20 ") {
            USUNREKORD();
            add(kUsunieto, "Błędna pozycja dokumentu " + FunkcjeMagazynu::pelenNumer(key));
            return;
        }
        if (!dateField(t, "DATA_DOK").isEmpty())
            return;
        Date date;
        if (XQL(kNaglowek, keyValues(key)))
            date = dateField(current(), "DATA_DOK");
        XQLCLOSE();
        back();
        if (!date.isEmpty() && RECLOCK()) {
            setOrThrow(t, "DATA_DOK", Value(date));
            RECUNLOCK();
            add(kPoprawiono,
                "Brakująca data dokumentu w pozycji dokumentu " + FunkcjeMagazynu::pelenNumer(key));
        }
    }

    // Contractors whose short name begins with a blank.
    void kontrahent()
    {
        Table &t = current();
        const std::string old = textField(t, "NAZWA_SKR");
        if (!old.starts_with(" "))
            return;
        if (!RECLOCK()) {
            add(kNiePoprawiono, "Nie poprawiono dane kontrahenta " + text::trim(old));
            return;
        }
        const std::string name = text::trim(old);
        setOrThrow(t, "NAZWA_SKR", Value(name));
        RECUNLOCK();
        (void)EdycjaKlienta::zmianaNazwySkroconejWZaleznychTabelach(name, old);
        back();
        EdycjaKlienta::zmianaDanychAdresowych(name, Date::fromYmd(globalInteger("RokKsiegowy", 2000), 1, 1));
        add(kPoprawiono, "Poprawiono dane kontrahenta " + name);
    }

    // Stock items whose stock differs from what their documents give.
    void towar()
    {
        const Table &t = current();
        if (!t.get("TOWAR").isLogical() || !t.get("TOWAR").asLogical())
            return;
        const std::string magazyn = textField(t, "MAGAZYN"), index = textField(t, "INDEX");
        const Decimal stored = numberField(t, "STAN");
        // A difference the pass shows is checked with the item's own seek,
        // so what is reported is what the positions hold now.
        const std::optional<Decimal> known = m_stany.stan(magazyn, index);
        const Decimal fromDocuments =
            known && *known == stored ? *known : RaportObrotowSkrocony(magazyn, index).stan();
        back();
        if (fromDocuments != stored)
            add(kNiePoprawiono, "Dla towaru " + text::trim(magazyn) + " " + text::trim(index) +
                                    " stan magazynowy " + stored.toString() +
                                    " jest inny niż aktualny stan wynikający z dokumentów " +
                                    fromDocuments.toString());
    }

    // The accounting document a warehouse header is posted to, in the
    // working year's book or journal.
    bool dokumentKsiegowyIstnieje(const std::string &faktura)
    {
        const std::vector<Value> document{Value(m_rokKsiegowy), Value(text::trim(faktura))};
        if (m_wDzienniku.seen(document) || m_wKsiedze.seen(document))
            return true;
        return XQLEXISTS(kWDzienniku, document) || XQLEXISTS(kWKsiedze, document);
    }

    TablePool &m_pool = tablePool();
    const std::atomic<bool> *m_anuluj;
    const std::function<void()> &m_krok;
    // The header walk asks these once per document; each is read in one
    // pass when first asked (the walk writes none of these tables).
    KnownMatches m_pozycje{kPozycje};
    KnownMatches m_wDzienniku{kWDzienniku}, m_wKsiedze{kWKsiedze};
    StanyZPozycji m_stany;
    WartosciZPozycji m_wartosci;
    std::optional<int> m_rejestry = liczbaRejestrow();
    const int m_rokKsiegowy = globalInteger("RokKsiegowy", 0); // the working year; no step changes it
    std::vector<Ustalenie> m_ustalenia;
    int m_area = 0;
    int m_rok = 0;
};

// The table files of the data root as a crash or a damaged copy leaves
// them. A table that does not open for a fault the engine can mend (a header
// counting more records than the file holds, a missing memo file) is mended
// without losing a whole record; after the counted records, whole ones an
// append cut short left are counted and a record cut in half is removed
// (what it held is told), and other bytes are left unless they are a few
// holding no text.
// A table that cannot be opened or mended is listed as not repaired. One
// that another user (or this program) has open opens, so it is whole, and
// it is left for a later repair; tables in a layout we do not write are
// not ours to repair.
void koniecTabeli(const TailRepair &repaired, const std::string &name, std::vector<Ustalenie> &found)
{
    if (repaired.recordsCounted != 0)
        found.push_back(
            {kPoprawiono, "Przywrócono rekordy dopisane do tabeli " + name +
                              " bez zapisania ich liczby: " + std::to_string(repaired.recordsCounted)});
    if (repaired.blankRecordsCut != 0)
        found.push_back({kUsunieto, "Usunięto puste rekordy z końca tabeli " + name +
                                        ", dopisane bez wartości i bez zapisania ich liczby: " +
                                        std::to_string(repaired.blankRecordsCut)});
    if (repaired.bytesCut != 0)
        found.push_back({kUsunieto, "Usunięto niepełny rekord z końca tabeli " + name + " (bajtów: " +
                                        std::to_string(repaired.bytesCut) + "): " + repaired.cutBytes});
    if (repaired.strayBytesCut != 0)
        found.push_back({kUsunieto, "Usunięto z końca tabeli " + name +
                                        " bajty, które nie były rekordami (bajtów: " +
                                        std::to_string(repaired.strayBytesCut) + "): " + repaired.cutBytes});
    if (repaired.strayBytesLeft != 0)
        found.push_back({kNiePoprawiono, "Za ostatnim rekordem tabeli " + name +
                                             " leżą bajty, które nie są rekordami (bajtów: " +
                                             std::to_string(repaired.strayBytesLeft) +
                                             "), być może dane innego programu; pozostawiono je w pliku bez "
                                             "zmian, a do tabeli nie można dopisywać rekordów"});
    if (repaired.recordsLeft != 0)
        found.push_back(
            {kNiePoprawiono, "Nie policzono rekordów dopisanych na końcu tabeli " + name +
                                 " bez zapisania ich liczby: " + std::to_string(repaired.recordsLeft) + " (" +
                                 repaired.whyLeft + "); pozostawiono je w pliku bez zmian"});
    if (repaired.blankRecordsCounted != 0)
        found.push_back({kNiePoprawiono, "Tabela " + name + " kończy się pustymi rekordami (od rekordu " +
                                             std::to_string(repaired.firstBlank) +
                                             "), zapewne po przerwanym dopisywaniu: " +
                                             std::to_string(repaired.blankRecordsCounted) +
                                             "; należy je uzupełnić albo usunąć"});
}

void naprawPliki(const std::string &path, const std::string &name, std::vector<Ustalenie> &found)
{
    auto table = Table::open(path, OpenOptions{.exclusive = true});
    if (!table && table.status().kind() == Status::Kind::Corruption) {
        auto mended = Table::mend(path);
        if (!mended) {
            found.push_back(
                {kNiePoprawiono, "Nie poprawiono tabeli " + name + ": " + mended.status().message()});
            return;
        }
        if (mended->countMended())
            found.push_back(
                {kPoprawiono, "Poprawiono liczbę rekordów tabeli " + name +
                                  " zapisaną w nagłówku: " + std::to_string(mended->countWas) +
                                  "; pełnych rekordów w pliku: " + std::to_string(mended->countNow)});
        if (!mended->memoMade.empty())
            found.push_back({kPoprawiono,
                             "Utworzono pusty plik " + mended->memoMade + ", którego brakowało w tabeli " +
                                 name + "; opróżniono pola memo rekordów, których teksty były w tym pliku: " +
                                 std::to_string(mended->memosEmptied)});
        koniecTabeli(mended->tail, name, found);
        return;
    }
    if (!table) {
        // One in use (this run's own control table among them) is left
        // alone; one in a layout not read here is left alone but told, not
        // passed over as if the data held no error.
        if (table.status().kind() != Status::Kind::Busy)
            found.push_back(
                {kNiePoprawiono, "Nie sprawdzono tabeli " + name + ": " + table.status().message()});
        return;
    }
    if ((*table)->isReadOnly())
        return;
    auto repaired = (*table)->repairTail();
    if (!repaired) {
        found.push_back(
            {kNiePoprawiono, "Nie poprawiono końca tabeli " + name + ": " + repaired.status().message()});
    } else {
        koniecTabeli(*repaired, name, found);
    }
    (void)(*table)->close();
}

std::vector<Ustalenie> naprawPlikiTabel(const std::string &root)
{
    std::vector<Ustalenie> found;
    for (const std::string &path : GETFILESRECURSIVE(root)) {
        if (text::upper(path).ends_with(".DBF"))
            naprawPliki(path, path.substr(root.size()), found);
    }
    return found;
}

bool closeWindowsFirst()
{
    const Value *main = globals().find("GOkno");
    if (!main || !main->isObject())
        return true;
    const Value open = main->asObject()->send("IloscOkien");
    if (!open.isNumber() || open.asNumber().toInteger() <= 0)
        return true;
    if (!Pytanie(
            "Przed rozpoczęciem naprawiania bazy danych należy zamknąć wszystkie okna. Czy chcesz to zrobić "
            "teraz?"))
        return false;
    // A window the user kept open stops the repair.
    const Value closed = main->asObject()->send("ZamknijOkna");
    return !closed.isLogical() || closed.asLogical();
}

void pomocTechniczna()
{
    if (publicNames().isClass("POMOCTECHNICZNA"))
        (void)publicNames().create("POMOCTECHNICZNA");
}

} // namespace

std::vector<Ustalenie> sprawdzBazeDanych(const std::atomic<bool> *anuluj, const std::function<void()> &krok)
{
    // Its queries open the same few tables once or twice per document.
    RecoveryCheckedOnce oncePerTable;
    TablePool::KeepTablesOpen keptOpen(tablePool());
    return Sprawdzanie(anuluj, krok).run();
}

void pokazPodsumowanieNaprawiania(const std::vector<Ustalenie> &ustalenia)
{
    auto window = gui().open<OknoModalne>(Size{795, 580}, "Podsumowanie naprawiania bazy danych");
    if (!window)
        return;
    Window *w = window.get();
    w->close = [w] { w->destroy(); };
    auto *list = make<Przegladarka>(w->drawingArea(), Point{10, 45}, Size{775, 525});
    for (const Ustalenie &u : ustalenia)
        list->aArray->push_back(Value(Array{Value(u.stan), Value(u.opis)}));
    list->addColumn([](const Value &row) { return row.asArray()[0]; }, 15, "Stan");
    list->addColumn([](const Value &row) { return row.asArray()[1]; }, 80, "Opis błędu");
    list->refreshAll();
    list->przeskalujProporcjonalnie();

    const int width = w->drawingAreaCurrentSize().width;
    const auto x = [](int areaWidth, int k) { return (areaWidth - 320) / 2 + k * 110; };
    auto *ok = make<PrzyciskZIkona>(w->drawingArea(), Point{x(width, 0), 10}, Size{100, 25}, "OK", 9);
    ok->helpLink = "Naciśnij, aby zamknąć to okno";
    ok->activate = [w](const EventParam &, const EventParam &, PrzyciskZIkona &) { w->destroy(); };
    auto *print = make<PrzyciskZIkona>(w->drawingArea(), Point{x(width, 1), 10}, Size{100, 25}, "Drukuj", 0);
    print->activate = [list](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        list->drukuj("Podsumowanie naprawiania bazy danych");
    };
    auto *support =
        make<PrzyciskZIkona>(w->drawingArea(), Point{x(width, 2), 10}, Size{200, 25}, "Pomoc techniczna", 7);
    support->helpLink = "Naciśnij, aby skonsultować się z twórcami oprogramowania";
    support->activate = [](const EventParam &, const EventParam &, PrzyciskZIkona &) { pomocTechniczna(); };
    w->resize = [w, list, ok, print, support, x] {
        const Size area = w->drawingAreaCurrentSize();
        list->setSize(Size{area.width - 20, area.height - 55});
        ok->setPos(Point{x(area.width, 0), 10});
        print->setPos(Point{x(area.width, 1), 10});
        support->setPos(Point{x(area.width, 2), 10});
    };
    w->show();
}

void NAPRAWIANIE()
{
    const int area = tablePool().current();
    if (!closeWindowsFirst())
        return;
    // The table files first: the database run needs them whole.
    PULAZBIOROW::zamknijWszystkie();
    std::vector<Ustalenie> ustalenia = naprawPlikiTabel(globals().text("KatalogKorzenia"));
    {
        Indeksowanie run;
    }
    PULAZBIOROW::zamknijWszystkie();
    std::atomic<bool> anuluj{false};
    auto progress = gui().open<OknoPostepu>(6, "Trwa sprawdzanie bazy danych", 153, std::string(), &anuluj);
    if (progress)
        progress->show();
    for (Ustalenie &u : sprawdzBazeDanych(&anuluj, [&progress] {
             if (progress)
                 progress->zrob();
         }))
        ustalenia.push_back(std::move(u));
    tablePool().select(area);
    if (progress)
        progress->destroy();
    if (!ustalenia.empty()) {
        {
            Indeksowanie run;
        }
        // What the summary says was corrected is on disk before it says so.
        PULAZBIOROW::zamknijWszystkie();
        if (Status synced = os::syncTree(globals().text("KatalogKorzenia")); !synced)
            ustalenia.push_back(
                {kNiePoprawiono, "Nie można utrwalić poprawek na dysku: " + synced.message()});
        pokazPodsumowanieNaprawiania(ustalenia);
    } else {
        POWIADOMIENIE("Baza danych nie zawiera żadnych błędów.");
    }
    WYBIERZTAFIRME();
}

void registerRepairPublicNames(PublicNames &names)
{
    names.addFunction("NAPRAWIANIE", [](const Args &) {
        NAPRAWIANIE();
        return Value();
    });
}

} // namespace zv
