#include "years/EdycjaStawekRyczaltu.h"

#include "platform/db/Table.h"
#include "platform/db/TableWalk.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/libs/basics/Ryczalt.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/OknoModalne.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/Przegladarka.h"
#include "years/OknaRoku.h"

#include <algorithm>

namespace zv {

namespace {

constexpr const char *kMigracja = "Zmieniono zapisy kont księgowych, aby dopasować je do nowych stawek "
                                  "ryczałtu. Proszę sprawdzić ustawienia konta księgowych.";

StawkiRyczaltuRoku stawkiRekordu(const Table &t)
{
    StawkiRyczaltuRoku rates{};
    for (int k = 1; k <= 9; ++k)
        rates[std::size_t(k - 1)] = liczbaPola(t.get("STAWKAR" + std::to_string(k)));
    return rates;
}

std::string procent(const Decimal &d)
{
    return STRTRIM(d.rounded(1), std::nullopt, 1) + "%";
}

} // namespace

std::optional<std::vector<std::pair<std::string, Value>>> wbudowanyRokRow(long year)
{
    for (DataValueRow &row : XDLDATA("ROK")) {
        for (const auto &[name, value] : row)
            if (text::equalExact(text::upper(name), "ROK_KS") && value.isNumber() &&
                value.asNumber() == Decimal(year))
                return std::move(row);
    }
    return std::nullopt;
}

EdycjaStawekRyczaltu::EdycjaStawekRyczaltu(std::string title, int workArea, long record, Browser *browser)
    : OknoEdycji(std::move(title), workArea, record, browser)
{}

PoleLiczby *EdycjaStawekRyczaltu::poleRoku() const
{
    return Pole.size() > 1 ? dynamic_cast<PoleLiczby *>(Pole[1]) : nullptr;
}

void EdycjaStawekRyczaltu::TworzPola()
{
    Rozmiar = Size{610, 405};
    utworzPola(1);
    WewnetrznyZbior = "ROK";
    Widget *area = drawingArea();
    auto *napis = make<Napis>(area, Point{10, 350}, "Rok księgowy");
    auto *rok = make<PoleLiczby>(area, Point{140, 350}, Size{50, 20});
    rok->Ustaw(4, 0, false);
    rok->oNapis = napis;
    rok->create(67);
    Pole[1] = rok;

    aRyczalt.assign(1, Wiersz{0, std::string(20, ' '), std::string(20, ' ')});
    Przegladarka_ = make<Przegladarka>(area, Point{10, 90}, Size{590, 250});
    Przegladarka_->addColumn([](const Value &row) { return row.asArray()[0]; }, 10, "Kolumna", "N");
    Przegladarka_->addColumn([](const Value &row) { return row.asArray()[1]; }, 30, "Opis");
    Przegladarka_->addColumn([](const Value &row) { return row.asArray()[2]; }, 23, "Wartość", "N");
    Przegladarka_->itemSelected = [this] { EdycjaRyczaltu(); };
    Przegladarka_->create();
    aktualizuj();

    struct Def {
        const char *caption;
        int x;
        int icon;
        int help;
    };
    const Def defs[] = {{"Edytuj", 55, 8, 367},
                        {"Nowa stawka", 185, 6, 368},
                        {"Nowa suma", 315, 17, 369},
                        {"Usuń", 445, 12, 370}};
    for (std::size_t i = 0; i < 4; ++i) {
        auto *b =
            make<PrzyciskZIkona>(area, Point{defs[i].x, 50}, Size{120, 25}, defs[i].caption, defs[i].icon);
        b->create(defs[i].help);
        PrzyciskRyczalt[i] = b;
    }
    PrzyciskRyczalt[0]->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        EdycjaRyczaltu();
    };
    PrzyciskRyczalt[1]->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        NowaStawka();
    };
    PrzyciskRyczalt[2]->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        NowaSuma();
    };
    PrzyciskRyczalt[3]->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        UsunRyczalt();
    };
}

