#include "platform/libs/payroll/PlanWspolczynnikowPlac.h"

#include "platform/libs/payroll/StawkiZUS.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Przegladarka.h"
#include "platform/ui/PrzyciskZIkona.h"

namespace zv {
namespace {

Value pozycja(std::string name, std::string value)
{
    return Value(Array{Value(std::move(name)), Value(std::move(value))});
}

std::string procent(const Decimal &d)
{
    return d.toString(2) + " %";
}

std::string zl(const Decimal &d)
{
    return d.toString(2) + " zł";
}

} // namespace

PLANWSPOLCZYNNIKOWPLAC::PLANWSPOLCZYNNIKOWPLAC() : Window(Size{560, 420}, "Stawki i współczynniki") {}

std::shared_ptr<PLANWSPOLCZYNNIKOWPLAC> PLANWSPOLCZYNNIKOWPLAC::otworz()
{
    auto window = gui().open<PLANWSPOLCZYNNIKOWPLAC>();
    if (window)
        window->show();
    return window;
}

bool PLANWSPOLCZYNNIKOWPLAC::init()
{
    int year = today().year();
    if (const Value *v = globals().find("RokKsiegowy"); v && v->isNumber())
        year = static_cast<int>(v->asNumber().toInteger());
    const auto jan = zus::parametry(year, 1);
    // A year whose figures are not published yet shows the year they come from.
    std::string title = "Stawki i współczynniki " + std::to_string(year);
    if (jan && jan->rokWskaznikow != year)
        title += " (przyjęto wskaźniki roku " + std::to_string(jan->rokWskaznikow) + ")";
    setTitle(title);
    drawingArea()->setSize(currentSize());
    auto rows = std::make_shared<Array>();
    const auto jul = zus::parametry(year, 7);
    if (jan && jul) {
        rows->push_back(pozycja("Składka emerytalna", procent(jan->stawki.emerytalna)));
        rows->push_back(pozycja("Składka rentowa", procent(jan->stawki.rentowa)));
        rows->push_back(pozycja("Składka chorobowa", procent(jan->stawki.chorobowa)));
        rows->push_back(pozycja("Składka wypadkowa", procent(jul->stawki.wypadkowa)));
        rows->push_back(
            pozycja("Fundusz Pracy i Fundusz Solidarnościowy", procent(jan->stawki.funduszPracy)));
        rows->push_back(pozycja("Minimalne wynagrodzenie", zl(jan->minimalneWynagrodzenie)));
        if (jul->minimalneWynagrodzenie != jan->minimalneWynagrodzenie)
            rows->push_back(pozycja("Minimalne wynagrodzenie od lipca", zl(jul->minimalneWynagrodzenie)));
        rows->push_back(pozycja("Najniższa podstawa ubezpieczenia społecznego", zl(jan->podstawaPelna)));
        rows->push_back(pozycja("Podstawa preferencyjna", zl(jan->podstawaPreferencyjna)));
        if (jul->podstawaPreferencyjna != jan->podstawaPreferencyjna)
            rows->push_back(pozycja("Podstawa preferencyjna od lipca", zl(jul->podstawaPreferencyjna)));
    }
    if (const auto h = zus::parametryZdrowotne(year, 2)) {
        if (!h->podstawaStala.isZero()) {
            rows->push_back(pozycja("Podstawa ubezpieczenia zdrowotnego", zl(h->podstawaStala)));
            rows->push_back(pozycja("Składka zdrowotna", procent(h->stawka)));
            rows->push_back(pozycja("Składka zdrowotna do odliczenia", procent(h->stawkaOdliczana)));
        } else {
            rows->push_back(pozycja("Składka zdrowotna (skala, ryczałt, karta)", procent(h->stawka)));
            rows->push_back(pozycja("Składka zdrowotna (podatek liniowy)", procent(h->stawkaLiniowa)));
            rows->push_back(pozycja("Najniższa podstawa składki zdrowotnej", zl(h->podstawaMinimalna)));
            rows->push_back(
                pozycja("Przeciętne wynagrodzenie (podstawa ryczałtu)", zl(h->przecietneWynagrodzenie)));
            rows->push_back(pozycja("Podstawa składki zdrowotnej karty podatkowej", zl(h->podstawaKarty)));
        }
    }
    const Size area = drawingAreaCurrentSize();
    oPrzegladarka = make<Przegladarka>(drawingArea(), Point{10, 45}, Size{area.width - 20, area.height - 55});
    oPrzegladarka->aArray = rows;
    oPrzegladarka->addColumn([](const Value &r) { return r.asArray()[0]; }, 45, "Pozycja");
    oPrzegladarka->addColumn([](const Value &r) { return r.asArray()[1]; }, 15, "Wartość");
    oPrzegladarka->refreshAll();
    make<PrzyciskZIkona>(drawingArea(), Point{(area.width - 100) / 2, 10}, Size{100, 25}, "Zamknij", 24)
        ->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) { destroy(); };
    return true;
}

} // namespace zv
