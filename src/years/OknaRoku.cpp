#include "years/OknaRoku.h"

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Kreator.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OknoEdycji.h"
#include "platform/ui/PoleLiczby.h"
#include "shell/Okno.h"

namespace zv {

Decimal liczbaPola(const Value &v)
{
    return v.isNumber() ? v.asNumber() : Decimal();
}

bool zamknijOknaZaZgoda(const char *pytanie, int dozwolone)
{
    auto okno = Okno::glowne();
    if (okno && okno->IloscOkien() > dozwolone) {
        if (!PYTANIE(pytanie))
            return false;
        // A window the user keeps (its unsaved changes) stops what needed them all closed.
        if (!okno->ZamknijOkna())
            return false;
    }
    return true;
}

bool prowadzKreator(std::weak_ptr<Kreator> &slot, std::shared_ptr<Kreator> &zamkniety, const char *pytanie,
                    const std::string &tytul, const std::string &podpis, const std::function<void()> &start)
{
    if (!zamknijOknaZaZgoda(pytanie))
        return false;
    auto wizard = gui().open<Kreator>();
    if (!wizard)
        return false;
    slot = wizard;
    wizard->Init(tytul, {545, 430}, 153, podpis);
    start();
    wizard->stopka();
    EVENTLOOP(*wizard);
    zamkniety.reset();
    return true;
}

void dodajPrzyciskPobierz(OknoEdycji &okno, std::function<void()> pobierz)
{
    if (okno.Przycisk.size() != 3)
        return;
    okno.Przycisk[1]->setPos({145, 10});
    okno.Przycisk[2]->setPos({255, 10});
    auto *przycisk = make<PrzyciskZIkona>(okno.drawingArea(), Point{365, 10}, Size{100, 25}, "Pobierz", 34);
    przycisk->create(97);
    przycisk->activate = [pobierz = std::move(pobierz)](const EventParam &, const EventParam &,
                                                        PrzyciskZIkona &) { pobierz(); };
    okno.Przycisk.push_back(przycisk);
}

void prowadzOknoRoku(OknoEdycji &okno, PoleLiczby &rok, int year, bool lNoWait,
                     const std::function<void()> &pobierz, const std::function<void()> &zapisz)
{
    okno.wylaczPrzyciskiPoruszania();
    rok.disable();
    rok.ustawDana(Decimal(year));
    okno.Przycisk[2]->hide();
    const int x = (okno.drawingAreaCurrentSize().width - 210) / 2;
    okno.Przycisk[1]->setPos({x, okno.Przycisk[1]->currentPos().y});
    okno.Przycisk[3]->setPos({x + 110, okno.Przycisk[3]->currentPos().y});
    bool done = lNoWait;
    okno.Przycisk[1]->activate = [&done](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        done = true;
    };
    okno.close = [&done] { done = true; };
    pobierz();
    Gui &g = gui();
    LoopGuard guard(g);
    while (!done && okno.status() == 1) {
        Event event;
        if (g.fetch(event, true))
            g.dispatch(event);
    }
    okno.close = nullptr;
    zapisz();
    okno.destroy();
}

std::optional<int> rekordRokuKsiegowego(const char *pytanie)
{
    if (!zamknijOknaZaZgoda(pytanie, 1))
        return std::nullopt;
    PULAZBIOROW::zamknijWszystkie();
    const Value year(Decimal(globals().integer("RokKsiegowy")));
    // Two workstations must not both find the year missing and both add it;
    // while another one holds the table, it is the one adding it.
    auto rok = tablePool().resolve("ROK");
    Sekcja section(sekcjaTabeli(rok ? rok->path : std::string("ROK")));
    if (section.held() && XQL(kZapytanieRoku, {year})) {
        XQLCLOSE();
    } else if (section.held() && OTWORZZBIOR("ROK") > 0) {
        if (RECAPPEND(true)) {
            Table *t = tablePool().table();
            Status added = t->set("ROK_KS", year);
            if (added)
                added = t->flush();
            RECUNLOCK();
            if (!added) {
                ZAMKNIJZBIOR();
                throw RuntimeError("Nie można dodać roku do tabeli lat: " + added.message());
            }
        }
        ZAMKNIJZBIOR();
    }
    return XQL(kZapytanieRoku, {year}) ? tablePool().current() : 0;
}

void zamknijWynikZapytania(int area)
{
    if (area <= 0)
        return;
    TablePool &pool = tablePool();
    auto &queries = pool.queries();
    for (auto it = queries.begin(); it != queries.end(); ++it) {
        if (it->area != area)
            continue;
        const int previous = it->previousArea;
        queries.erase(it);
        (void)pool.close(area);
        if (pool.table(previous))
            pool.select(previous);
        return;
    }
}

} // namespace zv
