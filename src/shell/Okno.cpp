#include "shell/Okno.h"
#include "shell/OknoEdycjiPaskaNarzedzi.h"

#include "platform/db/Xbase.h"
#include "platform/libs/core/Network.h"
#include "platform/libs/core/login/Logowanie.h"
#include "platform/libs/notes/OknoEdycjiNotatek.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/Ustawienia.h"
#include "platform/ui/Gui.h"
#include "platform/ui/LayoutManager.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OknoEdycji.h"
#include "platform/ui/OknoEdycjiOpcji.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Plan.h"
#include "platform/ui/ProstaPrzegladarka.h"
#include "platform/ui/WindowObject.h"
#include "shell/Opcje.h"
#include "shell/PanelFunkcji.h"
#include "shell/PasekNarzedzi.h"

#include <cstdlib>
#include <filesystem>

namespace zv {
namespace {

constexpr Size kRozmiarStartowy{1024, 768};
constexpr int kAtrybutWylaczony = 16384;
constexpr int kRgbBialy = 0xFFFFFF;
constexpr int kKolorMagenta = 3;
constexpr int kTypEtykiety = 1;
constexpr const char *kKlasaDokumentuMagazynu = "WPROWADZANIEDOKUMENTOWMAGAZYNU";
const char *const kPodpowiedzUwzglednienia = "Naciśnij jeśli chcesz zmienić, które dokumenty są uwzględniane";

// What GOkno holds: the main window as an object that macro texts and other
// libraries can send messages to.
class OknoObiekt : public WindowObject {
public:
    explicit OknoObiekt(std::shared_ptr<Okno> window) : WindowObject(std::move(window)) {}
    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }
    std::shared_ptr<Okno> okno() const { return std::dynamic_pointer_cast<Okno>(windowRef()); }

