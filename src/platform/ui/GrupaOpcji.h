// A radio group: one of several captioned options is chosen; its value is
// the chosen option's number from 1 (0 for none).
#pragma once

#include "platform/ui/Field.h"

#include <functional>

namespace zv {

class GrupaOpcji : public Field {
public:
    GrupaOpcji(Widget *parent, Point pos, Size size, std::vector<std::string> captions);
    std::string_view className() const override { return "GRUPAOPCJI"; }

    int pobierzDana() const { return m_chosen; }
    void ustawDana(int option);
    const std::vector<std::string> &captions() const { return m_captions; }
    Value value() const override { return Value(m_chosen); }

    // Run after the user chose another option, with its number.
    std::function<void(int)> selected;

protected:
    // An option number or an option's caption.
    bool userInput(const EventParam &value) override;

private:
    std::vector<std::string> m_captions;
    int m_chosen = 0;
};

// A month chooser: a drop-down of the twelve month names, its value the
// month's number 1 to 12.
class PoleWyboruMiesiaca : public Field {
public:
    PoleWyboruMiesiaca(Widget *parent, Point pos, Size size = {120, 20});
    std::string_view className() const override { return "POLEWYBORUMIESIACA"; }

    int pobierzDana() const { return m_month; }
    void ustawDana(int month);
    void UstawDana(int month) { ustawDana(month); }
    Value value() const override { return Value(m_month); }
    static const std::vector<std::string> &monthNames();

    std::function<void()> itemSelected;

protected:
    // A month number or its name.
    bool userInput(const EventParam &value) override;

private:
    int m_month = 1;
};

} // namespace zv
