// A date field. It refuses an empty date unless mozeBycPuste() allows it
// (PolaWypelnione of a form tests brakWartosci()).
#pragma once

#include "platform/runtime/Date.h"
#include "platform/ui/Field.h"

#include <functional>

namespace zv {

class PoleDaty : public Field {
public:
    PoleDaty(Widget *parent, Point pos, Size size = {100, 20});
    std::string_view className() const override { return "POLEDATY"; }

    Date pobierzDana() const { return m_date; }
    void ustawDana(Date date);
    void UstawPustaDana() { ustawDana(Date()); }
    void mozeBycPuste() { m_mayBeEmpty = true; }
    bool mayBeEmpty() const { return m_mayBeEmpty; }
    bool brakWartosci() const { return m_date.isEmpty(); }
    Value value() const override { return Value(m_date); }

    // Run after the user changed the date.
    std::function<void()> dataZmieniona;

protected:
    // Takes "dd.mm.yyyy" (or with "-" or "/"), "yyyy-mm-dd", or a blank text.
    bool userInput(const EventParam &value) override;

private:
    Date m_date;
    bool m_mayBeEmpty = false;
};

} // namespace zv