    Value Aktualizuj()
    {
        return with([](Okno &o) { o.Aktualizuj(); });
    }
    Value zaladujPasekNarzedzi()
    {
        return with([](Okno &o) { o.zaladujPasekNarzedzi(); });
    }
    Value ustawNotatki()
    {
        return with([](Okno &o) { o.ustawNotatki(); });
    }
    // False when a window stayed open (the user kept it).
    bool ZamknijOkna()
    {
        auto o = okno();
        return !o || o->ZamknijOkna();
    }
    Value zmienUwzglednienieDokumentow()
    {
        return with([](Okno &o) { o.zmienUwzglednienieDokumentow(); });
    }
    long IloscOkien() const
    {
        auto o = okno();
        return o ? o->IloscOkien() : 0;
    }
    bool Przelacz(std::string klasa)
    {
        auto o = okno();
        return !o || o->Przelacz(text::upper(text::trim(klasa)));
    }
    Value Zamknij(Value klasy)
    {
        std::vector<std::string> names;
        if (klasy.isArray()) {
            for (const Value &v : klasy.asArray())
                if (v.isText())
                    names.push_back(text::upper(text::trim(v.asText())));
        } else if (klasy.isText()) {
            names.push_back(text::upper(text::trim(klasy.asText())));
        }
        return with([&](Okno &o) { o.Zamknij(names); });
    }
    Value barcode(std::string kod)
    {
        return with([&](Okno &o) { o.barcode(kod); });
    }

private:
    template <class F>
    Value with(F f)
    {
        if (auto o = okno())
            f(*o);
        return Value(shared_from_this());
    }
};

const ClassInfo &OknoObiekt::info()
{
    static const ClassInfo k =
        ClassBuilder<OknoObiekt>("Okno", &WindowObject::info())
            .method("Aktualizuj", &OknoObiekt::Aktualizuj)
            .method("zaladujPasekNarzedzi", &OknoObiekt::zaladujPasekNarzedzi)
            .method("ustawNotatki", &OknoObiekt::ustawNotatki)
            .method("ZamknijOkna", &OknoObiekt::ZamknijOkna)
            .method("zmienUwzglednienieDokumentow", &OknoObiekt::zmienUwzglednienieDokumentow)
            .method("IloscOkien", &OknoObiekt::IloscOkien)
            .method("Przelacz", &OknoObiekt::Przelacz)
            .method("Zamknij", &OknoObiekt::Zamknij)
            .method("barcode", &OknoObiekt::barcode)
            .build();
    return k;
}

// The class side of OKNO: the launcher is sent to the class, not the window.
class OknoKlasa : public Object {
public:
    static const ClassInfo &info()
    {
        static const ClassInfo k =
            ClassBuilder<OknoKlasa>("Okno").method("uruchomZPaskaNarzedzi", &OknoKlasa::uruchom).build();
        return k;
    }
    const ClassInfo &classInfo() const override { return info(); }
    Value uruchom(std::string encoded)
    {
        Okno::uruchomZPaskaNarzedzi(encoded);
        return {};
    }
};

// The class side of OKNOEDYCJIOPCJI: Stworz([cStrona]) opens the options
// editor (at a page) and returns at once.
class KlasaOknaEdycjiOpcji : public Object {
public:
    static const ClassInfo &info()
    {
        static const ClassInfo k = ClassBuilder<KlasaOknaEdycjiOpcji>("OknoEdycjiOpcji")
                                       .method("Stworz", &KlasaOknaEdycjiOpcji::stworz)
                                       .build();
        return k;
    }
    const ClassInfo &classInfo() const override { return info(); }
    Value stworz(std::string page) { return Value(windowObject(OknoEdycjiOpcji::Stworz(page))); }
};

void zglosBlad(const RuntimeError &error)
{
    const ErrorHandler &handler = session().errorHandler();
    if (handler)
        handler(error);
    else
        throw error;
}

// Runs an action of another library; its failure goes to the error handler.
template <class F>
void bezpiecznie(F f)
{
    try {
        f();
    } catch (const RuntimeError &error) {
        zglosBlad(error);
    }
}

void otworzKlase(const char *name)
{
    bezpiecznie([name] { publicNames().create(name); });
}

void wywolaj(const char *name)
{
    bezpiecznie([name] { publicNames().call(name); });
}

Value klasaEwidencji()
{
    auto cls = publicNames().classObject("EWIDENCJE");
    return cls ? Value(ObjectRef(cls)) : Value();
}

// Titles of the start-up information windows, which never count as open
// work: they are told apart by their class, not by a title someone else
// may share.
bool oknoInformacyjne(const Window &w)
{
    static const char *const kKlasy[] = {"NOWOSCI", "HISTORIAZMIAN", "POWIADOMIENIEOAKTUALIZACJACH",
                                         "POWIADOMIENIEOARCHIWUM"};
    for (const char *k : kKlasy)
        if (text::equalExact(w.className(), k))
            return true;
    return false;
}

int liczbaOpcji(std::string_view name, int fallback)
{
    Value v = opcja(name);
    return v.isNumber() ? static_cast<int>(v.asNumber().toInteger()) : fallback;
}

} // namespace

// ---- Context texts ----

std::string tekstOkresuBiezacego()
{
    Value miesiac = zmienna("MiesiacKsiegowy");
    Value rok = zmienna("RokKsiegowy");
    return tekstOkresu(zmienna("MiesiacE"),
                       miesiac.isNumber() ? static_cast<int>(miesiac.asNumber().toInteger()) : 0,
                       rok.isNumber() ? static_cast<int>(rok.asNumber().toInteger()) : 0);
}

std::string tekstMagazynu()
{
    Value firma = zmienna("oFirma");
    if (!firma.isObject() || !firma.asObject())
        return {};
    try {
        if (!firma.asObject()->get("gospodarkaMagazynowa").isLogical())
            return {};
    } catch (const RuntimeError &) {
        return {};
    }
    Value code = zmienna("cDomyslnyMagazyn");
    return code.isText() ? code.asText() : std::string();
}

std::string tekstEwidencji()
{
    Value cls = klasaEwidencji();
    if (!cls.isObject())
        return {};
    try {
        Object &ewidencje = *cls.asObject();
        Value active = ewidencje.send("ewidencjeAktywne");
        if (!active.isLogical() || !active.asLogical())
            return {};
        Value label = ewidencje.send("KrotkiNumer", {ewidencje.send("pokazNumerEwidencji")});
        return label.isText() ? label.asText() : std::string();
    } catch (const RuntimeError &) {
        return {};
    }
}

