// The mail dialog of the print engine: recipient, subject, body and the
// list of attachments; "Wyślij" confirms (bOk runs, lWyslij becomes true),
// "Anuluj" or the close box give up.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zv {

class WyslijMail {
public:
    // `bezHasla`: the attachments are not password-protected.
    explicit WyslijMail(bool bezHasla = true) : m_bezHasla(bezHasla) {}
    static constexpr const char *kTytul = "Wyślij e-mail";

    std::string cTemat;
    std::string cTresc;
    std::string cAdresDo;
    std::string cAdresDoOpis;
    std::string cInfoOZalacznikach;
    std::vector<std::string> aZalacznik;
    std::function<void()> bOk;
    bool lWyslij = false;

    bool bezHasla() const { return m_bezHasla; }
    // Shows the dialog and returns once it is closed.
    void pokaz();

private:
    bool m_bezHasla;
};

} // namespace zv