void EdycjaStawekRyczaltu::WypelnijPola()
{
    dodajPrzyciskPobierz(*this, [this] { pobierz(); });
    tablePool().select(WorkSpace);
    Table *t = tablePool().table(WorkSpace);
    if (Rekord != 0 && t && !t->eof()) {
        poleRoku()->disable();
        poleRoku()->ustawDana(liczbaPola(t->get("ROK_KS")));
    } else {
        // A new record shows the year's built-in layout, fetched once.
        poleRoku()->enable();
        pobierz();
        aktualizuj();
        return;
    }
    Typ.clear();
    if (Rekord != 0 && t && !t->eof()) {
        for (int k = 1; k <= 9; ++k) {
            const Decimal rate = liczbaPola(t->get("STAWKAR" + std::to_string(k)));
            if (!(rate == Decimal()))
                Typ.push_back({false, k, rate});
            const Decimal sum = liczbaPola(t->get("SUMAR" + std::to_string(k)));
            if (!(sum == Decimal()))
                Typ.push_back({true, k, sum});
        }
    }
    const bool stored = !Typ.empty();
    aktualizuj(true);
    // The year's layout shown in place of an empty one is the editor's
    // proposal, not a change the user made.
    m_proposedLayout.clear();
    if (!stored)
        m_proposedLayout = pelnaTabelaRyczaltu();
}

std::vector<std::pair<std::string, Decimal>> EdycjaStawekRyczaltu::pelnaTabelaRyczaltu() const
{
    std::vector<std::pair<std::string, Decimal>> pairs;
    for (const char *family : {"STAWKAR", "SUMAR"})
        for (int k = 1; k <= 9; ++k)
            pairs.emplace_back(family + std::to_string(k), Decimal());
    for (const KolumnaRyczaltu &c : Typ) {
        const std::string name = (c.suma ? "SUMAR" : "STAWKAR") + std::to_string(c.numer);
        for (auto &[field, value] : pairs)
            if (field == name)
                value = c.wartosc;
    }
    return pairs;
}

bool EdycjaStawekRyczaltu::pobierz()
{
    const long year = static_cast<long>(poleRoku()->pobierzDana().toInteger());
    auto row = wbudowanyRokRow(year);
    if (!row) {
        NIEPOWODZENIE("Nie można było odnaleźć danych roku " + std::to_string(year) +
                      ". Spróbuj uaktualnić program.");
        return false;
    }
    Typ.clear();
    for (int k = 1; k <= 9; ++k) {
        for (const auto &[name, value] : *row) {
            const std::string upper = text::upper(name);
            if (value.isNil() || (value.isNumber() && value.asNumber() == Decimal()))
                continue;
            if (upper == "STAWKAR" + std::to_string(k))
                Typ.push_back({false, k, liczbaPola(value)});
            else if (upper == "SUMAR" + std::to_string(k))
                Typ.push_back({true, k, liczbaPola(value)});
        }
    }
    aktualizuj();
    return true;
}

void EdycjaStawekRyczaltu::aktualizuj(bool lFetch)
{
    aRyczalt.clear();
    for (std::size_t i = 0; i < Typ.size(); ++i) {
        const KolumnaRyczaltu &c = Typ[i];
        Wiersz w;
        w.kolumna = long(i) + 5;
        if (!c.suma) {
            w.opis = "Stawka ryczałtu " + std::to_string(c.numer);
            w.wartosc = procent(c.wartosc);
        } else {
            // The rate columns the sum totals: back from the sum until its count is used up.
            long count = static_cast<long>(c.wartosc.toInteger());
            std::size_t from = i;
            for (std::size_t j = i; j-- > 0 && count > 0;) {
                if (!Typ[j].suma) {
                    --count;
                    from = j;
                }
            }
            std::string columns;
            for (std::size_t j = from; j < i; ++j) {
                if (Typ[j].suma)
                    continue;
                columns += (columns.empty() ? "" : "+") + std::to_string(j + 5);
            }
            w.opis = "Ogółem przychody";
            w.wartosc = "(" + columns + ")";
        }
        aRyczalt.push_back(std::move(w));
    }
    if (aRyczalt.empty()) {
        if (lFetch && pobierz())
            return;
        aRyczalt.push_back({0, "Brak", "Brak"});
    }
    if (!Przegladarka_)
        return;
    try {
        Array rows;
        for (const Wiersz &w : aRyczalt)
            rows.push_back(Value(Array{Value(Decimal(w.kolumna)), Value(w.opis), Value(w.wartosc)}));
        *Przegladarka_->aArray = std::move(rows);
        Przegladarka_->refreshAll();
    } catch (const std::exception &) {
        // A list that cannot be redrawn keeps what it showed; the layout itself is right.
    }
}

