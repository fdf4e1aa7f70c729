// Mail: the account settings in force, and sending a message with
// attachments through the account's SMTP server. The account is the
// options' (Opcje): server, port, encryption required, login, password
// (kept protected in the options file), sender and signature. An account
// without a server or a sender is not configured: sending then answers
// NieskonfigurowaneKontoPocztowe and sends nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zv {

struct UstawieniaPoczty {
    std::string cSerwer;
    int nPort = 587;
    bool lTLS = true; // the connection must be encrypted
    std::string cUzytkownik;
    std::string cHaslo;
    std::string cNadawca; // the sender's address
    std::string cPodpis;  // the signature put under mails

    bool skonfigurowane() const;
};

enum class RezultatWysylki { Wyslany, Przerwany, NieskonfigurowaneKontoPocztowe, Blad };

struct Mail {
    std::string cTemat;
    std::string cTresc;
    std::string cAdresDo;
    std::string cAdresDoOpis;
    std::vector<std::string> zalaczniki; // full paths
};

// The options' mail account.
UstawieniaPoczty ustawieniaPocztyZOpcji();
// The settings in force (SENDMAIL's oUstawienia): those put in force for
// the present action, otherwise the options' account.
UstawieniaPoczty ustawieniaPoczty();
// Puts settings in force (none: the options' account again); what was put
// in force before, to be put back.
std::optional<UstawieniaPoczty> ustawUstawieniaPoczty(std::optional<UstawieniaPoczty> ustawienia);
// The accounting office's own mail account (SENDMAILUSTAWIENIA's
// wczytajZBiura). The office keeps no account of its own apart from the
// options: none.
std::optional<UstawieniaPoczty> pocztaBiura();

// Sends the message with the settings in force; `blad` describes a
// failure, with the server's answer when there was one.
RezultatWysylki wyslijMail(const Mail &mail, std::string &blad);

} // namespace zv
