// A drop-down list. Items have a display text and, optionally, the code the
// field stands for. Its value (pobierzDana) is the chosen item's code, or its
// position from 1 when the items carry no codes; its content is the text
// shown, which may be a text that is no item. The field is given the
// rectangle of its open state: the 20-pixel box stands at the top of it.
#pragma once

#include "platform/ui/Field.h"

#include <functional>

namespace zv {

class PoleZwijane : public Field {
public:
    PoleZwijane(Widget *parent, Point pos, Size size = {});
    std::string_view className() const override { return "POLEZWIJANE"; }

    void addItem(std::string text, Value code = {});
    int itemCount() const { return static_cast<int>(m_items.size()); }
    const std::string &itemText(int position) const; // from 1
    void clearItems();

    // By code, or by position when the items have no codes (1 the first).
    void ustawDana(const Value &codeOrPosition);
    Value pobierzDana() const;
    // The chosen position, 0 when none.
    int position() const { return m_position; }
    std::string pobierzZawartosc() const;
    // Shows a text; when it is an item's text that item becomes the chosen one.
    void ustawZawartosc(std::string text);
    void ustawMinimalnaSzerokoscListy(int width) { m_minListWidth = width; }
    Value value() const override { return Value(pobierzZawartosc()); }
    int rowY() const override { return currentPos().y + std::max(0, currentSize().height - 20); }

    // Run after the user picked an item.
    std::function<void()> itemSelected;

protected:
    // An item number (from 1) or an item's text.
    bool userInput(const EventParam &value) override;

private:
    bool hasCodes() const;
    struct Item {
        std::string text;
        Value code;
    };
    std::vector<Item> m_items;
    int m_position = 0;
    std::string m_content;
    int m_minListWidth = 0;
};

} // namespace zv