std::string tytulOkna()
{
    Value program = zmienna("NazwaProgramu");
    Value firma = zmienna("FirmaPelna");
    std::string nazwa = program.isText() ? program.asText() : std::string();
    std::string pelna = firma.isText() ? text::trim(firma.asText()) : std::string();
    std::string user = text::trim(LOGOWANIE().uzytkownik);
    if (!user.empty())
        return nazwa + " użytkownik " + user + " dla firmy " + pelna;
    return nazwa + " dla firmy " + pelna;
}

// ---- The window ----

Okno::Okno(bool lCreate, std::string cKolor)
    : GlowneOkno(kRozmiarStartowy, {}), m_create(lCreate), m_kolor(std::move(cKolor))
{}

std::shared_ptr<Okno> Okno::glowne()
{
    Value v = zmienna("GOkno");
    if (auto o = v.isObject() ? v.objectAs<WindowObject>() : nullptr)
        return std::dynamic_pointer_cast<Okno>(o->windowRef());
    return nullptr;
}

void Okno::ustawGlowne(const std::shared_ptr<Okno> &window)
{
    globals().declare("GOkno", window ? Value(std::make_shared<OknoObiekt>(window)) : Value());
    // A new toolbar size shows as soon as the options are stored.
    OknoEdycjiOpcji::pages().applied = [] {
        if (std::shared_ptr<Okno> main = glowne(); main && main->status() == 1)
            main->zaladujPasekNarzedzi();
    };
}

bool Okno::init()
{
    lPokazanoPowiadomienieDotyczaceDokumentowNiezaksiegowanych = false;
    Value interfejs = opcja("interfejs");
    bool tdi = interfejs.isText() && text::equalExact(text::trim(interfejs.asText()), "TDI");
    // The frame holds the other windows: as sub-windows in the MDI
    // interface, as tabs otherwise.
    hosting = interfejs.isText() && text::equalExact(text::trim(interfejs.asText()), "MDI")
                  ? Hosting::SubWindows
                  : Hosting::Tabs;
    if (!tdi) {
        Value tryb = opcja("trybMenu");
        if (!m_kolor.empty() && tryb.isNumber() && tryb.asNumber().toInteger() == 2)
            colorBG = static_cast<int>(std::strtol(m_kolor.c_str(), nullptr, 10));
        else if (opcjaLogiczna("darkMode"))
            colorBG = (45 << 16) | (45 << 8) | 45;
        else if (std::filesystem::exists("Biblioteki/Grafika/Pulpit.bmp"))
            bitmapaTla = "Biblioteki/Grafika/Pulpit.bmp";
        else
            bitmapaTla = "#10";
    }
    Value program = zmienna("NazwaProgramu");
    setTitle(program.isText() ? program.asText() : std::string());
    if (m_create)
        Create();
    return true;
}

void Okno::Create()
{
    resize = [this] { drawingAreaResize(); };
    create();
    createSplitBar();
    if (!m_menuBar)
        StworzMenu();
}

void Okno::ShowMenu()
{
    if (!oPanel || oPanel->isVisible())
        return;
    oPanel->show();
    oSplitBar->show();
    const int x = DpiScale::Scale(nSzerokoscPanelu) + kSzerokoscPaska;
    drawingArea()->setPos({x, 0});
    drawingArea()->setSize({currentSize().width - x - nFrameSize, drawingArea()->currentSize().height});
}

void Okno::HideMenu()
{
    if (!oPanel)
        return;
    nSzerokoscPanelu = DpiScale::DeScale(oPanel->currentSize().width);
    oPanel->hide();
    oSplitBar->hide();
    drawingArea()->setPos({0, 0});
    drawingArea()->setSize({currentSize().width - nFrameSize, drawingArea()->currentSize().height});
}

void Okno::setInputFocus()
{
    Value interfejs = opcja("interfejs");
    if (interfejs.isText() && text::equalExact(text::trim(interfejs.asText()), "TDI")) {
        for (const auto &w : gui().windows()) {
            // A minimised tab is a hidden one.
            if (w.get() == this || w->status() != 1 || !w->isVisible())
                continue;
            if (auto *plan = dynamic_cast<Plan *>(w.get()); plan && plan->Przegladarka)
                plan->Przegladarka->setFocus();
            else
                w->setFocus();
            return;
        }
    }
    GlowneOkno::setInputFocus();
}

