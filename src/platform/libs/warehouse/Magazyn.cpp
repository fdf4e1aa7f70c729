#include "platform/libs/warehouse/Magazyn.h"

#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/TableWalk.h"
#include "platform/db/Xbase.h"
#include "platform/libs/core/OknoGlowne.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Napis.h"
#include "platform/ui/OknoModalne.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/PrzyciskZIkona.h"

#include <functional>
#include <set>

namespace zv {
namespace {

constexpr std::size_t kDlugoscKodu = 10;

} // namespace

bool ustawDomyslnyMagazyn(const std::string &code)
{
    std::string kod = text::upper(text::trim(code));
    if (kod.empty() || kod.size() > kDlugoscKodu)
        return false;
    Globals &g = globals();
    if (g.exists("cDomyslnyMagazyn"))
        g.set("cDomyslnyMagazyn", Value(kod));
    else
        g.declare("cDomyslnyMagazyn", Value(kod));
    powiadomOknoGlowne("Aktualizuj");
    return true;
}

std::vector<std::string> listaMagazynow()
{
    std::set<std::string> codes;
    TablePool &pool = tablePool();
    const int previous = pool.current();
    Status walked = Status::ok();
    if (OTWORZZBIOR("TOWAR") >= 0) {
        if (Table *table = pool.table()) {
            walked = walkTable(*table, [&] {
                Value code = table->get("MAGAZYN");
                if (code.isText() && !text::trim(code.asText()).empty())
                    codes.insert(text::upper(text::trim(code.asText())));
            });
        }
        ZAMKNIJZBIOR();
    }
    pool.select(previous);
    if (!walked)
        throw RuntimeError("Nie można odczytać listy magazynów: " + walked.message());
    if (!codes.empty()) {
        const Value *obecny = globals().find("cDomyslnyMagazyn");
        if (obecny && obecny->isText() && !text::trim(obecny->asText()).empty())
            codes.insert(text::upper(text::trim(obecny->asText())));
    }
    return {codes.begin(), codes.end()};
}

void ZMIENMAGAZYN()
{
    auto okno = gui().open<OknoModalne>(Size{300, 110}, "Domyślny magazyn");
    if (!okno)
        return;
    okno->create();
    make<Napis>(okno->drawingArea(), Point{10, 50}, "Magazyn:", Size{70, 20});
    const Value *obecny = globals().find("cDomyslnyMagazyn");
    const std::string biezacy = obecny && obecny->isText() ? text::trim(obecny->asText()) : std::string();
    // The warehouses the goods name are chosen from a list; without any the
    // code is typed.
    const std::vector<std::string> magazyny = listaMagazynow();
    Field *pole = nullptr;
    std::function<std::string()> wybrany;
    if (magazyny.empty()) {
        auto *tekst =
            make<PoleTekstowe>(okno->drawingArea(), Point{85, 50}, Size{120, 20}, int(kDlugoscKodu));
        tekst->ustawDana(biezacy);
        wybrany = [tekst] { return tekst->pobierzDana(); };
        pole = tekst;
    } else {
        auto *lista = make<PoleZwijane>(okno->drawingArea(), Point{85, -30}, Size{120, 100});
        for (const std::string &kod : magazyny)
            lista->addItem(kod);
        lista->ustawZawartosc(text::upper(biezacy));
        wybrany = [lista] { return lista->pobierzZawartosc(); };
        pole = lista;
    }
    std::weak_ptr<OknoModalne> slabe = okno;
    auto *ok = make<PrzyciskZIkona>(okno->drawingArea(), Point{45, 10}, Size{100, 25}, "OK", 9);
    ok->activate = [slabe, wybrany](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        auto w = slabe.lock();
        if (!w)
            return;
        if (ustawDomyslnyMagazyn(wybrany()))
            w->destroy();
    };
    auto *cancel = make<PrzyciskZIkona>(okno->drawingArea(), Point{155, 10}, Size{100, 25}, "Anuluj", 24);
    cancel->activate = [slabe](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        if (auto w = slabe.lock())
            w->destroy();
    };
    okno->show();
    pole->setFocus();
}

const ClassInfo &NowyDokumentMagazynu::info()
{
    static const ClassInfo k = ClassBuilder<NowyDokumentMagazynu>("NowyDokumentMagazynu")
                                   .method("status", &NowyDokumentMagazynu::status)
                                   .build();
    return k;
}

void registerWarehousePublicNames(PublicNames &names)
{
    names.addFunction("ZmienMagazyn", [](const Args &) -> Value {
        ZMIENMAGAZYN();
        return {};
    });
    names.addClass<NowyDokumentMagazynu>("NowyDokumentMagazynu");
}

} // namespace zv
