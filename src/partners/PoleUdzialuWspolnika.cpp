#include "partners/PoleUdzialuWspolnika.h"

#include "partners/Wspolnicy.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/Przegladarka.h"
#include "platform/ui/PrzyciskZIkona.h"

#include <algorithm>

namespace zv {
namespace {

// Width of a change text when no table says otherwise.
constexpr std::size_t kZmianaWidth = 100;
// Decimals of a share, as the dialog takes it and the list shows it.
constexpr int kUdzialDecimals = 6;

Value rowValue(const WierszUdzialu &row)
{
    return Value(Array{Value(row.od), Value(row.udzial)});
}

WierszUdzialu rowOf(const Value &value)
{
    WierszUdzialu row;
    if (!value.isArray())
        return row;
    const Array &a = value.asArray();
    if (!a.empty() && a[0].isDate())
        row.od = a[0].asDate();
    if (a.size() > 1 && a[1].isNumber())
        row.udzial = a[1].asNumber();
    return row;
}

} // namespace

PoleUdzialuWspolnika::PoleUdzialuWspolnika(Widget *parent, Point pos, Size size)
    : WdgStaticScalable(parent, pos, size)
{
    const Size s = currentSize();
    oPrzegladarka = make<Przegladarka>(this, Point{0, 35}, Size{s.width, s.height - 35});
    oPrzegladarka->aArray =
        std::make_shared<Array>(Array{rowValue({Date::fromYmd(rok(), 1, 1), Decimal(0)})});
    oPrzegladarka->nWiersze = 2;
    oPrzegladarka->addColumn([](const Value &row) { return row.isArray() ? row.asArray().at(0) : Value(); },
                             10, "Od", "D");
    // Every share with the entry field's six decimals, whether it came from
    // a month-start column, a change text or the dialog.
    oPrzegladarka->addColumn(
        [](const Value &row) {
            if (!row.isArray() || row.asArray().size() < 2)
                return Value();
            const Value &share = row.asArray()[1];
            return share.isNumber() ? Value(share.asNumber().rounded(kUdzialDecimals)) : share;
        },
        10, "Udział", "N");
    oPrzegladarka->itemSelected = [this] { Edytuj(); };
    oPrzegladarka->idzDo(1);

    const int x = (s.width - 320) / 2;
    auto button = [this](int bx, const char *caption, int icon, void (PoleUdzialuWspolnika::*action)()) {
        make<PrzyciskZIkona>(this, Point{bx, 0}, Size{100, 25}, caption, icon)->activate =
            [this, action](const EventParam &, const EventParam &, PrzyciskZIkona &) { (this->*action)(); };
    };
    button(x, "Dodaj", 6, &PoleUdzialuWspolnika::Nowy);
    button(x + 110, "Edytuj", 8, &PoleUdzialuWspolnika::Edytuj);
    make<PrzyciskZIkona>(this, Point{x + 220, 0}, Size{100, 25}, "Usuń", 12)->activate =
        [this](const EventParam &, const EventParam &, PrzyciskZIkona &) { Usun(); };
}

PoleUdzialuWspolnika::~PoleUdzialuWspolnika()
{
    zamknijDialog();
}

int PoleUdzialuWspolnika::rok() const
{
    return rokKsiegowy();
}

std::vector<WierszUdzialu> PoleUdzialuWspolnika::wiersze() const
{
    std::vector<WierszUdzialu> rows;
    if (oPrzegladarka->aArray)
        for (const Value &v : *oPrzegladarka->aArray)
            rows.push_back(rowOf(v));
    return rows;
}

void PoleUdzialuWspolnika::ustawWiersze(const std::vector<WierszUdzialu> &rows)
{
    Array values;
    for (const WierszUdzialu &row : rows)
        values.push_back(rowValue(row));
    oPrzegladarka->aArray = std::make_shared<Array>(std::move(values));
    oPrzegladarka->refreshAll();
}

void PoleUdzialuWspolnika::sortuj()
{
    Array &rows = *oPrzegladarka->aArray;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Value &a, const Value &b) { return rowOf(a).od < rowOf(b).od; });
}

