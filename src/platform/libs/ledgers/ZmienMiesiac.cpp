#include "platform/libs/ledgers/ZmienMiesiac.h"

#include "platform/libs/basics/DaneRoczne.h"
#include "platform/libs/core/OknoGlowne.h"
#include "platform/runtime/Session.h"
#include "platform/ui/GrupaOpcji.h"
#include "platform/ui/Messages.h"

#include <algorithm>
#include <string>

namespace zv {

namespace {

const char *const kTytul = "Zmiana okresu księgowego";
// The year switch lives in a library above this one: it is reached by name.
const char *const kZmianaRoku = "ZMIANAROKUKSIEGOWEGO";

// The years with data under the data root; none without a data root.
std::vector<int> lataZDanymi()
{
    const Globals &g = globals();
    const std::string root = g.exists("KatalogKorzenia") ? g.text("KatalogKorzenia") : std::string();
    return root.empty() ? std::vector<int>() : DaneRoczne(root).dostepneLata();
}

} // namespace

bool zmienMiesiacKsiegowy(int month)
{
    if (month < 1 || month > 12)
        return false;
    Globals &g = globals();
    if (g.exists("MiesiacKsiegowy"))
        g.set("MiesiacKsiegowy", Value(month));
    else
        g.declare("MiesiacKsiegowy", Value(month));
    powiadomOknoGlowne("Aktualizuj");
    return true;
}

std::vector<int> lataDoWyboru(const std::vector<int> &years, int working)
{
    if (years.size() < 2)
        return {};
    std::vector<int> ordered;
    if (std::find(years.begin(), years.end(), working) != years.end())
        ordered.push_back(working);
    for (int year : years) {
        if (year != working)
            ordered.push_back(year);
    }
    return ordered;
}

ZmienMiesiac::ZmienMiesiac(const Args &)
{
    const Globals &g = globals();
    const int working = g.exists("RokKsiegowy") ? int(g.integer("RokKsiegowy")) : 0;
    int year = working;
    const std::vector<int> years = lataDoWyboru(lataZDanymi(), working);
    if (!years.empty()) {
        std::vector<std::string> captions;
        for (int y : years)
            captions.push_back(std::to_string(y));
        const int chosen = PYTANIECUSTOMOWE("Wybierz rok księgowy", kTytul, captions);
        if (chosen == 0)
            return;
        year = years[static_cast<std::size_t>(chosen - 1)];
    }

    const std::vector<std::string> &names = PoleWyboruMiesiaca::monthNames();
    std::vector<std::string> captions(names.begin(), names.begin() + std::min<std::size_t>(12, names.size()));
    const int month = PYTANIECUSTOMOWE("Wybierz miesiąc księgowy", kTytul, captions);
    if (month < 1 || month > 12)
        return;

    // The year changes only once the whole period has been chosen.
    if (year != working) {
        if (!publicNames().isFunction(kZmianaRoku)) {
            NIEPOWODZENIE("Nie można zmienić roku księgowego.");
            return;
        }
        publicNames().call(kZmianaRoku, {Value(year)});
    }
    if (zmienMiesiacKsiegowy(month))
        m_wybrany = month;
}

const ClassInfo &ZmienMiesiac::info()
{
    static const ClassInfo k = ClassBuilder<ZmienMiesiac>("ZmienMiesiac").build();
    return k;
}

void registerLedgersPublicNames(PublicNames &names)
{
    names.addClass<ZmienMiesiac>("ZmienMiesiac");
}

} // namespace zv
