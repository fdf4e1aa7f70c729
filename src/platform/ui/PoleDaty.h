// A date field. It refuses an empty date unless mozeBycPuste() allows it
// (PolaWypelnione of a form tests brakWartosci()). Text the user typed that
// is no date ("31.02.2025") is kept as typed, neither lost nor taken for a
// date: the field shows it and its date stays as it was, and an editor
// refuses to save until it is put right (OknoEdycji).
#pragma once

#include "platform/runtime/Date.h"
#include "platform/ui/Field.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

    // What the user typed last when it is no date; empty otherwise.
    const std::string &untakenText() const { return m_untaken; }
    // The text the field shows: what was typed when it is no date, else
    // the date ("05.02.2025"), or nothing.
    std::string text() const;
    // A typed date: "dd.mm.yyyy" (or with "-" or "/"), "yyyy-mm-dd", or a
    // blank text for the empty date; nothing when the text is no date.
    static std::optional<Date> parse(std::string_view typed);
    // What a form tells before it takes the field's date while the field
    // holds text that is no date (naming the field by its label); "" when
    // it holds none. The form refuses to go on until it is put right.
    std::string untakenTextMessage() const;
    // For forms of their own (dialogs): true when the field holds no such
    // text; otherwise the user is told and led to the field, and false.
    bool takenAsTyped();

    // Run after the user changed the date.
    std::function<void()> dataZmieniona;

protected:
    bool userInput(const EventParam &value) override;

private:
    Date m_date;
    std::string m_untaken;
    bool m_mayBeEmpty = false;
};

} // namespace zv
