// Base of the core library's one-line fields that hold a number with rules
// of its own (NIP, REGON, account numbers, codes). Typing is taken as it
// comes, keystroke by keystroke, except characters the field never holds,
// which leave the field as it was; whether the whole value is right is
// asked with waliduj, which names the field and the fault to the user.
#pragma once

#include "platform/ui/PoleTekstowe.h"

#include <string>
#include <string_view>
#include <vector>

namespace zv {

class PoleSprawdzane : public PoleTekstowe {
public:
    // `allowed`: the characters the field holds ("" for any); `upperCase`:
    // letters typed become capitals.
    PoleSprawdzane(Widget *parent, Point pos, Size size, int maxLength, std::string allowed = {},
                   bool upperCase = false);

    // True when the value is right, or empty in a field that is not
    // required; otherwise false, after telling the user what is wrong when
    // `lKomunikat` is true.
    bool waliduj(bool lKomunikat = true) const;
    // What the field holds, as messages name it: its label's text when it has
    // a label, else the kind of number ("NIP").
    std::string fieldName() const;
    virtual std::string_view kindName() const { return {}; }
    // Whether the field holds nothing (blanks count as nothing).
    virtual bool holdsNothing() const;
    // What is wrong with the value, "" when nothing (an empty value is not
    // wrong: whether a value is needed is the form's question).
    virtual std::string problem() const { return {}; }

protected:
    bool userInput(const EventParam &value) override;
    // The user's text has just been taken (the shown text is pobierzTekst()).
    virtual void typed() {}
    const std::string &pobierzTekst() const { return PoleTekstowe::pobierzDana(); }

    static bool hasOnly(std::string_view text, std::string_view allowed);

private:
    std::string m_allowed;
    bool m_upperCase;
};

// The first of an editor's fields that checks its own number (NIP, postcode,
// account numbers, ...) and, enabled, holds a wrong one, the user told what
// is wrong; nullptr when each holds a right number or nothing. Every editor
// that takes such numbers runs it before it saves.
PoleSprawdzane *firstWrongField(const std::vector<Field *> &fields);

// Characters of the number fields.
inline constexpr std::string_view kDigits = "0123456789";
inline constexpr std::string_view kDigitsAndSeparators = "0123456789 -";
inline constexpr std::string_view kLettersAndDigits =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

} // namespace zv
