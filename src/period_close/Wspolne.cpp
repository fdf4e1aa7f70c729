#include "period_close/Wspolne.h"

#include "platform/libs/print/Druk.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/runtime/Globals.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"

#include <cctype>

namespace zv {
namespace {

ObjectRef globalnyObiekt(std::string_view name)
{
    const Value *v = globals().find(name);
    return v && v->isObject() ? v->asObject() : nullptr;
}

} // namespace

Value firmaWartosc(std::string_view member)
{
    ObjectRef firma = globalnyObiekt("oFirma");
    return firma ? firma->get(member) : Value();
}

std::string firmaTekst(std::string_view member)
{
    const Value v = firmaWartosc(member);
    return v.isText() ? v.asText() : std::string();
}

bool firmaWVat(int miesiac)
{
    ObjectRef firma = globalnyObiekt("oFirma");
    if (!firma)
        return false;
    if (firma->respondsTo("czyWVat")) {
        const Value v = firma->send("czyWVat", {Value(miesiac)});
        return v.isLogical() && v.asLogical();
    }
    return false;
}

Value ustawienieWartosc(std::string_view name)
{
    ObjectRef settings = globalnyObiekt("oUstawieniaFirmy");
    return settings ? settings->get(name) : Value();
}

bool ustawienie(std::string_view name)
{
    const Value v = ustawienieWartosc(name);
    if (v.isText() && text::upper(text::trim(v.asText())) == ".F.")
        return false;
    return !isEmpty(v);
}

std::string kwotaZl(const Decimal &amount)
{
    return ZLOTY(amount) + " zł";
}

std::string tekstDaty(const Date &date)
{
    const std::string separator = opcjaTekst("separatorDaty");
    return date.format(separator.empty() ? '.' : separator[0]);
}

bool tenSamNip(const std::string &a, const std::string &b)
{
    auto norm = [](const std::string &s) {
        std::string out;
        for (char c : s) {
            if (std::isalnum(static_cast<unsigned char>(c)))
                out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (out.size() > 2 && std::isalpha(static_cast<unsigned char>(out[0])) &&
            std::isalpha(static_cast<unsigned char>(out[1])))
            out.erase(0, 2);
        return out;
    };
    const std::string x = norm(a), y = norm(b);
    return !x.empty() && x == y;
}

Opcje *opcje()
{
    ObjectRef o = globalnyObiekt("Opcje");
    return dynamic_cast<Opcje *>(o.get());
}

std::string opcjaTekst(std::string_view name)
{
    Opcje *o = opcje();
    if (!o)
        return {};
    const Value v = o->get(name);
    return v.isText() ? v.asText() : std::string();
}

std::string hasloPdf()
{
    Opcje *o = opcje();
    return o ? o->text("cZakonczOkresKsiegowyHaslo") : std::string();
}

} // namespace zv