Okno &Okno::Show()
{
    show();
    return *this;
}

void Okno::Destroy()
{
    if (glowne().get() == this)
        ustawGlowne(nullptr);
    destroy();
}

namespace {

// Every open editor answers first, as if the user closed it: one with
// unsaved changes asks its question, and an editor the user keeps open
// keeps the program running.
bool edytoryZamkniete(const Window &main)
{
    const auto windows = gui().windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        auto *editor = dynamic_cast<OknoEdycji *>(it->get());
        if (!editor || editor == &main || editor->status() != 1)
            continue;
        editor->handleEvent(ev::kClose, {}, {});
        if (editor->status() == 1)
            return false;
    }
    return true;
}

} // namespace

void Okno::closeRequested()
{
    if (!edytoryZamkniete(*this))
        return;
    gui().post(ev::kUserQuit, {}, {}, id());
}

Okno &Okno::StworzMenu()
{
    m_menuBar = make<WdgMenuBar>(this);
    bool dark = opcjaLogiczna("darkMode");

    WdgCustomMenu *program = m_menuBar->addMenu("~Program");
    program->UseImmersiveDarkMode = dark;
    program->addItem("~Opcje\tCTRL+SHIFT+O", [] { bezpiecznie([] { OknoEdycjiOpcji::Stworz(); }); });
    program->addItem("~Notatki\tCTRL+N", [] { otworzKlase("OKNOEDYCJINOTATEK"); });
    program->addSeparator();
    program->addItem("~Zakończ\tCTRL+Q", [this] { closeRequested(); });

    Value interfejs = opcja("interfejs");
    if (interfejs.isText() && text::equalExact(text::trim(interfejs.asText()), "MDI")) {
        MenuOkno = m_menuBar->addMenu("~Okna");
        MenuOkno->addItem("~Kaskaduj", [this] { Kaskaduj(); });
        MenuOkno->addItem("~Ułóż obok siebie", [this] { ulozObokSiebie(); });
        MenuOkno->addItem("~Minimalizuj wszystkie okna", [this] { MinimalizujOkna(); });
        MenuOkno->addItem("~Zamknij wszystkie okna", [this] { ZamknijOkna(); });
        for (int n = 1; n <= 4; ++n)
            MenuOkno->setItemEnabled(n, false);
        MenuOkno->addSeparator();
    }

    WdgCustomMenu *pomoc = m_menuBar->addMenu("Pomo~c");
    pomoc->addItem("~Instrukcja programu\tF1", [] {
        bezpiecznie([] {
            // The help library opens the program folder's manual when it is
            // there; a manual object of a module library otherwise.
            if (publicNames().isFunction("OTWORZINSTRUKCJE")) {
                publicNames().call("OTWORZINSTRUKCJE");
                return;
            }
            Value manual = zmienna("oInstrukcja");
            if (manual.isObject() && manual.asObject())
                manual.asObject()->send("open");
        });
    });
    pomoc->addItem("Pomoc ~zdalna\tCTRL+SHIFT+P", [] { wywolaj("POMOCZDALNA"); });
    pomoc->addItem("~Kontakt z autorami", [] { otworzKlase("POMOCTECHNICZNA"); });
    pomoc->addItem("~O nowościach...", [] { otworzKlase("NOWOSCI"); });
    pomoc->addItem("~Historia zmian",
                   [] { bezpiecznie([] { publicNames().create("HISTORIAZMIAN", {Value(true)}); }); });
    pomoc->addSeparator();
    pomoc->addItem("~Zelvora \"Vintrel\" w Internecie", [] {
        bezpiecznie([] { publicNames().call("OPENWEB", {Value("https://www.zelvora.pl")}); });
    });
    pomoc->addItem("Internetowa ~aktualizacja aplikacji", [] { wywolaj("SPRAWDZWERSJE"); });
    if (SIEC().wersjaSieciowa)
        pomoc->setItemEnabled(pomoc->itemNumber("Internetowa ~aktualizacja aplikacji"), false);
    pomoc->addSeparator();
    pomoc->addItem("Licencje ~open source", [] { otworzKlase("LICENCJEOPENSOURCE"); });
    pomoc->addItem("~Polityka prywatności", [] { otworzKlase("POLITYKAPRYWATNOSCI"); });
    pomoc->addItem("~O programie", [] { wywolaj("OPROGRAMIE"); });
    return *this;
}

