// Public registers the company form asks: the business register (an entry
// for a tax number), the national VAT-payer register and the EU VAT register
// (whether a tax number belongs to an active VAT payer). This program has
// no connection to those services of its own: the installed registers
// answer that they are not available until a real source is installed.
#pragma once

#include "platform/os/Status.h"

#include <memory>
#include <optional>
#include <string>

namespace zv {

// One register entry, every member a text that may be empty.
struct WpisRejestru {
    std::string nazwa;         // full name
    std::string nazwaSkrocona; // short name
    std::string NIP;
    std::string Regon;
    std::string Adres; // street, house number and "/" flat number in one line
    std::string KodPocztowy;
    std::string Miejscowosc;
    std::string Kraj;
    std::string Wojewodztwo;
    std::string Powiat;
    std::string Gmina;
    std::string DataRozpoczeciaDzialalnosci; // "yyyy-mm-dd" or "dd.mm.yyyy"
    std::string Email;
    std::string Telefon;
    std::string formaPrawna; // "F" or "P"
};

// A register that finds entries by tax number.
class RejestrFirm {
public:
    virtual ~RejestrFirm() = default;
    // The entry; NotFound when the register has none, another failure when
    // the register could not be asked.
    virtual Result<WpisRejestru> szukaj(const std::string &nip) = 0;
};

// The answer of a VAT-status register.
struct OdpowiedzRejestru {
    std::string Blad;                     // empty when the lookup succeeded
    std::optional<std::string> VatCzynny; // not empty for an active VAT payer
};

// A register that tells whether a tax number belongs to a VAT payer.
class RejestrStatusuVat {
public:
    virtual ~RejestrStatusuVat() = default;
    // Told true, the register reports no technical failure to the user.
    void cicheFaileTechniczne(bool quiet) { m_quiet = quiet; }
    bool ciche() const { return m_quiet; }
    // No answer at all when the register could not be asked.
    virtual std::optional<OdpowiedzRejestru> pobierz(const std::string &nip,
                                                     const std::string &kraj = {}) = 0;

private:
    bool m_quiet = false;
};

// The registers in use; tests and a configured installation replace them.
struct RejestryPubliczne {
    std::shared_ptr<RejestrFirm> regon;           // business register (REGON)
    std::shared_ptr<RejestrStatusuVat> statusVat; // national VAT-payer register
    std::shared_ptr<RejestrStatusuVat> vies;      // EU VAT register
};
RejestryPubliczne &rejestryPubliczne();
// Back to the registers that are not available.
void resetRejestryPubliczne();

// The message a lookup shows when the register cannot be reached.
extern const char *const kRejestrNiedostepny;

} // namespace zv