int EdycjaStawekRyczaltu::biezacyWiersz() const
{
    return Przegladarka_ ? Przegladarka_->nPos() : 0;
}

void EdycjaStawekRyczaltu::NowaStawka()
{
    const int rows = int(Typ.size());
    const int p = std::min(biezacyWiersz(), rows) + 1;
    const int k = p > 1 ? Typ[std::size_t(p - 2)].numer + 1 : 1;
    if (k > 9)
        return;
    for (int i = p - 1; i < rows; ++i)
        if (!Typ[std::size_t(i)].suma && Typ[std::size_t(i)].numer >= 9)
            return;
    for (int i = p - 1; i < rows; ++i)
        ++Typ[std::size_t(i)].numer;
    Typ.insert(Typ.begin() + (p - 1), KolumnaRyczaltu{false, k, Decimal()});
    aktualizuj();
    if (Przegladarka_)
        Przegladarka_->idzDo(p);
    EdycjaRyczaltu(p);
}

void EdycjaStawekRyczaltu::NowaSuma()
{
    const int rows = int(Typ.size());
    const int p = std::min(biezacyWiersz(), rows) + 1;
    if (rows == 0 || p < 2 || Typ[std::size_t(p - 2)].suma)
        return;
    if (p - 1 != rows && Typ[std::size_t(p - 1)].suma)
        return;
    Typ.insert(Typ.begin() + (p - 1), KolumnaRyczaltu{true, Typ[std::size_t(p - 2)].numer, Decimal(1)});
    aktualizuj();
    if (Przegladarka_)
        Przegladarka_->idzDo(p);
    EdycjaRyczaltu(p);
}

void EdycjaStawekRyczaltu::usunWiersz(std::size_t index)
{
    Typ.erase(Typ.begin() + std::ptrdiff_t(index));
    for (std::size_t i = index; i < Typ.size(); ++i) {
        KolumnaRyczaltu &c = Typ[i];
        if (c.suma && c.wartosc > Decimal(c.numer))
            c.wartosc = Decimal(c.numer);
    }
}

void EdycjaStawekRyczaltu::UsunRyczalt(std::optional<int> row)
{
    const int n = row.value_or(biezacyWiersz());
    if (n < 1 || n > int(Typ.size()))
        return;
    const std::size_t i = std::size_t(n - 1);
    if (!Typ[i].suma)
        for (std::size_t j = i + 1; j < Typ.size(); ++j)
            --Typ[j].numer;
    usunWiersz(i);
    if (!Typ.empty() && Typ.front().suma)
        usunWiersz(0);
    if (int(Typ.size()) > n && Typ[i].suma && Typ[i + 1].suma)
        usunWiersz(i);
    if (int(Typ.size()) >= n && n > 1 && Typ[i].suma && Typ[i - 1].suma)
        usunWiersz(i - 1);
    aktualizuj();
}