bool Okno::Przelacz(std::string_view windowClass, const Window *self)
{
    if (text::equalExact(windowClass, kKlasaDokumentuMagazynu))
        return true;
    auto windows = gui().windows();
    for (const auto &w : windows) {
        if (w.get() == self || w.get() == this || w->status() != 1)
            continue;
        if (!text::equalExact(w->className(), windowClass))
            continue;
        if (!w->isVisible())
            w->show();
        w->setFocus();
        return false;
    }
    return true;
}

Okno &Okno::Zamknij(const std::vector<std::string> &classes)
{
    auto windows = gui().windows();
    for (const auto &w : windows) {
        for (const std::string &cls : classes) {
            if (w.get() != this && w->status() == 1 && text::equalExact(w->className(), cls))
                w->handleEvent(ev::kClose, {}, {});
        }
    }
    setFocus();
    return *this;
}

int Okno::IloscOkien() const
{
    Value interfejs = opcja("interfejs");
    if (!interfejs.isText() || !text::equalExact(text::trim(interfejs.asText()), "MDI"))
        return GlowneOkno::IloscOkien();
    int count = 0;
    for (const auto &w : gui().windows()) {
        if (w.get() != this && w->status() == 1 && !oknoInformacyjne(*w))
            ++count;
    }
    return count;
}

void Okno::drawingAreaResize()
{
    const Size frame = currentSize();
    // A frame squeezed to a strip is left as it is.
    if (frame.height <= 60)
        return;
    int toolbarHeight = 0;
    if (oToolbar) {
        if (std::abs(oToolbar->buttonSize.height - oToolbar->currentSize().height) > 5)
            zaladujPasekNarzedzi();
        toolbarHeight = oToolbar->currentSize().height;
    }
    const bool panel = oPanel && oSplitBar;
    const int offset = panel && oPanel->isVisible() ? oPanel->currentSize().width + kSzerokoscPaska : 0;
    // The drawing area takes what the side panel and the toolbar leave; the
    // toolbar runs along the top of the frame, the panel beside the area.
    const Size area{frame.width - offset - nFrameSize, frame.height - toolbarHeight};
    drawingArea()->setPos({offset, 0});
    drawingArea()->setSize(area);
    dopasujPanel();
    if (oToolbar) {
        oToolbar->setPos({0, area.height});
        oToolbar->setSize({area.width + offset, toolbarHeight});
    }
}

void Okno::dopasujPanel()
{
    if (!oPanel || !oSplitBar)
        return;
    const int height = drawingAreaCurrentSize().height;
    const bool changed = oPanel->currentSize().height != height;
    oPanel->setSize({oPanel->currentSize().width, height});
    oSplitBar->setSize({oSplitBar->currentSize().width, height});
    // Its functions keep to the top of the panel.
    if (changed && oPanel->isVisible())
        wypelnijPanelFunkcji(*oPanel);
}

void Okno::barcode(const std::string &cKod)
{
    bezpiecznie([&] {
        ObjectRef doc = publicNames().create("NOWYDOKUMENTMAGAZYNU");
        if (!doc)
            return;
        Value status = doc->send("status");
        if (!status.isNumber() || status.asNumber().toInteger() != 1)
            return;
        STABLEEVENTS();
        doc->send("ustawSymbol", {Value("WZ")});
        STABLEEVENTS();
        doc->send("ustawRodzaj", {Value("Paragon")});
        STABLEEVENTS();
        doc->send("barcode", {Value(cKod)});
    });
}

// ---- Toolbar ----

// A label `width` pixels wide and as high as the toolbar's buttons; one that
// sizes itself takes its text's width.
WdgToolbarStatic *Okno::etykieta(const std::string &text, int width, int font, bool autoSize)
{
    WdgToolbarStatic *label = oToolbar->createStatic(text, width, 3);
    label->type = kTypEtykiety;
    label->options = 6;
    label->autoSize = autoSize;
    if (font)
        label->setFont(font);
    return label;
}

