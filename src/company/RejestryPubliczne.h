// Public registers the company form asks: the business register (an entry
// for a tax number), the national VAT-payer register and the EU VAT register
// (whether a tax number belongs to an active VAT payer). This program has
// no connection to those services of its own: the installed registers
// answer that they are not available, unless the run names a registers
// file (RejestryZPliku.h) or a real source is installed.
#pragma once

#include "platform/libs/company/FieldBag.h"
#include "platform/os/Status.h"

#include <memory>
#include <optional>
#include <string>

namespace zv {

// One register entry: members nazwa (full name), nazwaSkrocona, NIP, Regon,
// Adres (street, house number and "/" flat number in one line),
// KodPocztowy, Miejscowosc, Kraj, Wojewodztwo, Powiat, Gmina,
// DataRozpoczeciaDzialalnosci ("yyyy-mm-dd" or "dd.mm.yyyy"), Email,
// Telefon, formaPrawna ("F" or "P"); each a text that may be empty.
class WpisRejestru : public FieldBag {
public:
    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }
};

// A register that finds entries by tax number.
class RejestrFirm {
public:
    virtual ~RejestrFirm() = default;
    // The entry; NotFound when the register has none, another failure when
    // the register could not be asked.
    virtual Result<std::shared_ptr<WpisRejestru>> szukaj(const std::string &nip) = 0;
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
// Back to the run's registers (its file, or the unavailable ones).
void resetRejestryPubliczne();

// The source name of the business register, as a NIP field's sources name it.
inline constexpr const char *kRejestrRegon = "REGON";

// Makes the NIP fields' register lookup ask the business register: an entry
// not found is reported by the register's message, and so is a register
// that cannot be reached.
void zainstalujWyszukiwanieWRejestrach();

// The message of a register that cannot be reached.
extern const char *const kRejestrNiedostepny;

} // namespace zv
