// The two bases of the shell's small information and choice windows: one
// fixed look of 500 x 270 pixels with a picture panel down the left side, a
// large header at the top, a sunken line above the bottom button strip and
// "Zamknij" at the bottom right. A subclass fills the space between header
// and line in content(), and may put its own button in oPrzyciskZamknij.
//
// OknoKreatora is modeless (a child of the main window, centred in it,
// re-laid out by dostosuj() on resize); OknoKreatoraModalne is modal and
// keeps the layout it was built with.
#pragma once

#include "platform/ui/OknoModalne.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/WdgStaticScalable.h"

#include <optional>
#include <string>

namespace zv {

inline constexpr Size kRozmiarOknaKreatora{500, 270};
inline constexpr int kKolorCiemnegoTla = (45 << 16) | (45 << 8) | 45; // RGB 45, 45, 45

// What both bases build around the subclass's content.
struct RamaKreatora {
    WdgStaticScalable *lewyPanel = nullptr;
    Rysunek *rysunek = nullptr;
    WdgStaticScalable *tytul = nullptr; // null when there is no header label
    WdgStaticScalable *linia = nullptr;
};

class OknoKreatora : public OknoNormalne {
public:
    OknoKreatora();
    std::string_view className() const override { return "OKNOKREATORA"; }

    // Builds and shows the window; the header defaults to the title. A
    // subclass decides first whether to open at all and calls this last.
    void init(const std::string &title, int picture, std::optional<std::string> header = std::nullopt);
    OknoKreatora &show();
    // Keeps line, panel, picture, close button and header in place after a
    // resize; a subclass that lays out its own widgets extends it.
    virtual void dostosuj();
    // The close box and the "Zamknij" button end here.
    virtual void zamknij();
    // The left panel's background: dark grey in the dark scheme, else the
    // default background (0). Fixed when the window is built.
    int kolorPanelu() const { return m_kolorPanelu; }

protected:
    // The subclass's widgets, right of the panel and below the header.
    virtual void content() = 0;

    Rysunek *oRysunek = nullptr;
    WdgStaticScalable *oLinia = nullptr;
    WdgStaticScalable *oLewyPanel = nullptr;
    WdgStaticScalable *oTytul = nullptr;
    PrzyciskZIkona *oPrzyciskZamknij = nullptr;

private:
    using OknoNormalne::init;
    int m_kolorPanelu = 0;
};

class OknoKreatoraModalne : public OknoModalne {
public:
    OknoKreatoraModalne();
    std::string_view className() const override { return "OKNOKREATORAMODALNE"; }

    void init(const std::string &title, int picture, std::optional<std::string> header = std::nullopt);
    OknoKreatoraModalne &show();
    virtual void zamknij();

protected:
    virtual void content() = 0;

    PrzyciskZIkona *oPrzyciskZamknij = nullptr;

private:
    using OknoModalne::init;
};

} // namespace zv