void Okno::zaladujPasekNarzedzi()
{
    ++m_budowy;
    TablePool &pool = tablePool();
    int previousArea = pool.current();
    SettingsStore store = USTAWIENIA::ini(kMagazynPaska, false);

    int oldHeight = 0;
    if (oToolbar) {
        oldHeight = oToolbar->currentSize().height;
        oToolbar->clearItems();
        oToolbar->destroy();
    }
    m_lewa.clear();
    Value wielkosc = opcja("wielkoscPaskaNarzedzi");
    std::string size = wielkosc.isNumber() ? wielkosc.asNumber().toString() : std::string();
    const bool large = size == "2" || size == "1.5" || size == "2.0" || size == "1.50";
    const bool extraLook = size == "1.5" || size == "1.50";

    Size area = drawingAreaCurrentSize();
    oToolbar = make<WdgToolbar>(this, Point{0, area.height}, Size{area.width, 0});
    // Large icons get buttons with room around them, not clipped by the frame.
    if (large)
        oToolbar->buttonSize = WdgToolbar::kLargeButtonSize;
    const int b = oToolbar->buttonSize.height;
    oToolbar->setSize({area.width, b});
    oToolbar->hide();
    oToolbar->create();
    if (b != oldHeight && drawingArea()) {
        drawingArea()->setSize({area.width, area.height - (b - oldHeight)});
        dopasujPanel();
    }

    oToolbar->largeIcons = large;

    int count = 0;
    int area0 = OTWORZZBIOR("FUNKCJE");
    Table *catalogue = area0 > 0 ? pool.table(area0) : nullptr;
    if (catalogue && !catalogue->setOrder(1).isOk())
        catalogue = nullptr; // no order on the name: no function can be found
    for (const std::string &entry : wpisyPaska(store, liczbaOpcji("maxIloscIkonPaskaNarzedzi", 0))) {
        if (text::equalExact(entry, kSeparator)) {
            if (count > 0) {
                m_lewa.push_back(nullptr);
                oToolbar->createSeparator(1);
                count = 0;
            }
            continue;
        }
        if (!catalogue)
            continue;
        Result<bool> found = catalogue->seek(entry, Table::SeekMode::Exact);
        if (!found.isOk() || !*found)
            continue;
        // A function whose condition or picture fails is left out; the
        // other slots go on.
        try {
            if (!warunekSpelniony(catalogue->get("WARUNEK").asText()))
                continue;
            int image = static_cast<int>(catalogue->get("IMAGE").asNumber().toInteger());
            std::string macro = zakodujApostrofy(text::trim(catalogue->get("MAKRO").asText()));
            WdgToolbarPushButton *button = oToolbar->createButton(image, 1, entry);
            button->activate = [macro](const EventParam &, const EventParam &, PrzyciskZIkona &) {
                Okno::uruchomZPaskaNarzedzi(macro);
            };
            if (extraLook) {
                button->setColorBG(-34);
                button->options = 64;
            } else {
                button->setColorBG(-255);
            }
            m_lewa.push_back(button);
            ++count;
        } catch (const RuntimeError &) {
        }
    }
    if (area0 > 0)
        ZAMKNIJZBIOR();
    pool.select(previousArea);
    // The side panel offers the same functions, every one of them.
    if (oPanel && wypelnijPanelFunkcji(*oPanel) > 0)
        ShowMenu();
    if (count > 0) {
        m_lewa.push_back(nullptr);
        oToolbar->createSeparator(1);
    }

    oToolbarEditButton = oToolbar->createButton(2, 1, "Dodaj nową funkcję");
    oToolbarEditButton->nWidth = b / 2;
    oToolbarEditButton->setSize({b / 2, b});
    oToolbarEditButton->drawMode = 0;
    oToolbarEditButton->activate = [](const EventParam &, const EventParam &, PrzyciskZIkona &button) {
        bezpiecznie([&] { OknoEdycjiPaskaNarzedzi::dodajUsun(&button); });
    };
    m_lewa.push_back(oToolbarEditButton);

    const int font = 22;
    const bool dark = opcjaLogiczna("darkMode");
    oToolbar->createButton(185, 3, "Naciśnij jeśli chcesz zmienić okres księgowy")->activate =
        [](const EventParam &, const EventParam &, PrzyciskZIkona &) { otworzKlase("ZMIENMIESIAC"); };
    oOkres = etykieta(tekstOkresuBiezacego(), 62, font, true);
    oToolbar->createSeparator(3);
    oToolbar->createButton(198, 3, "Naciśnij jeśli chcesz zmienić domyślny magazyn")->activate =
        [](const EventParam &, const EventParam &, PrzyciskZIkona &) { wywolaj("ZMIENMAGAZYN"); };
    std::string magazyn = tekstMagazynu();
    oMagazyn = etykieta(magazyn, magazyn.empty() ? 0 : 30, font, !magazyn.empty());
    oToolbar->createSeparator(3);
    oToolbar->createButton(197, 3, "Naciśnij jeśli chcesz zmienić ewidencję")->activate =
        [](const EventParam &, const EventParam &, PrzyciskZIkona &) {
            bezpiecznie([] {
                Value cls = klasaEwidencji();
                if (!cls.isObject())
                    throw RuntimeError("Ewidencje są niedostępne");
                cls.asObject()->send("ZmienPokazywana");
            });
        };
    std::string ewidencja = tekstEwidencji();
    oEwidencja = etykieta(ewidencja, ewidencja.empty() ? 0 : 30, font, !ewidencja.empty());
    oToolbar->createSeparator(3);
    auto toggle = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        zmienUwzglednienieDokumentow();
    };
    oUwzgledniajDokumentyZaksiegowane = oToolbar->createButton(9, 3, kPodpowiedzUwzglednienia);
    oUwzgledniajDokumentyZaksiegowane->activate = toggle;
    oUwzgledniajDokumentyPlus = etykieta("+", 10, font, true);
    oUwzgledniajDokumentyNiezaksiegowane = oToolbar->createButton(8, 3, kPodpowiedzUwzglednienia);
    oUwzgledniajDokumentyNiezaksiegowane->activate = toggle;
    // Sized to its text too: ten pixels cut off the bold mark in the fonts here.
    oUwzgledniajDokumentyWykrzyknik = etykieta("!", 10, 0, true);
    oUwzgledniajDokumentyWykrzyknik->setFont(font, true);
    oUwzgledniajDokumentyWykrzyknik->setColorFG(kKolorMagenta);
    oToolbar->createSeparator(3);
    oToolbar->createButton(287, 3, "Naciśnij jeśli chcesz edytować notatki firmy")->activate =
        [](const EventParam &, const EventParam &, PrzyciskZIkona &) { otworzKlase("OKNOEDYCJINOTATEK"); };
    oNotatki = etykieta(std::string(20, ' '), 30, font, true);
    if (dark) {
        for (WdgToolbarStatic *label : {oOkres, oMagazyn, oEwidencja, oNotatki})
            label->setColorFG(kRgbBialy);
    }
    pokazUwzglednienie(!isEmpty(opcja("uwzgledniajNiezaksiegowaneDokumenty")));

    oToolbar->show();
    oToolbar->rearrange();
    ustawNotatki();
}

