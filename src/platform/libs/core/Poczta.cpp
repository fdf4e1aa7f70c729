#include "platform/libs/core/Poczta.h"

namespace zv {

UstawieniaPoczty &ustawieniaPoczty()
{
    static UstawieniaPoczty settings;
    return settings;
}

std::function<std::optional<UstawieniaPoczty>()> &pocztaBiura()
{
    static std::function<std::optional<UstawieniaPoczty>()> hook;
    return hook;
}

NadawcaPoczty &nadawcaPoczty()
{
    static NadawcaPoczty hook;
    return hook;
}

RezultatWysylki wyslijMail(const Mail &mail, std::string &blad)
{
    if (!nadawcaPoczty()) {
        blad = "Nie skonfigurowano konta pocztowego.";
        return RezultatWysylki::NieskonfigurowaneKontoPocztowe;
    }
    return nadawcaPoczty()(mail, blad);
}

} // namespace zv
