// Base of every input field: the user's input arrives as a kUserValue event
// (a text typed, a tick, an item chosen) and only then does the field run
// its change callback; ustawDana from code never does.
#pragma once

#include "platform/runtime/Value.h"
#include "platform/ui/Widget.h"

namespace zv {

class Napis;

class Field : public Widget {
public:
    using Widget::Widget;

    void wymagane() { m_required = true; }
    bool isRequired() const { return m_required; }

    // The label that belongs to the field, when the form says so.
    Napis *oNapis = nullptr;
    // Height of the visible box from the top of the field's rectangle (a
    // drop-down's rectangle holds its open list below the box).
    virtual int rowY() const { return currentPos().y; }

    // The value as the user sees it: a text field's text, a box's tick, a
    // drop-down's shown text, a number, a date (a wizard step keeps it).
    virtual Value value() const = 0;

    bool handleEvent(int code, const EventParam &mp1, const EventParam &mp2) override;

protected:
    // Applies the user's input and runs the change callback; false when the
    // input is not a value of this field (it is then ignored).
    virtual bool userInput(const EventParam &value) = 0;

private:
    bool m_required = false;
};

} // namespace zv