void Okno::uruchomZPaskaNarzedzi(std::string_view encoded)
{
    zv::uruchomZPaskaNarzedzi(encoded);
}

void Okno::odswiezEtykiete(WdgToolbarStatic *label, const std::string &text, bool &changed)
{
    if (!label || label->caption() == text)
        return;
    label->setCaption(text);
    label->autoSize = !text.empty();
    if (text.empty())
        label->setSize({0, oToolbar->buttonSize.height});
    changed = true;
}

void Okno::Aktualizuj()
{
    // The company is reopened before the main window is on screen too (the
    // company editor alone, "-e"): the title and the toolbar wait for it.
    if (status() != 1)
        return;
    setTitle(tytulOkna());
    if (!oToolbar) {
        zaladujPasekNarzedzi();
        return;
    }
    bool changed = false;
    odswiezEtykiete(oOkres, tekstOkresuBiezacego(), changed);
    odswiezEtykiete(oMagazyn, tekstMagazynu(), changed);
    odswiezEtykiete(oEwidencja, tekstEwidencji(), changed);
    if (changed) {
        oToolbar->rearrange();
        ++m_uklady;
    }
}

Okno &Okno::ustawNotatki()
{
    std::optional<std::string> notes;
    if (zmienna("KatalogKorzenia").isText()) {
        Result<std::string> read = wczytajNotatki();
        if (read)
            notes = std::move(*read);
        else
            tellUnreadableNotes(read.status());
    }
    if (oNotatki)
        oNotatki->setCaption(podgladNotatek(notes));
    return *this;
}