void EdycjaStawekRyczaltu::EdycjaRyczaltu(std::optional<int> row)
{
    const int n = row.value_or(biezacyWiersz());
    if (n < 1 || n > int(Typ.size()))
        return;
    const KolumnaRyczaltu column = Typ[std::size_t(n - 1)];
    const bool sum = column.suma;
    auto okno = gui().open<OknoModalne>(sum ? Size{230, 80} : Size{190, 80},
                                        sum ? "Edycja kolumny sumującej stawki podatku"
                                            : "Edycja stawki podatku ryczałtowego");
    if (!okno)
        return;
    m_oknoKolumny = okno;
    Widget *area = okno->drawingArea();
    PoleLiczby *pole = nullptr;
    if (!sum) {
        make<Napis>(area, Point{10, 45}, "Stawka ryczałtu " + std::to_string(column.numer));
        pole = make<PoleZlotowki>(area, Point{120, 45}, Size{35, 20}, "%");
        pole->Ustaw(2, 1, false);
    } else {
        make<Napis>(area, Point{10, 45}, "Liczba sumowanych kolumn");
        // The count runs from 1 to the number of the rate before the sum.
        pole = make<PoleLiczby>(area, Point{150, 45}, Size{35, 20});
        pole->Ustaw(1, 0, false);
    }
    pole->ustawDana(column.wartosc);
    const int width = sum ? 100 : 80;
    auto *ok = make<PrzyciskZIkona>(area, Point{10, 10}, Size{width, 25}, "OK", 9);
    auto *cancel = make<PrzyciskZIkona>(area, Point{width + 20, 10}, Size{width, 25}, "Anuluj", 24);
    Window *w = okno.get();
    ok->activate = [this, w, pole, n, sum, numer = column.numer](const EventParam &, const EventParam &,
                                                                 PrzyciskZIkona &) {
        Decimal value = pole->pobierzDana();
        w->destroy();
        if (n > int(Typ.size()))
            return;
        if (sum) {
            value = std::clamp(value, Decimal(1), Decimal(numer));
            Typ[std::size_t(n - 1)].wartosc = value;
            aktualizuj();
        } else if (value == Decimal()) {
            UsunRyczalt(n);
        } else {
            Typ[std::size_t(n - 1)].wartosc = value;
            aktualizuj();
        }
    };
    auto cancelAction = [this, w, n, sum] {
        w->destroy();
        if (!sum && n <= int(Typ.size()) && !Typ[std::size_t(n - 1)].suma &&
            Typ[std::size_t(n - 1)].wartosc == Decimal())
            UsunRyczalt(n);
    };
    cancel->activate = [cancelAction](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        cancelAction();
    };
    okno->close = cancelAction;
    okno->show();
    pole->setFocus();
}

bool EdycjaStawekRyczaltu::SaZmiany()
{
    tablePool().select(WorkSpace);
    Table *t = tablePool().table(WorkSpace);
    if (!t || t->eof())
        return true;
    if (!(liczbaPola(t->get("ROK_KS")) == poleRoku()->pobierzDana()))
        return true;
    const std::vector<std::pair<std::string, Decimal>> shown = pelnaTabelaRyczaltu();
    if (!m_proposedLayout.empty() && shown == m_proposedLayout)
        return false;
    for (const auto &[field, value] : shown)
        if (!(liczbaPola(t->get(field)) == value))
            return true;
    return false;
}

bool EdycjaStawekRyczaltu::PolaWypelnione()
{
    if (poleRoku()->pobierzDana() == Decimal()) {
        NieprawidlowePole(kRokBledny, 1);
        return false;
    }
    return true;
}

std::string EdycjaStawekRyczaltu::IstniejeKluczSQL()
{
    return XQLPARSE("ROK_KS={1}", {Value(poleRoku()->pobierzDana())});
}

bool EdycjaStawekRyczaltu::ZapiszZmiany()
{
    tablePool().select(WorkSpace);
    Table *t = tablePool().table(WorkSpace);
    if (!t || t->eof())
        return false; // the base tells the user the layout was not saved
    // A record another user holds, or a failed write, is told with its cause.
    zablokujRekord(*t);
    Status set = t->set("ROK_KS", Value(poleRoku()->pobierzDana()));
    const StawkiRyczaltuRoku before = stawkiRekordu(*t);
    for (const auto &[field, value] : pelnaTabelaRyczaltu()) {
        if (set)
            set = t->set(field, Value(value));
    }
    const StawkiRyczaltuRoku after = stawkiRekordu(*t);
    // A value the table refused is not stored: nothing of the record is.
    Status flushed = set ? t->flush() : set;
    if (!set)
        (void)t->discardChanges();
    RECUNLOCK();
    if (!flushed)
        throw RuntimeError(flushed.message());
    migracjaKontKsiegowych(before, after);
    tablePool().select(WorkSpace);
    return true;
}

