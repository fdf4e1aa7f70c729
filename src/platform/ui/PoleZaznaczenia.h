// A check box with its caption.
#pragma once

#include "platform/ui/Field.h"

#include <functional>

namespace zv {

class PoleZaznaczenia : public Field {
public:
    // Called with the new state, nothing, and the box itself.
    using Selected = std::function<void(bool, const EventParam &, PoleZaznaczenia &)>;

    PoleZaznaczenia(Widget *parent, Point pos, std::string caption, Size size = {});
    Value value() const override { return Value(m_checked); }
    std::string_view className() const override { return "POLEZAZNACZENIA"; }

    bool pobierzDana() const { return m_checked; }
    void ustawDana(bool checked);

    Selected selected;

protected:
    bool userInput(const EventParam &value) override;

private:
    bool m_checked = false;
};

} // namespace zv
