#include "partners/OknoOkresowZwolnieniaWspolnika.h"

#include "partners/Wspolnicy.h"
#include "platform/libs/payroll/Choroba.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Gui.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/Przegladarka.h"
#include "platform/ui/PrzyciskZIkona.h"

#include <algorithm>
#include <cstdio>

namespace zv {
namespace {

const Value &element(const Value &row, std::size_t i)
{
    static const Value nil;
    return row.isArray() && i < row.asArray().size() ? row.asArray()[i] : nil;
}

Date dateOf(const Value &row, std::size_t i)
{
    const Value &v = element(row, i);
    return v.isDate() ? v.asDate() : Date();
}

// A copy of the periods, each row an array of its own.
ArrayRef copyRows(const Array &periods)
{
    auto copy = std::make_shared<Array>();
    for (const Value &row : periods)
        copy->push_back(row.isArray() ? Value(Array(row.asArray())) : row);
    return copy;
}

} // namespace

OknoOkresowZwolnieniaWspolnika::OknoOkresowZwolnieniaWspolnika(const Array &periods, Wpisz write)
    : OknoModalne(Size{500, 400}, "Okresy zwolnień"), bWpisz(std::move(write)),
      aOkresyZwolnien(copyRows(periods))
{}

OknoOkresowZwolnieniaWspolnika::~OknoOkresowZwolnieniaWspolnika()
{
    zamknijDialog();
}

std::shared_ptr<OknoOkresowZwolnieniaWspolnika> OknoOkresowZwolnieniaWspolnika::otworz(const Array &periods,
                                                                                       Wpisz write)
{
    return gui().open<OknoOkresowZwolnieniaWspolnika>(periods, std::move(write));
}

std::string OknoOkresowZwolnieniaWspolnika::powodOkresuZwolnieniaPelen(const std::string &code)
{
    if (code == "L4")
        return "Niezdolność do pracy (L4)";
    if (code == "Inny")
        return "Inny powód";
    return code;
}

bool OknoOkresowZwolnieniaWspolnika::init()
{
    Size size{500, 400};
    lPokazPomoc = false;
    close = [this] { zamknij(); };
    tworzPola(size);
    // The drawing area is to be 400 px high: add the frame's height.
    size.height += currentSize().height - drawingAreaCurrentSize().height;
    centruj(size);
    minSize = size;
    show();
    return true;
}

void OknoOkresowZwolnieniaWspolnika::sortuj()
{
    std::stable_sort(aOkresyZwolnien->begin(), aOkresyZwolnien->end(),
                     [](const Value &a, const Value &b) { return dateOf(a, 1) < dateOf(b, 1); });
}

void OknoOkresowZwolnieniaWspolnika::zmieniono()
{
    sortuj();
    oPrzegladarka->refreshAll();
}

void OknoOkresowZwolnieniaWspolnika::tworzPola(Size size)
{
    sortuj();
    oPrzegladarka =
        make<Przegladarka>(drawingArea(), Point{10, 45}, Size{size.width - 20, size.height - 10 - 45});
    oPrzegladarka->aArray = aOkresyZwolnien;
    oPrzegladarka->nWiersze = 1;
    oPrzegladarka->addColumn([](const Value &row) { return element(row, 0); }, 20, "Powód", "C");
    oPrzegladarka->addColumn(
        [](const Value &row) -> Value {
            const Value &code = element(row, 3);
            return code.isNumber() && !code.asNumber().isZero() ? Value(code.asNumber().toString())
                                                                : Value("");
        },
        4, "Kod", "N");
    oPrzegladarka->addColumn([](const Value &row) { return element(row, 1); }, 10, "Od", "D");
    oPrzegladarka->addColumn([](const Value &row) { return element(row, 2); }, 10, "Do", "D");
    oPrzegladarka->itemSelected = [this] { edytuj(); };

    auto button = [this](Size s, const char *caption, int icon, int key,
                         void (OknoOkresowZwolnieniaWspolnika::*a)()) {
        auto *b = make<PrzyciskZIkona>(drawingArea(), Point{0, 10}, s, caption, icon);
        if (key)
            b->ustawSkrotKlawiszowy(key);
        b->activate = [this, a](const EventParam &, const EventParam &, PrzyciskZIkona &) { (this->*a)(); };
        aPrzyciski.push_back(b);
    };
    if (!bWpisz) {
        button({100, 25}, "Zamknij", 24, 0, &OknoOkresowZwolnieniaWspolnika::zamknij);
    } else {
        button({90, 25}, "Dodaj", 6, keys::kF2, &OknoOkresowZwolnieniaWspolnika::nowy);
        button({90, 25}, "Edytuj", 8, keys::kF4, &OknoOkresowZwolnieniaWspolnika::edytuj);
        button({90, 25}, "Usuń", 12, keys::kF8, &OknoOkresowZwolnieniaWspolnika::usun);
        button({90, 25}, "Zamknij", 9, 0, &OknoOkresowZwolnieniaWspolnika::zamknij);
    }
    oPrzegladarka->refreshAll();
    organizujPrzyciski();
}

void OknoOkresowZwolnieniaWspolnika::organizujPrzyciski()
{
    int total = 0;
    for (PrzyciskZIkona *b : aPrzyciski)
        total += b->currentSize().width;
    total += 10 * (static_cast<int>(aPrzyciski.size()) - 1);
    int x = (drawingAreaCurrentSize().width - total) / 2;
    for (PrzyciskZIkona *b : aPrzyciski) {
        b->setPos({x, 10});
        x += b->currentSize().width + 10;
    }
}

void OknoOkresowZwolnieniaWspolnika::zamknij()
{
    zamknijDialog();
    if (bWpisz)
        bWpisz(aOkresyZwolnien);
    destroy();
}

void OknoOkresowZwolnieniaWspolnika::nowy()
{
    // The new period joins the list only when its dialog is confirmed:
    // "Anuluj" and the dialog's close box leave the list as it was.
    const Date now = today();
    otworzDialog(Value(Array{Value("L4"), Value(now), Value(now), Value(0)}), true);
}

void OknoOkresowZwolnieniaWspolnika::dodajPowod(PoleZwijane &field, const std::string &code)
{
    field.addItem(powodOkresuZwolnieniaPelen(code), Value(code));
}

void OknoOkresowZwolnieniaWspolnika::edytuj()
{
    if (oPrzegladarka->nPos() <= 0)
        return;
    otworzDialog(oPrzegladarka->wiersz(), false);
}

void OknoOkresowZwolnieniaWspolnika::otworzDialog(const Value &row, bool added)
{
    zamknijDialog();
    auto okno = gui().open<OknoModalne>(Size{220, 165}, "Edycja okresu zwolnienia");
    if (!okno)
        return;
    okno->lPokazPomoc = false;
    m_dialog.okno = okno;
    Widget *area = okno->drawingArea();
    int y = 165;
    y -= 30;
    make<Napis>(area, Point{10, y}, "Powód");
    m_dialog.powod = make<PoleZwijane>(area, Point{100, y - 180}, Size{110, 200});
    dodajPowod(*m_dialog.powod, "L4");
    dodajPowod(*m_dialog.powod, "Inny");
    y -= 30;
    make<Napis>(area, Point{10, y}, "Kod");
    m_dialog.kod = make<PoleZwijane>(area, Point{100, y - 180}, Size{110, 200});
    m_dialog.kod->ustawMinimalnaSzerokoscListy(1200);
    m_dialog.kod->addItem("<Brak>", Value(0));
    m_dialog.kod->ustawDana(Value(0));
    for (const auto &[code, description] : CHOROBA::aKodyChorob()) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%03d", code);
        m_dialog.kod->addItem(std::string(digits) + " - " + description, Value(code));
    }
    y -= 30;
    make<Napis>(area, Point{10, y}, "Od");
    m_dialog.od = make<PoleDaty>(area, Point{100, y});
    y -= 30;
    make<Napis>(area, Point{10, y}, "Do");
    m_dialog.do_ = make<PoleDaty>(area, Point{100, y});
    PoleZwijane *reason = m_dialog.powod;
    PoleZwijane *code = m_dialog.kod;
    PoleDaty *first = m_dialog.od;
    PoleDaty *last = m_dialog.do_;
    reason->itemSelected = [this, reason, code] { powodZmieniony(*reason, *code); };
    first->dataZmieniona = [this, first, last] { dataZmieniona(1, *first, *last); };
    last->dataZmieniona = [this, first, last] { dataZmieniona(2, *first, *last); };

