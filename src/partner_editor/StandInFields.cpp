#include "partner_editor/StandInFields.h"

#include "partner_editor/RecordFields.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Messages.h"

namespace zv {

void NipAccountField::ustawDana(const std::string &account, const std::string &nip)
{
    m_nip = nip;
    if (!account.empty())
        PoleTekstowe::ustawDana(account);
}

bool TitleCodeField::waliduj() const
{
    const std::string code = text::trim(pobierzDana());
    bool digits = code.size() == 6;
    for (char c : code)
        digits = digits && c >= '0' && c <= '9';
    if (!digits)
        NIEPOWODZENIE("Kod tytułu ubezpieczenia musi składać się z sześciu cyfr.");
    return digits;
}

bool DigitsField::userInput(const EventParam &value)
{
    if (!value.isText())
        return false;
    for (char c : value.toText()) {
        if (c < '0' || c > '9')
            return false;
    }
    return PoleTekstowe::userInput(value);
}

void ShareHistoryField::wypelnijPola(const Table &table)
{
    for (int m = 1; m <= 12; ++m) {
        Value share = table.get(monthColumn("UDZIAL", m));
        m_shares[static_cast<std::size_t>(m - 1)] = share.isNumber() ? share.asNumber() : Decimal();
        Value change = table.get(monthColumn("ZMIANA", m));
        m_changes[static_cast<std::size_t>(m - 1)] = change.isText() ? text::trimRight(change.asText()) : "";
    }
    notify(Aspect::Value);
}

bool ShareHistoryField::saZmiany(const Table &table) const
{
    for (int m = 1; m <= 12; ++m) {
        Value share = table.get(monthColumn("UDZIAL", m));
        if (!share.isNumber() || share.asNumber() != m_shares[static_cast<std::size_t>(m - 1)])
            return true;
        Value change = table.get(monthColumn("ZMIANA", m));
        if (!change.isText() ||
            text::trimRight(change.asText()) != m_changes[static_cast<std::size_t>(m - 1)])
            return true;
    }
    return false;
}

void ShareHistoryField::zapiszZmiany() const
{
    Table *table = tablePool().table(tablePool().current());
    if (!table)
        return;
    for (int m = 1; m <= 12; ++m) {
        (void)table->set(monthColumn("UDZIAL", m), Value(m_shares[static_cast<std::size_t>(m - 1)]));
        (void)table->set(monthColumn("ZMIANA", m), Value(m_changes[static_cast<std::size_t>(m - 1)]));
    }
}

bool ShareHistoryField::waliduj() const
{
    for (int m = 1; m <= 12; ++m) {
        if (m_shares[static_cast<std::size_t>(m - 1)] > Decimal(100)) {
            NIEPOWODZENIE("Wielkość udziału wspólnika w miesiącu " + text::lower(monthName(m)) +
                          " nie może przekraczać 100%");
            return false;
        }
    }
    return true;
}

void ShareHistoryField::ustawDlaJednejOsoby()
{
    m_shares.fill(Decimal(100));
    m_changes.fill(std::string());
    notify(Aspect::Value);
}

void ShareHistoryField::ustawUdzial(int month, const Decimal &share)
{
    if (month >= 1 && month <= 12)
        m_shares[static_cast<std::size_t>(month - 1)] = share;
    notify(Aspect::Value);
}

Value ShareHistoryField::value() const
{
    Array shares;
    for (const Decimal &d : m_shares)
        shares.push_back(Value(d));
    return Value(std::move(shares));
}

} // namespace zv
