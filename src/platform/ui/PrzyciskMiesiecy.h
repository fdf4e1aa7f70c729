// The twelve-month picker: one mark per month of the year, January first.
#pragma once

#include "platform/ui/Field.h"

#include <array>
#include <functional>

namespace zv {

class PrzyciskMiesiecy : public Field {
public:
    PrzyciskMiesiecy(Widget *parent, Point pos, Size size = {168, 20});
    std::string_view className() const override { return "PRZYCISKMIESIECY"; }

    // Months from `month` to December get `state`; the earlier ones stay.
    void ustawOdMiesiaca(bool state, int month);
    // Every month marked (true) or none (false).
    void ustawDana(bool all);
    // A mask of twelve characters, "T" marking a month.
    void ustawDana(std::string_view mask);
    // A mask given as a literal is a mask, not a true value.
    void ustawDana(const char *mask) { ustawDana(std::string_view(mask)); }
    bool isMarked(int month) const { return month >= 1 && month <= 12 && m_months[month - 1]; }
    // The mask with `on` for a marked month and `off` for the others.
    std::string PobierzDana(std::string_view on = "T", std::string_view off = "N") const;
    // The callers' form with the type first: PobierzDana("C", on, off).
    std::string PobierzDana(std::string_view type, std::string_view on, std::string_view off) const
    {
        (void)type;
        return PobierzDana(on, off);
    }
    Value value() const override { return Value(PobierzDana()); }

    // Run after the user changed a month.
    std::function<void()> bZmiana;

protected:
    // A twelve-character mask ("T" marks), or a month number to flip.
    bool userInput(const EventParam &value) override;

private:
    std::array<bool, 12> m_months{};
};

} // namespace zv
