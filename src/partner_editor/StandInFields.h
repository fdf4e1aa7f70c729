// The plainest working forms of the specialised fields the partner editor
// places (NIP with its country code, accounts derived from a NIP, the
// insurance title code, the owner picker, the PESEL field) and of the share
// history field. Each is made by one factory function below, so that the
// full fields of the core and partner libraries replace them in one place.
#pragma once

#include "platform/runtime/Decimal.h"
#include "platform/ui/Field.h"
#include "platform/ui/PoleTekstowe.h"

#include <array>
#include <string>

namespace zv {

class Table;

// The NIP with its country code.
class NipField : public PoleTekstowe {
public:
    NipField(Widget *parent, Point pos, Size size = {150, 20}) : PoleTekstowe(parent, pos, size, 20) {}
    void ustawDana(std::string nip, std::string kod = {})
    {
        m_kod = std::move(kod);
        PoleTekstowe::ustawDana(std::move(nip));
    }
    const std::string &pobierzKod() const { return m_kod; }

private:
    std::string m_kod;
};

// An account number derived from a NIP (the tax micro-account, the
// individual contribution account). Given no account number, the field
// keeps the one it holds.
class NipAccountField : public PoleTekstowe {
public:
    NipAccountField(Widget *parent, Point pos, Size size = {230, 20}) : PoleTekstowe(parent, pos, size, 32) {}
    void ustawDana(const std::string &account, const std::string &nip);
    const std::string &nip() const { return m_nip; }

private:
    std::string m_nip;
};

// The six-digit insurance title code.
class TitleCodeField : public PoleTekstowe {
public:
    TitleCodeField(Widget *parent, Point pos, Size size = {70, 20}) : PoleTekstowe(parent, pos, size, 6) {}
    // False, after telling the user, for a code that is not six digits.
    bool waliduj() const;
};

// Digits only, as typed (the PESEL).
class DigitsField : public PoleTekstowe {
public:
    using PoleTekstowe::PoleTekstowe;

protected:
    bool userInput(const EventParam &value) override;
};

// The owner a collaborating person works with, by PESEL.
class OwnerPicker : public PoleTekstowe {
public:
    OwnerPicker(Widget *parent, Point pos, Size size = {105, 20}) : PoleTekstowe(parent, pos, size, 11) {}
    // The edited person's record, which the picker does not offer.
    unsigned long nExceptXqlRecNo = 0;
};

// The share history: the share on the first day of each month and the
// changes within it, as the record's UDZIAL01..12 and ZMIANA01..12 hold them.
class ShareHistoryField : public Field {
public:
    ShareHistoryField(Widget *parent, Point pos, Size size) : Field(parent, pos, size) {}
    std::string_view className() const override { return "POLEUDZIALUWSPOLNIKA"; }

    // From the current record of `table`.
    void wypelnijPola(const Table &table);
    bool saZmiany(const Table &table) const;
    // Into the current record of the current work area (the caller locks).
    void zapiszZmiany() const;
    // False, after a failure box, when a month starts above 100 %.
    bool waliduj() const;
    // A single owner: 100 % all year.
    void ustawDlaJednejOsoby();

    void ustawUdzial(int month, const Decimal &share);
    const Decimal &udzial(int month) const { return m_shares[static_cast<std::size_t>(month - 1)]; }
    Value value() const override;

protected:
    bool userInput(const EventParam &) override { return false; }

private:
    std::array<Decimal, 12> m_shares{};
    std::array<std::string, 12> m_changes{};
};

} // namespace zv
