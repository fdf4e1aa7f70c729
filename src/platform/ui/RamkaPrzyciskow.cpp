#include "platform/ui/RamkaPrzyciskow.h"

namespace zv {
namespace {

constexpr Size kButtonSize{100, 25};
constexpr int kGap = 5;

} // namespace

RamkaPrzyciskow::RamkaPrzyciskow(Widget *parent)
    : Widget(parent, Point{5, 10}, Size{parent ? parent->currentSize().width - 10 : 0, 30})
{}

PrzyciskZIkona *RamkaPrzyciskow::dodaj(std::string caption, int icon, int helpTopic,
                                       std::function<void()> action)
{
    auto *button = make<PrzyciskZIkona>(this, Point{}, kButtonSize, std::move(caption), icon);
    button->create(helpTopic);
    if (action)
        button->activate = [action = std::move(action)](const EventParam &, const EventParam &,
                                                        PrzyciskZIkona &) { action(); };
    Przycisk.push_back(button);
    return button;
}

void RamkaPrzyciskow::skrotKlawiszowy(int key)
{
    if (!Przycisk.empty())
        Przycisk.back()->skrotKlawiszowy(key);
}

void RamkaPrzyciskow::rozmiesc(int count)
{
    int perRow = count > 0 ? count : static_cast<int>(Przycisk.size());
    for (std::size_t i = 0; i < Przycisk.size(); ++i) {
        int column = static_cast<int>(i) % std::max(perRow, 1);
        int row = static_cast<int>(i) / std::max(perRow, 1);
        Przycisk[i]->setPos({column * (kButtonSize.width + kGap), row * (kButtonSize.height + kGap)});
    }
    int rows = Przycisk.empty() ? 1 : (static_cast<int>(Przycisk.size()) + perRow - 1) / std::max(perRow, 1);
    setSize({currentSize().width, rows * (kButtonSize.height + kGap)});
}

} // namespace zv