void PoleUdzialuWspolnika::wypelnijPola()
{
    Table *table = tablePool().table();
    if (!table || table->eof())
        return;
    ustawWiersze(udzialy::wiersze(udzialy::czytaj(*table), rok()));
}

PoleUdzialuWspolnika *PoleUdzialuWspolnika::ustawDlaJednejOsoby()
{
    ustawWiersze({{Date::fromYmd(rok(), 1, 1), Decimal(100)}});
    return this;
}

bool PoleUdzialuWspolnika::saZmiany() const
{
    Table *table = tablePool().table();
    if (!table)
        return false;
    const ZapisUdzialow stored = udzialy::czytaj(*table);
    const ZapisUdzialow now = udzialy::zapis(wiersze());
    for (std::size_t m = 0; m < 12; ++m) {
        if (stored.udzial[m] != now.udzial[m])
            return true;
    }
    for (std::size_t m = 0; m < 12; ++m) {
        if (text::trim(stored.zmiana[m]) != text::trim(now.zmiana[m]))
            return true;
    }
    return false;
}

bool PoleUdzialuWspolnika::zapiszZmiany()
{
    Table *table = tablePool().table();
    if (!table)
        return false;
    const ZapisUdzialow now = udzialy::zapis(wiersze());
    Status status = Status::ok();
    for (int m = 1; m <= 12 && status; ++m) {
        const std::size_t i = static_cast<std::size_t>(m - 1);
        status = table->set(udzialy::kolumnaUdzialu(m), Value(now.udzial[i]));
        if (status)
            status = table->set(udzialy::kolumnaZmiany(m), Value(now.zmiana[i]));
    }
    return status.isOk();
}

bool PoleUdzialuWspolnika::waliduj()
{
    const std::array<Decimal, 12> shares = udzial();
    for (int m = 1; m <= 12; ++m) {
        if (shares[static_cast<std::size_t>(m - 1)] > Decimal(100)) {
            NIEPOWODZENIE("Wielkość udziału wspólnika w miesiącu " + text::lower(nazwaMiesiaca(m)) +
                          " nie może przekraczać 100%");
            return false;
        }
    }
    // A change text cut at its column's width would store other shares than
    // the ones entered: too many changes in one month are refused.
    const std::array<std::string, 12> changes = zmiana();
    Table *table = tablePool().table();
    for (int m = 1; m <= 12; ++m) {
        std::size_t width = kZmianaWidth;
        if (table) {
            if (int f = table->fieldIndex(udzialy::kolumnaZmiany(m)); f >= 0)
                width = table->fields()[static_cast<std::size_t>(f)].length;
        }
        if (changes[static_cast<std::size_t>(m - 1)].size() > width) {
            NIEPOWODZENIE("Zmian udziału wspólnika w miesiącu " + text::lower(nazwaMiesiaca(m)) +
                          " jest zbyt wiele, aby je zapisać. Proszę ograniczyć ich liczbę.");
            return false;
        }
    }
    return true;
}

void PoleUdzialuWspolnika::Nowy()
{
    otworzDialog("Nowa zmiana udziału", false);
}

void PoleUdzialuWspolnika::Edytuj()
{
    otworzDialog("Edycja udziału", true);
}

