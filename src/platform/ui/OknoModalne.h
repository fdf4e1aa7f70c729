// Window bases: a modal dialog, a normal (child) window and the main window.
// show() returns at once for all of them; a caller that waits runs EVENTLOOP.
#pragma once

#include "platform/ui/Window.h"

namespace zv {

class Panel;
class WdgCustomMenu;

class OknoModalne : public Window {
public:
    OknoModalne(Size size, std::string title);
    std::string_view className() const override { return "OKNOMODALNE"; }
    bool lPokazPomoc = false;
};

class OknoNormalne : public Window {
public:
    OknoNormalne(Window *owner, Point pos, Size size, std::string title, bool visible = true);
    std::string_view className() const override { return "OKNONORMALNE"; }
    // Shows the window when it was made visible.
    bool init() override;
    void setAppFocus() { setFocus(); }

private:
    bool m_visibleAtStart;
};

class GlowneOkno : public Window {
public:
    GlowneOkno(Size size, std::string title);
    std::string_view className() const override { return "GLOWNEOKNO"; }

    // The other open windows.
    virtual int IloscOkien() const;
    // Closes every other open window as the user would, newest first: an
    // editor with unsaved changes asks its question. False when a window
    // stays open (the user kept it): the rest stay open too.
    virtual bool ZamknijOkna();
    void Kaskaduj();
    void ulozObokSiebie();
    void MinimalizujOkna();
    // Gives the focus to the frame's content: the frame itself here.
    virtual void setInputFocus();
    // Makes the side (navigation) panel and its split bar at the left of
    // the drawing area, both hidden until the panel is shown.
    void createSplitBar();
    // The window menu ("~Okna"): its four arrangement items, a separator,
    // then one item for each open window, which brings it to the front.
    WdgCustomMenu *MenuOkno = nullptr;
    // The window menu follows the open windows: its items are enabled while
    // another window is open, and the list names them.
    void OdswiezMenu();
    Panel *oPanel = nullptr;
    Panel *oSplitBar = nullptr;
    // The panel's width, unscaled, remembered while it is hidden.
    int nSzerokoscPanelu = 300;
    int nFrameSize = 4;
    static constexpr int kSzerokoscPaska = 8;
};

} // namespace zv
