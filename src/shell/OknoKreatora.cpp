#include "shell/OknoKreatora.h"

#include "shell/Okno.h"
#include "shell/Opcje.h"

#include <algorithm>

namespace zv {
namespace {

constexpr int kIkonaZamknij = 24;
constexpr int kRozmiarNaglowka = 36;

// The picture's band runs from the line up to the window's top edge.
WdgStaticScalable *lewyPanel(Widget *area)
{
    const int height = std::min(230, area->currentSize().height - 45);
    auto *panel = make<WdgStaticScalable>(area, Point{0, 45}, Size{70, height});
    panel->type = WdgStaticScalable::kPicture;
    panel->create();
    return panel;
}

WdgStaticScalable *naglowek(Widget *area, const std::string &text)
{
    auto *label = make<WdgStaticScalable>(area, Point{80, 220}, Size{380, 40});
    label->setCaption(text);
    label->setFont(kRozmiarNaglowka);
    label->create();
    return label;
}

WdgStaticScalable *linia(Widget *area)
{
    auto *line = make<WdgStaticScalable>(area, Point{0, 43}, Size{500, 2});
    line->type = WdgStaticScalable::kLine;
    line->create();
    return line;
}

template <class W>
PrzyciskZIkona *przyciskZamknij(Widget *area, W *window)
{
    auto *button = make<PrzyciskZIkona>(area, Point{390, 10}, Size{100, 25}, "Zamknij", kIkonaZamknij);
    button->activate = [window](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        window->zamknij();
    };
    button->create();
    return button;
}

} // namespace

OknoKreatora::OknoKreatora() : OknoNormalne(nullptr, {}, kRozmiarOknaKreatora, {}, false) {}

void OknoKreatora::init(const std::string &title, int picture, std::optional<std::string> header)
{
    std::string naglowekText = header.value_or(title);
    std::shared_ptr<Okno> main = Okno::glowne();
    setTitle(title);
    if (main) {
        owner = main.get();
        Size space = main->drawingAreaCurrentSize();
        setPos({(space.width - kRozmiarOknaKreatora.width) / 2,
                (space.height - kRozmiarOknaKreatora.height) / 2});
    }
    resize = [this] { dostosuj(); };
    close = [this] { zamknij(); };
    icon = 1;
    create();

    Widget *area = drawingArea();
    m_kolorPanelu = opcjaLogiczna("darkMode") ? kKolorCiemnegoTla : 0;
    oLewyPanel = lewyPanel(area);
    oRysunek = make<Rysunek>(oLewyPanel, Point{20, 170}, Size{}, picture);
    oRysunek->create();
    if (!naglowekText.empty())
        oTytul = naglowek(area, naglowekText);

    content();

    oLinia = linia(area);
    if (!oPrzyciskZamknij)
        oPrzyciskZamknij = przyciskZamknij(area, this);
    minSize = currentSize();
    dostosuj();
    show();
}

OknoKreatora &OknoKreatora::show()
{
    Window::show();
    setAppFocus();
    return *this;
}

void OknoKreatora::dostosuj()
{
    Size s = drawingAreaCurrentSize();
    if (oLinia)
        oLinia->setSize({s.width, 2});
    // The panel grows with the height and ends at the window's top edge.
    if (oLewyPanel)
        oLewyPanel->setSize({70, s.height - 45});
    if (oRysunek)
        oRysunek->setPos({20, s.height - 60 - 43});
    if (oPrzyciskZamknij)
        oPrzyciskZamknij->setPos({s.width - 110, 10});
    if (oTytul)
        oTytul->setPos({80, s.height - 10 - 43});
}

void OknoKreatora::zamknij()
{
    destroy();
}

OknoKreatoraModalne::OknoKreatoraModalne() : OknoModalne(kRozmiarOknaKreatora, {}) {}

void OknoKreatoraModalne::init(const std::string &title, int picture, std::optional<std::string> header)
{
    std::string naglowekText = header.value_or(title);
    setTitle(title);
    close = [this] { zamknij(); };
    create();

    // Panel, picture, header and line are needed only while the window is built.
    Widget *area = drawingArea();
    WdgStaticScalable *panel = lewyPanel(area);
    make<Rysunek>(panel, Point{20, 170}, Size{}, picture)->create();
    naglowek(area, naglowekText);

    content();

    linia(area);
    if (!oPrzyciskZamknij)
        oPrzyciskZamknij = przyciskZamknij(area, this);
    show();
}

OknoKreatoraModalne &OknoKreatoraModalne::show()
{
    Window::show();
    setFocus();
    return *this;
}

void OknoKreatoraModalne::zamknij()
{
    destroy();
}

} // namespace zv