void PoleUdzialuWspolnika::otworzDialog(const std::string &title, bool edycja)
{
    if (edycja && oPrzegladarka->nPos() <= 0)
        return;
    zamknijDialog();
    auto okno = gui().open<OknoModalne>(Size{220, 100}, title);
    if (!okno)
        return;
    okno->lPokazPomoc = false;
    Widget *area = okno->drawingArea();
    m_dialog.okno = okno;
    make<Napis>(area, Point{10, 70}, "Od");
    m_dialog.data = make<PoleDaty>(area, Point{100, 70});
    make<Napis>(area, Point{10, 40}, "Udział");
    m_dialog.udzial = make<PoleZlotowki>(area, Point{100, 40}, Size{90, 20}, "%");
    m_dialog.udzial->ustaw(3, kUdzialDecimals, false);
    m_dialog.udzial->create(118);
    m_dialog.udzial->ustawDana(Decimal(100));
    if (edycja) {
        const WierszUdzialu row = rowOf(oPrzegladarka->wiersz());
        m_dialog.data->ustawDana(row.od);
        m_dialog.udzial->ustawDana(row.udzial);
        if (row.od == Date::fromYmd(rok(), 1, 1))
            m_dialog.data->disable();
    }
    przyciskiDialogu(
        *okno, area, m_dialog.ok, m_dialog.anuluj,
        [this, edycja] {
            if (!m_dialog.data->takenAsTyped())
                return;
            const Date date = m_dialog.data->pobierzDana();
            const Decimal share = m_dialog.udzial->pobierzDana();
            if (edycja ? edytujZapisz(date, share) : dodajNowy(date, share))
                zamknijDialog();
        },
        [this] { zamknijDialog(); });
    okno->show();
    m_dialog.data->setFocus();
}

void PoleUdzialuWspolnika::zamknijDialog()
{
    if (auto okno = std::move(m_dialog.okno)) {
        m_dialog = {};
        if (okno->status() == 1)
            okno->destroy();
    }
}

bool PoleUdzialuWspolnika::dodajNowy(Date date, const Decimal &share)
{
    const int year = rok();
    if (date.isEmpty() || date < Date::fromYmd(year, 1, 1) || date > Date::fromYmd(year, 12, 31)) {
        NIEPOWODZENIE("Proszę wprowadzić datę dotyczące obecnego roku księgowego");
        return false;
    }
    const std::vector<WierszUdzialu> rows = wiersze();
    if (std::none_of(rows.begin(), rows.end(), [&date](const WierszUdzialu &r) { return r.od < date; })) {
        NIEPOWODZENIE("Nie można określić po którym okresie wprowadzić wartość");
        return false;
    }
    oPrzegladarka->aArray->push_back(rowValue({date, share}));
    sortuj();
    oPrzegladarka->refreshAll();
    return true;
}

bool PoleUdzialuWspolnika::edytujZapisz(Date date, const Decimal &share)
{
    const int year = rok();
    if (date.isEmpty() || date < Date::fromYmd(year, 1, 1) || date > Date::fromYmd(year, 12, 31)) {
        NIEPOWODZENIE("Proszę wprowadzić datę dotyczące obecnego roku księgowego");
        return false;
    }
    const int pos = oPrzegladarka->nPos();
    Array &rows = *oPrzegladarka->aArray;
    if (pos < 1 || static_cast<std::size_t>(pos) > rows.size())
        return false;
    rows[static_cast<std::size_t>(pos - 1)] = rowValue({date, share});
    sortuj();
    oPrzegladarka->refreshAll();
    return true;
}

bool PoleUdzialuWspolnika::Usun()
{
    Array &rows = *oPrzegladarka->aArray;
    if (rows.size() <= 1) {
        NIEPOWODZENIE("Nie można usunąć zapisu");
        return false;
    }
    const int pos = oPrzegladarka->nPos();
    if (pos == 1) {
        NIEPOWODZENIE("Nie można usunąć pierwszego zapisu");
        return false;
    }
    if (pos < 1 || static_cast<std::size_t>(pos) > rows.size())
        return false;
    if (!PYTANIEDOMYSLNIENIE("Czy chcesz usunąć zapis?"))
        return false;
    rows.erase(rows.begin() + (pos - 1));
    oPrzegladarka->idzDo(std::min(pos, static_cast<int>(rows.size())));
    oPrzegladarka->refreshAll();
    return true;
}

} // namespace zv
