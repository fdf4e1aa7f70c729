// A one-line text field with a maximum length in characters.
#pragma once

#include "platform/ui/Field.h"

#include <functional>

namespace zv {

class PoleTekstowe : public Field {
public:
    PoleTekstowe(Widget *parent, Point pos, Size size = {}, int maxLength = 0);
    Value value() const override { return Value(m_text); }
    std::string_view className() const override { return "POLETEKSTOWE"; }

    const std::string &pobierzDana() const { return m_text; }
    // Cut to the maximum length, as typing would.
    void ustawDana(std::string text);
    // A text of blanks only counts as no value.
    bool brakWartosci() const;
    int bufferLength() const { return m_maxLength; }
    // Shown as dots (a password).
    bool unReadable = false;

    // Run after the user changed the text.
    std::function<void()> bZmiana;

protected:
    bool userInput(const EventParam &value) override;

private:
    std::string m_text;
    int m_maxLength;
};

} // namespace zv
