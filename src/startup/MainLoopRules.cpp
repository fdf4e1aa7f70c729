#include "startup/MainLoopRules.h"

#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Browser.h"
#include "platform/ui/Event.h"
#include "platform/ui/Plan.h"
#include "platform/ui/ProstaPrzegladarka.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/RamkaPrzyciskow.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace zv {

std::string callOperation(const std::string &windowName, const std::string &caption)
{
    return "Wywołanie w oknie \"" + windowName + "\" funkcji \"" + text::trim(caption) + "\"";
}

bool captionNeedsRight(const std::string &caption)
{
    const std::string trimmed = text::trim(caption);
    return !trimmed.empty() && caption != "Wyjście";
}

namespace {

// The name of a list window, or nothing when the widget is none.
std::optional<std::string> listWindowName(Widget *widget)
{
    if (const auto *plan = dynamic_cast<const Plan *>(widget))
        return plan->nazwaOkna();
    return std::nullopt;
}

Browser *findBrowser(Widget &widget)
{
    if (auto *browser = dynamic_cast<Browser *>(&widget))
        return browser;
    for (const auto &child : widget.children()) {
        if (Browser *found = findBrowser(*child))
            return found;
    }
    return nullptr;
}

} // namespace

std::optional<std::string> buttonOperation(Widget &button)
{
    Widget *level1 = button.parent();
    Widget *level2 = level1 ? level1->parent() : nullptr;
    Widget *level3 = level2 ? level2->parent() : nullptr;
    std::optional<std::string> name = listWindowName(level3);
    if (!name || !captionNeedsRight(button.caption()))
        return std::nullopt;
    return callOperation(*name, button.caption());
}

std::vector<std::string> selectionOperations(Widget &list)
{
    std::vector<std::string> operations;
    if (!dynamic_cast<Browser *>(&list) || !list.parent())
        return operations;
    auto *plan = dynamic_cast<Plan *>(list.parent()->parent());
    if (!plan || !plan->Ramka)
        return operations;
    const std::vector<PrzyciskZIkona *> &sameAction = plan->przyciskiWyboruWiersza();
    for (PrzyciskZIkona *button : plan->Ramka->Przycisk) {
        if (std::find(sameAction.begin(), sameAction.end(), button) == sameAction.end())
            continue;
        if (!text::trim(button->caption()).empty())
            operations.push_back(callOperation(plan->nazwaOkna(), button->caption()));
    }
    return operations;
}

Browser *listBrowseOf(Widget &target)
{
    if (auto *plan = dynamic_cast<Plan *>(&target); plan && plan->Przegladarka)
        return plan->Przegladarka;
    return findBrowser(target);
}

Widget *wheelReceiver(Widget &target)
{
    return &target;
}

void scrollTaxForm(const Event &, Widget &) {}

bool taxFormHasFocus()
{
    return false;
}

} // namespace zv
