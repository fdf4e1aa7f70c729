#include "partner_editor/ContributionYear.h"

#include "platform/runtime/Text.h"
#include "platform/services/XmlDocument.h"

namespace zv {
namespace {

Value row(int month)
{
    return Value(Array{Value(month), Value(Decimal::fromUnits(0, 2)), Value(Decimal::fromUnits(0, 2)),
                       Value(std::string()), Value(true)});
}

// A copy of the rows, each row copied too, so that the caller's array and
// ours never share a row.
ArrayRef copyRows(const ArrayRef &months)
{
    auto copy = std::make_shared<Array>();
    if (!months)
        return copy;
    for (const Value &r : *months)
        copy->push_back(r.isArray() ? Value(Array(r.asArray())) : r);
    return copy;
}

Decimal cellNumber(const ArrayRef &months, int month, int column)
{
    if (!months || month < 1 || month > static_cast<int>(months->size()))
        return {};
    const Value &r = (*months)[static_cast<std::size_t>(month - 1)];
    if (!r.isArray() || static_cast<int>(r.asArray().size()) <= column)
        return {};
    const Value &v = r.asArray()[static_cast<std::size_t>(column)];
    return v.isNumber() ? v.asNumber() : Decimal();
}

} // namespace

ArrayRef ContributionYear::emptyMonths()
{
    auto months = std::make_shared<Array>();
    for (int m = 1; m <= 12; ++m)
        months->push_back(row(m));
    return months;
}

void ContributionYear::fromXML(const std::string &xml)
{
    m_months = emptyMonths();
    if (text::isBlank(xml))
        return;
    auto doc = XmlDocument::loadText(xml);
    if (!doc)
        return;
    if (auto year = doc->root().attribute("rok"))
        nRok = static_cast<int>(text::toNumber(*year).toInteger());
    for (const XmlElement &e : doc->root().children("Miesiac")) {
        const int m = static_cast<int>(text::toNumber(e.attribute("nr").value_or("0")).toInteger());
        if (m < 1 || m > 12)
            continue;
        Array &r = (*m_months)[static_cast<std::size_t>(m - 1)].asArray();
        r[kSocialBase] = Value(text::toNumber(e.attribute("spoleczna").value_or("0")).rounded(2));
        r[kHealthBase] = Value(text::toNumber(e.attribute("zdrowotna").value_or("0")).rounded(2));
        r[kVariant] = Value(e.attribute("wariant").value_or(""));
        r[kSickness] = Value(e.attribute("chorobowe").value_or("T") == "T");
    }
}

std::string ContributionYear::toXML() const
{
    XmlDocument doc;
    XmlElement root = doc.addElement("SkladkiWspolnika");
    root.setAttribute("rok", std::to_string(nRok));
    for (int m = 1; m <= 12; ++m) {
        XmlElement e = root.addElement("Miesiac");
        e.setAttribute("nr", std::to_string(m));
        e.setAttribute("spoleczna", cellNumber(m_months, m, kSocialBase).rounded(2).toString());
        e.setAttribute("zdrowotna", cellNumber(m_months, m, kHealthBase).rounded(2).toString());
        const Value &r = (*m_months)[static_cast<std::size_t>(m - 1)];
        const Array &cells = r.asArray();
        e.setAttribute("wariant", cells[kVariant].isText() ? cells[kVariant].asText() : std::string());
        e.setAttribute("chorobowe",
                       cells[kSickness].isLogical() && !cells[kSickness].asLogical() ? "N" : "T");
    }
    return doc.toText();
}

void ContributionYear::fromArray(const ArrayRef &months)
{
    m_months = emptyMonths();
    if (!months)
        return;
    for (std::size_t i = 0; i < months->size() && i < 12; ++i) {
        const Value &r = (*months)[i];
        if (!r.isArray())
            continue;
        Array &mine = (*m_months)[i].asArray();
        const Array &given = r.asArray();
        for (std::size_t c = 1; c < given.size() && c < mine.size(); ++c)
            mine[c] = given[c];
    }
}

ArrayRef ContributionYear::toArray() const
{
    return copyRows(m_months);
}

ArrayRef ContributionYear::oblicz(const ArrayRef &months)
{
    ++m_computations;
    fromArray(months);
    // A suspended month or a contribution holiday month has no health base
    // left to compute from when the table says so; the bases themselves are
    // the user's.
    return toArray();
}

ArrayRef ContributionYear::wypelnijPodstawePelna(const ArrayRef &months, int fromMonth,
                                                 const std::string &variant, bool sickness, bool health, Date,
                                                 Date startDate, const std::string &suspension,
                                                 const std::string &)
{
    if (fromMonth < 1 || fromMonth > 12)
        return nullptr;
    fromArray(months);
    bool filled = false;
    for (int m = fromMonth; m <= 12; ++m) {
        if (!startDate.isEmpty() && startDate.year() == nRok && m < startDate.month())
            continue;
        if (static_cast<int>(suspension.size()) >= m && suspension[static_cast<std::size_t>(m - 1)] == 'T')
            continue;
        Array &r = (*m_months)[static_cast<std::size_t>(m - 1)].asArray();
        r[kVariant] = Value(variant);
        r[kSickness] = Value(sickness && variant != " ");
        if (!health)
            r[kHealthBase] = Value(Decimal::fromUnits(0, 2));
        filled = true;
    }
    return filled ? toArray() : nullptr;
}

Decimal ContributionYear::podstawaUbezpieczeniaSpolecznego(int month) const
{
    return cellNumber(m_months, month, kSocialBase);
}

Decimal ContributionYear::podstawaUbezpieczeniaZdrowotnego(int month) const
{
    return cellNumber(m_months, month, kHealthBase);
}

ContributionTable::ContributionTable(Widget *parent, Point pos, Size size) : Przegladarka(parent, pos, size)
{
    aArray = ContributionYear::emptyMonths();
    addColumn([](const Value &r) { return r.asArray()[ContributionYear::kMonth]; }, 40, "Miesiąc", "N");
    addColumn([](const Value &r) { return r.asArray()[ContributionYear::kSocialBase]; }, 120,
              "Podstawa społeczna", "N");
    addColumn([](const Value &r) { return r.asArray()[ContributionYear::kHealthBase]; }, 120,
              "Podstawa zdrowotna", "N");
}

} // namespace zv
