#include "partners/PolaUstawienWspolnika.h"

#include "partners/Wspolnicy.h"

namespace zv {
namespace {

Point withRoomPos(Point pos)
{
    return {pos.x, pos.y - PoleUstawieniaWspolnika::kListRoom};
}

Size withRoomSize(Size size)
{
    return {size.width, size.height + PoleUstawieniaWspolnika::kListRoom};
}

const char *const kDoPKPiR = "księgowane do PKPiR";
const char *const kOdDochodu = "odliczane od dochodu";
const char *const kPit5Oba = "PIT-5 oraz PIT-5L";
const char *const kPit5 = "PIT-5";
const char *const kPit5L = "PIT-5L";

} // namespace

PoleUstawieniaWspolnika::PoleUstawieniaWspolnika(Widget *parent, Point pos, Size size)
    : PoleZwijane(parent, withRoomPos(pos), withRoomSize(size))
{}

KsiegowanieZUSdoPKPiR::KsiegowanieZUSdoPKPiR(Widget *parent, Point pos, Size size)
    : PoleUstawieniaWspolnika(parent, pos, size)
{
    addItem(kDoPKPiR);
    addItem(kOdDochodu);
}

bool KsiegowanieZUSdoPKPiR::pobierzDana() const
{
    return position() == 1;
}

void KsiegowanieZUSdoPKPiR::ustawDana(bool value, const Value &)
{
    PoleZwijane::ustawDana(Value(value ? 1 : 2));
}

KsiegowanieFPdoPKPiR::KsiegowanieFPdoPKPiR(Widget *parent, Point pos, Size size)
    : PoleUstawieniaWspolnika(parent, pos, size)
{
    addItem(kDoPKPiR);
    addItem("dodawane do kosztów w PIT-5");
}

bool KsiegowanieFPdoPKPiR::pobierzDana() const
{
    return position() == 1;
}

void KsiegowanieFPdoPKPiR::ustawDana(bool value)
{
    PoleZwijane::ustawDana(Value(value ? 1 : 2));
}

KsiegowanieZdrowotneDoPKPiR::KsiegowanieZdrowotneDoPKPiR(Widget *parent, Point pos, Size size)
    : PoleUstawieniaWspolnika(parent, pos, size)
{
    addItem(kDoPKPiR);
    addItem(kOdDochodu);
    addItem("dodawane do kosztów");
}

void KsiegowanieZdrowotneDoPKPiR::ustawDana(const Value &value, const Value &)
{
    if (value.isLogical()) {
        PoleZwijane::ustawDana(Value(value.asLogical() ? 1 : 2));
    } else if (value.isArray()) {
        const Array &pair = value.asArray();
        auto isTrue = [&pair](std::size_t i) {
            return i < pair.size() && pair[i].isLogical() && pair[i].asLogical();
        };
        PoleZwijane::ustawDana(Value(isTrue(0) ? 1 : (isTrue(1) ? 3 : 2)));
    }
}

SkladkiOdliczaneWDanymMiesiacu::SkladkiOdliczaneWDanymMiesiacu(Widget *parent, Point pos, Size size)
    : PoleUstawieniaWspolnika(parent, pos, size)
{
    addItem("w tym samym miesiącu");
    addItem(rokKsiegowy() <= 2021 ? "do 10-tego następnego miesiąca" : "do 20-tego następnego miesiąca");
}

bool SkladkiOdliczaneWDanymMiesiacu::pobierzDana() const
{
    return position() == 1;
}

void SkladkiOdliczaneWDanymMiesiacu::ustawDana(bool value)
{
    PoleZwijane::ustawDana(Value(value ? 1 : 2));
}

PoleRozliczeniePodatkuDochodowego::PoleRozliczeniePodatkuDochodowego(Widget *parent, Point pos, Size size)
    : PoleUstawieniaWspolnika(parent, pos, size)
{
    if (firmaLogiczna("powrotNaPKPiR")) {
        addItem(kPit5);
    } else if (rokKsiegowy() <= 2021) {
        addItem(kPit5Oba);
        addItem(kPit5);
        addItem(kPit5L);
    } else {
        addItem(kPit5);
        addItem(kPit5L);
    }
}

int PoleRozliczeniePodatkuDochodowego::valueOf(const std::string &shown)
{
    if (shown == kPit5Oba)
        return 0;
    if (shown == kPit5)
        return 1;
    if (shown == kPit5L)
        return 2;
    return 0;
}

int PoleRozliczeniePodatkuDochodowego::pobierzDana() const
{
    return valueOf(pobierzZawartosc());
}

bool PoleRozliczeniePodatkuDochodowego::offers(const std::string &text) const
{
    for (int i = 1; i <= itemCount(); ++i) {
        if (itemText(i) == text)
            return true;
    }
    return false;
}

std::optional<std::string> PoleRozliczeniePodatkuDochodowego::textFor(const Value &value) const
{
    if (!value.isNumber())
        return std::nullopt;
    const Decimal &n = value.asNumber();
    std::string text;
    if (n == Decimal(1))
        text = kPit5;
    else if (n == Decimal(2))
        text = kPit5L;
    else if (n == Decimal(0))
        text = offers(kPit5Oba) ? kPit5Oba : kPit5;
    if (text.empty() || !offers(text))
        return std::nullopt;
    return text;
}

Value PoleRozliczeniePodatkuDochodowego::ustawDana(const Value &value)
{
    if (const std::optional<std::string> text = textFor(value))
        ustawZawartosc(*text);
    return value;
}

void PoleRozliczeniePodatkuDochodowego::selectFirstOption()
{
    if (itemCount() > 0)
        ustawZawartosc(itemText(1));
}

bool PoleRozliczeniePodatkuDochodowego::showsOption() const
{
    return offers(pobierzZawartosc());
}

int PoleRozliczeniePodatkuDochodowego::valueShownFor(const Value &stored) const
{
    const std::optional<std::string> text = textFor(stored);
    return text ? valueOf(*text) : 0;
}

} // namespace zv
