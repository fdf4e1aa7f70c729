// The network edition's login window "Logowanie": user name, password and
// the server share, with "Zaloguj" and "Anuluj".
#pragma once

#include "platform/ui/OknoModalne.h"

#include <string>

namespace zv {

class Logowanie;
class PoleTekstowe;

class OknoLogowania : public OknoModalne {
public:
    explicit OknoLogowania(Logowanie &login);
    bool init() override;

    // The fields' values when the window opens; the focus goes to the first
    // one to fill in.
    void prefill(const std::string &user, const std::string &server);
    // True once a user has logged in.
    bool zalogowano() const { return m_loggedIn; }

protected:
    void closeRequested() override;

private:
    void zaloguj();

    Logowanie &m_login;
    PoleTekstowe *m_user = nullptr;
    PoleTekstowe *m_password = nullptr;
    PoleTekstowe *m_server = nullptr;
    bool m_loggedIn = false;
};

} // namespace zv
