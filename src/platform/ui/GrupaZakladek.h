// A tab group: pages added by caption, one of them in front. It fills its
// parent but for the margins given at construction, and refits on dostosuj().
#pragma once

#include "platform/ui/Widget.h"

#include <functional>

namespace zv {

class GrupaZakladek : public Widget {
public:
    // `lowerLeft` and `upperRight` are the margins to the parent's edges.
    GrupaZakladek(Widget *parent, Point lowerLeft, Point upperRight);
    std::string_view className() const override { return "GRUPAZAKLADEK"; }

    // Adds a page; the first page added is in front.
    Widget *dodaj(std::string caption);
    // The pages in the order added.
    std::vector<Widget *> Zakladka;
    void UstawAktywna(std::string_view caption);
    void setActive(int index); // from 1
    // Takes tab `index` (from 1) out of the group for good: it is never
    // brought to the front; its page keeps its widgets.
    void ukryj(int index);
    bool isHidden(int index) const;
    // The tab Ctrl+Tab (or, `back`, Ctrl+Shift+Tab) brings to the front: the
    // next shown one after the front tab, round the end; 0 when none is.
    int nextShown(bool back) const;
    // The group Ctrl+Tab turns in `window`: the one holding the focused
    // widget, else the window's first shown one; none in a window without.
    static GrupaZakladek *turnedByCtrlTab(Widget *focused, Widget &window);
    int active() const { return m_active; }
    void dostosuj();

    // Run after the user brought another tab to the front, with its number.
    std::function<void(int)> tabActivated;

    bool handleEvent(int code, const EventParam &mp1, const EventParam &mp2) override;

private:
    Point m_lowerLeft;
    Point m_upperRight;
    int m_active = 0;
    std::vector<bool> m_hidden;
};

} // namespace zv