    reason->ustawDana(element(row, 0));
    first->ustawDana(dateOf(row, 1));
    last->ustawDana(dateOf(row, 2));
    const Value &illness = element(row, 3);
    code->ustawDana(illness.isNumber() ? illness : Value(0));
    powodZmieniony(*reason, *code);

    przyciskiDialogu(
        *okno, area, m_dialog.ok, m_dialog.anuluj,
        [this, added] {
            if (!m_dialog.od->takenAsTyped() || !m_dialog.do_->takenAsTyped())
                return;
            const Value reasonCode = m_dialog.powod->pobierzDana();
            const Value illnessCode = m_dialog.kod->pobierzDana();
            const int illness =
                illnessCode.isNumber() ? static_cast<int>(illnessCode.asNumber().toInteger()) : 0;
            if (added) {
                // The confirmed new period becomes the list's last row, the one stored into.
                aOkresyZwolnien->push_back(Value(Array{}));
                oPrzegladarka->refreshAll();
                oPrzegladarka->idzDo(oPrzegladarka->iloscWierszy());
            }
            if (edytujZapisz(reasonCode.isText() ? reasonCode.asText() : std::string(),
                             m_dialog.od->pobierzDana(), m_dialog.do_->pobierzDana(), illness))
                zamknijDialog();
        },
        [this] { zamknijDialog(); });
    okno->show();
    reason->setFocus();
}