void EdycjaStawekRyczaltu::otworz(std::optional<int> nYear, bool lNoWait)
{
    const int year = nYear.value_or(static_cast<int>(globals().integer("RokKsiegowy")));
    TablePool &pool = tablePool();
    const int area = pool.current();
    Table *t = pool.table(area);
    const long record = t && !t->eof() ? long(t->recno()) : 0;
    auto okno = gui().open<EdycjaStawekRyczaltu>(kTytul, area, record);
    if (!okno)
        return;
    prowadzOknoRoku(
        *okno, *okno->poleRoku(), year, lNoWait, [&okno] { okno->pobierz(); },
        [&okno] {
            okno->bNaKoniec = nullptr;
            try {
                okno->ZapiszZmiany();
            } catch (const RuntimeError &e) {
                NIEPOWODZENIE(std::string("Nie udało się zapisać stawek ryczałtu.\r\n") + e.what());
            }
        });
}

void EdycjaStawekRyczaltu::migracjaKontKsiegowych(const StawkiLubRok &oldArg, const StawkiLubRok &newArg)
{
    TablePool &pool = tablePool();
    const int remembered = pool.current();
    std::optional<StawkiRyczaltuRoku> oldRates, newRates;
    if (auto *r = std::get_if<StawkiRyczaltuRoku>(&oldArg))
        oldRates = *r;
    if (auto *r = std::get_if<StawkiRyczaltuRoku>(&newArg))
        newRates = *r;
    const int rokArea = OTWORZZBIOR("ROK");
    if (rokArea > 0) {
        Table *t = pool.table(rokArea);
        const Status walked = walkTable(*t, [&] {
            const Decimal year = liczbaPola(t->get("ROK_KS"));
            if (auto *y = std::get_if<int>(&oldArg); y && !oldRates && year == Decimal(*y))
                oldRates = stawkiRekordu(*t);
            else if (auto *y2 = std::get_if<int>(&newArg); y2 && !newRates && year == Decimal(*y2))
                newRates = stawkiRekordu(*t);
        });
        (void)pool.close(rokArea);
        if (!walked) {
            // Rates not read would move the accounts to wrong codes.
            pool.select(remembered);
            throw RuntimeError("Nie można odczytać stawek ryczałtu: " + walked.message());
        }
    }
    pool.select(remembered);
    const StawkiRyczaltuRoku before = oldRates.value_or(StawkiRyczaltuRoku{});
    const StawkiRyczaltuRoku after = newRates.value_or(StawkiRyczaltuRoku{});

    std::vector<std::pair<int, int>> pairs;
    for (int i = 1; i <= 9; ++i) {
        const Decimal &rate = before[std::size_t(i - 1)];
        if (rate == Decimal() || rate == after[std::size_t(i - 1)])
            continue;
        for (int j = 1; j <= 9; ++j) {
            if (after[std::size_t(j - 1)] == rate) {
                pairs.emplace_back(i, j);
                break;
            }
        }
    }
    if (pairs.empty())
        return;

    const std::string folder =
        globals().text("KatalogKorzenia") + std::to_string(globals().integer("RokKsiegowy")) + "/";
    if (!os::fileExists(folder + "KONTA.dbf"))
        return;
    bool changed = false;
    const int area = OTWORZZBIOR("KONTA");
    if (area > 0) {
        Table *t = pool.table(area);
        const Status walked = walkTable(*t, [&]() -> Status {
            const long code = static_cast<long>(liczbaPola(t->get("KSIEGA")).toInteger());
            for (const auto &[from, to] : pairs) {
                if (code != STAWKARYCZALTUCOMBODOBAZA(from))
                    continue;
                if (RECLOCK()) {
                    Status written = t->set("KSIEGA", Value(Decimal(STAWKARYCZALTUCOMBODOBAZA(to))));
                    if (written)
                        written = t->flush();
                    RECUNLOCK();
                    if (!written)
                        return written;
                    changed = true;
                }
                break;
            }
            return Status::ok();
        });
        (void)pool.close(area);
        if (!walked) {
            pool.select(remembered);
            NIEPOWODZENIE("Nie można zmienić stawek ryczałtu na kontach: " + walked.message());
            return;
        }
    }
    pool.select(remembered);
    if (changed)
        POWIADOMIENIE(kMigracja);
}

// ---- Launcher ----

const ClassInfo &StawkiRyczaltu::info()
{
    static const ClassInfo k = ClassBuilder<StawkiRyczaltu>("StawkiRyczaltu").build();
    return k;
}

} // namespace zv