void Okno::tellUnreadableNotes(const Status &why)
{
    // Told once a run for each fault: every build of the toolbar reads the
    // notes again.
    if (why.message() == m_notesFault)
        return;
    m_notesFault = why.message();
    NIEPOWODZENIE("Nie można pokazać notatek firmy: " + why.message() +
                  ". Plik notatek pozostaje bez zmian.");
}

void Okno::pokazUwzglednienie(bool on)
{
    for (Widget *w :
         std::initializer_list<Widget *>{oUwzgledniajDokumentyWykrzyknik,
                                         oUwzgledniajDokumentyNiezaksiegowane, oUwzgledniajDokumentyPlus}) {
        if (!w)
            continue;
        if (auto *b = dynamic_cast<WdgToolbarPushButton *>(w))
            b->cargo = !on;
        if (auto *s = dynamic_cast<WdgToolbarStatic *>(w))
            s->cargo = !on;
        if (on)
            w->show();
        else
            w->hide();
    }
}

void Okno::zmienUwzglednienieDokumentow()
{
    if (!isEmpty(opcja("uwzgledniajNiezaksiegowaneDokumenty"))) {
        pokazUwzglednienie(false);
        ustawOpcje("uwzgledniajNiezaksiegowaneDokumenty", Value(false));
    } else {
        if (!lPokazanoPowiadomienieDotyczaceDokumentowNiezaksiegowanych) {
            POWIADOMIENIEZMOZLIWOSCIAUKRYCIA(kPowiadomienieONiezaksiegowanych);
            lPokazanoPowiadomienieDotyczaceDokumentowNiezaksiegowanych = true;
        }
        pokazUwzglednienie(true);
        ustawOpcje("uwzgledniajNiezaksiegowaneDokumenty", Value(true));
    }
    if (auto cls = publicNames().classObject("FUNKCJEKSIEGOWE"))
        bezpiecznie([&] { cls->send("zmianaWDokumentachKsiegowych"); });
    if (oToolbar)
        oToolbar->rearrange();
}

std::vector<std::string> Okno::etykiety() const
{
    std::vector<std::string> out;
    for (const WdgToolbarStatic *label : {oOkres, oMagazyn, oEwidencja, oNotatki})
        out.push_back(label ? label->caption() : std::string());
    return out;
}

std::vector<std::string> Okno::lewaGrupa() const
{
    std::vector<std::string> out;
    for (Widget *w : m_lewa)
        out.push_back(w ? w->helpLink : "|");
    return out;
}

void registerShellPublicNames(PublicNames &names)
{
    names.addClass(
        "Okno",
        [](const Args &args) -> ObjectRef {
            bool lCreate = args.empty() || args[0].isNil() || args[0].asLogical();
            std::string kolor = args.size() > 1 && args[1].isText() ? args[1].asText() : std::string();
            auto window = gui().open<Okno>(lCreate, kolor);
            return std::make_shared<OknoObiekt>(window);
        },
        std::make_shared<OknoKlasa>());
    names.addClass(
        "OknoEdycjiOpcji", [](const Args &) -> ObjectRef { return windowObject(OknoEdycjiOpcji::Stworz()); },
        std::make_shared<KlasaOknaEdycjiOpcji>());
    for (const char *abstract : {"OknoKreatora", "OknoKreatoraModalne"}) {
        std::string name = abstract;
        names.addClass(abstract, [name](const Args &) -> ObjectRef {
            throw RuntimeError(name + " is a base: its windows come from its subclasses");
        });
    }
}

} // namespace zv
