// The specialised fields of the company form: tax number with its country
// code and register lookup, REGON with its check, bank account with its
// currency, micro-account derived from a tax number, postcode, and the plain
// pickers. They are one-line text fields underneath; PolaFirmy makes them,
// so the form does not depend on how each one is built.
#pragma once

#include "platform/ui/PoleTekstowe.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zv {

struct WpisRejestru;
class RejestrFirm;

// Tax number (NIP) with its country code ("PL", "DE", ... or empty).
class PoleNipu : public PoleTekstowe {
public:
    PoleNipu(Widget *parent, Point pos, Size size = {150, 20});
    std::string_view className() const override { return "POLENIPU"; }

    using PoleTekstowe::ustawDana;
    void ustawDana(std::string nip, std::string kod);
    const std::string &pobierzKod() const { return m_kod; }

    // Turns on the lookup in public registers: `entry` receives the entry
    // found; `sources` are the registers asked (the default ones when empty).
    void rejestrKontrahentow(std::function<void(const WpisRejestru &)> entry,
                             std::vector<RejestrFirm *> sources = {});
    // Looks the field's number up; true when an entry was found and handed
    // to the entry action.
    bool pobierzZRejestruKontrahentow();

protected:
    // "PL1234563218" or "1234563218"; a leading two-letter code becomes the
    // country code.
    bool userInput(const EventParam &value) override;

private:
    std::string m_kod;
    std::function<void(const WpisRejestru &)> m_entry;
    std::vector<RejestrFirm *> m_sources;
};

// REGON: 9 or 14 digits with their check digit.
class PoleRegonu : public PoleTekstowe {
public:
    PoleRegonu(Widget *parent, Point pos, Size size = {130, 20});
    std::string_view className() const override { return "POLEREGONU"; }
    // False for a number that fails its check; with `lKomunikat` the user is
    // told why.
    bool waliduj(bool lKomunikat = false) const;
    static bool poprawny(std::string_view regon);
};

// Bank account with its currency.
class PoleKontaBankowego : public PoleTekstowe {
public:
    PoleKontaBankowego(Widget *parent, Point pos, Size size = {200, 20});
    std::string_view className() const override { return "POLEKONTABANKOWEGO"; }
    std::string cKonto() const;
    // The account's currency: "PLN" for a Polish 26-digit account, empty
    // without an account.
    std::string cWaluta() const;
};

// The tax micro-account: given no account number, derived from a tax number.
class PoleMikrorachunku : public PoleTekstowe {
public:
    PoleMikrorachunku(Widget *parent, Point pos, Size size = {200, 20});
    std::string_view className() const override { return "POLEMIKRORACHUNKU"; }
    using PoleTekstowe::ustawDana;
    void ustawDana(const std::string &konto, const std::string &nip);
    // "" when the tax number is not ten digits.
    static std::string zNipu(const std::string &nip);
};

// Postcode; it can look the tax office of its code up.
class PoleKodu : public PoleTekstowe {
public:
    PoleKodu(Widget *parent, Point pos, Size size = {70, 20});
    std::string_view className() const override { return "POLEKODU"; }
    // Sets the tax office of the postcode into `urzad`; the offices by
    // postcode come from `urzedy` (none known by default: nothing changes).
    void aktualizujUrzadSkarbowy(PoleTekstowe *urzad) const;
    static std::function<std::optional<std::string>(const std::string &kod)> urzedy;
};

} // namespace zv
