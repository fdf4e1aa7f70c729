#include "partners/Wspolnicy.h"

#include "platform/runtime/MonthName.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/Window.h"

namespace zv {

int rokKsiegowy()
{
    if (const Value *v = globals().find("RokKsiegowy"); v && v->isNumber())
        return static_cast<int>(v->asNumber().toInteger());
    return today().year();
}

int miesiacKsiegowy()
{
    if (const Value *v = globals().find("MiesiacKsiegowy"); v && v->isNumber()) {
        const long long m = v->asNumber().toInteger();
        if (m >= 1 && m <= 12)
            return static_cast<int>(m);
    }
    return 1;
}

std::string nazwaMiesiaca(int month)
{
    return monthName(month);
}

Value firma(std::string_view member)
{
    const Value *v = globals().find("oFirma");
    if (!v || !v->isObject() || !v->asObject())
        return {};
    try {
        return v->asObject()->get(member);
    } catch (const RuntimeError &) {
        return {}; // a company object without that member
    }
}

bool firmaLogiczna(std::string_view member)
{
    const Value v = firma(member);
    return v.isLogical() && v.asLogical();
}

std::string tekstDaty(Date date)
{
    char separator = '.';
    if (const Value *v = globals().find("Opcje"); v && v->isObject() && v->asObject()) {
        const Value s = v->asObject()->get("separatorDaty");
        if (s.isText() && !s.asText().empty())
            separator = s.asText()[0];
    }
    return date.format(separator);
}

void przyciskiDialogu(Window &okno, Widget *area, PrzyciskZIkona *&ok, PrzyciskZIkona *&anuluj,
                      std::function<void()> potwierdz, std::function<void()> zamknij)
{
    const int x = (okno.drawingAreaCurrentSize().width - 210) / 2;
    ok = make<PrzyciskZIkona>(area, Point{x, 10}, Size{100, 25}, "OK", 9);
    ok->activate = [potwierdz = std::move(potwierdz)](const EventParam &, const EventParam &,
                                                      PrzyciskZIkona &) { potwierdz(); };
    anuluj = make<PrzyciskZIkona>(area, Point{x + 110, 10}, Size{100, 25}, "Anuluj", 24);
    anuluj->activate = [zamknij](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        if (PYTANIEDOMYSLNIENIE("Czy chcesz porzucić zmiany?"))
            zamknij();
    };
    okno.close = std::move(zamknij);
}

} // namespace zv