void OknoOkresowZwolnieniaWspolnika::zamknijDialog()
{
    if (auto okno = std::move(m_dialog.okno)) {
        m_dialog = {};
        if (okno->status() == 1)
            okno->destroy();
    }
}

void OknoOkresowZwolnieniaWspolnika::powodZmieniony(PoleZwijane &reason, PoleZwijane &code)
{
    const Value selected = reason.pobierzDana();
    if (selected.isText() && selected.asText() == "L4")
        code.enable();
    else
        code.disable();
}

void OknoOkresowZwolnieniaWspolnika::dataZmieniona(int which, PoleDaty &first, PoleDaty &last)
{
    const int year = rokKsiegowy();
    const Date jan1 = Date::fromYmd(year, 1, 1);
    const Date dec31 = Date::fromYmd(year, 12, 31);
    auto clamp = [&](Date d) { return d.isEmpty() ? jan1 : std::clamp(d, jan1, dec31); };
    Date from = clamp(first.pobierzDana());
    Date to = clamp(last.pobierzDana());
    if (which == 1)
        to = std::max(from, to);
    else if (which == 2)
        from = std::min(from, to);
    first.ustawDana(from);
    last.ustawDana(to);
}

bool OknoOkresowZwolnieniaWspolnika::edytujZapisz(const std::string &reason, Date first, Date last, int code)
{
    const int pos = oPrzegladarka->nPos();
    if (pos >= 1 && static_cast<std::size_t>(pos) <= aOkresyZwolnien->size())
        (*aOkresyZwolnien)[static_cast<std::size_t>(pos - 1)] =
            Value(Array{Value(reason), Value(first), Value(last), Value(code)});
    zmieniono();
    return true;
}

void OknoOkresowZwolnieniaWspolnika::usun()
{
    const int pos = oPrzegladarka->nPos();
    if (pos <= 0 || static_cast<std::size_t>(pos) > aOkresyZwolnien->size())
        return;
    if (!PYTANIEDOMYSLNIENIE("Czy na pewno chcesz usunąć ten okres zwolnienia?"))
        return;
    aOkresyZwolnien->erase(aOkresyZwolnien->begin() + (pos - 1));
    zmieniono();
}

} // namespace zv
