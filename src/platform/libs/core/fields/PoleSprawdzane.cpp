#include "platform/libs/core/fields/PoleSprawdzane.h"

#include "platform/runtime/Text.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"

namespace zv {

PoleSprawdzane::PoleSprawdzane(Widget *parent, Point pos, Size size, int maxLength, std::string allowed,
                               bool upperCase)
    : PoleTekstowe(parent, pos, size, maxLength), m_allowed(std::move(allowed)), m_upperCase(upperCase)
{}

bool PoleSprawdzane::hasOnly(std::string_view text, std::string_view allowed)
{
    for (char c : text) {
        if (allowed.find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

std::string PoleSprawdzane::fieldName() const
{
    if (oNapis && !text::isBlank(oNapis->caption()))
        return text::trim(oNapis->caption());
    return std::string(kindName());
}

bool PoleSprawdzane::holdsNothing() const
{
    return text::isBlank(pobierzTekst());
}

bool PoleSprawdzane::waliduj(bool lKomunikat) const
{
    std::string fault = problem();
    if (fault.empty() && isRequired() && holdsNothing()) {
        std::string name = fieldName();
        fault = name.empty() ? "Pole nie zostało wypełnione." : "Pole " + name + " nie zostało wypełnione.";
    }
    if (fault.empty())
        return true;
    if (lKomunikat)
        NIEPOWODZENIE(fault);
    return false;
}

PoleSprawdzane *firstWrongField(const std::vector<Field *> &fields)
{
    for (Field *field : fields) {
        auto *checked = dynamic_cast<PoleSprawdzane *>(field);
        if (checked && checked->isEnabled() && !checked->waliduj())
            return checked;
    }
    return nullptr;
}

bool PoleSprawdzane::userInput(const EventParam &value)
{
    if (!value.isText())
        return false;
    std::string text = value.toText();
    if (!m_allowed.empty() && !hasOnly(text, m_allowed))
        return true; // a character the field never holds: the field stays as it was
    if (m_upperCase)
        text = text::upper(text);
    const std::string before = pobierzTekst();
    PoleTekstowe::ustawDana(std::move(text));
    typed();
    if (pobierzTekst() != before && bZmiana) {
        auto callback = bZmiana;
        callback();
    }
    return true;
}

} // namespace zv
