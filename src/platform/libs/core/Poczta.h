// Mail: the account settings in force, the accounting office's account,
// and sending a message with attachments. No mail service is set up in
// this program: until one is installed (nadawcaPoczty), sending answers
// NieskonfigurowaneKontoPocztowe and sends nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zv {

struct UstawieniaPoczty {
    std::string cPodpis; // the signature put under mails
};

enum class RezultatWysylki { Wyslany, Przerwany, NieskonfigurowaneKontoPocztowe, Blad };

struct Mail {
    std::string cTemat;
    std::string cTresc;
    std::string cAdresDo;
    std::string cAdresDoOpis;
    std::vector<std::string> zalaczniki; // full paths
};

// The settings in force (SENDMAIL's oUstawienia).
UstawieniaPoczty &ustawieniaPoczty();
// The accounting office's account settings; none unless one is installed.
std::function<std::optional<UstawieniaPoczty>()> &pocztaBiura();
// What sends a message; `blad` describes a failure.
using NadawcaPoczty = std::function<RezultatWysylki(const Mail &, std::string &blad)>;
NadawcaPoczty &nadawcaPoczty();

RezultatWysylki wyslijMail(const Mail &mail, std::string &blad);

} // namespace zv
