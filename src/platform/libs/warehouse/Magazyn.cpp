#include "platform/libs/warehouse/Magazyn.h"

#include "platform/libs/core/OknoGlowne.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Napis.h"
#include "platform/ui/OknoModalne.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PrzyciskZIkona.h"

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

void ZMIENMAGAZYN()
{
    auto okno = gui().open<OknoModalne>(Size{300, 110}, "Domyślny magazyn");
    if (!okno)
        return;
    okno->create();
    make<Napis>(okno->drawingArea(), Point{10, 50}, "Magazyn:", Size{70, 20});
    auto *pole = make<PoleTekstowe>(okno->drawingArea(), Point{85, 50}, Size{120, 20}, int(kDlugoscKodu));
    const Value *obecny = globals().find("cDomyslnyMagazyn");
    if (obecny && obecny->isText())
        pole->ustawDana(text::trim(obecny->asText()));
    std::weak_ptr<OknoModalne> slabe = okno;
    auto *ok = make<PrzyciskZIkona>(okno->drawingArea(), Point{45, 10}, Size{100, 25}, "OK", 9);
    ok->activate = [slabe, pole](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        auto w = slabe.lock();
        if (!w)
            return;
        if (ustawDomyslnyMagazyn(pole->pobierzDana()))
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
