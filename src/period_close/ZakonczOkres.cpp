#include "period_close/ZakonczOkres.h"

#include "period_close/Wspolne.h"
#include "platform/libs/basics/DaneRoczne.h"
#include "platform/libs/print/Druk.h"
#include "platform/runtime/Globals.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Gui.h"
#include "platform/ui/LayoutManager.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"

#include <cstdio>

namespace zv {
namespace {

constexpr const char *kHintPrefiksu =
    "Prefiks nazw plików (dotyczy tylko zapisywania plików). Możliwe do wykorzystania makra: %nip%, "
    "%rokKsiegowy%, %miesiacKsiegowy%, %identyfikator%. Prefiks wpisuje się tutaj, przed przygotowaniem "
    "dokumentów; nie może zawierać znaków \\ / : * ? \" < > | ani \"..\". ";

std::string zamienWszystko(std::string text, std::string_view what, std::string_view with)
{
    for (std::size_t pos = text.find(what); pos != std::string::npos;
         pos = text.find(what, pos + with.size()))
        text.replace(pos, what.size(), with);
    return text;
}

std::string cyfry(int value, int width)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

} // namespace

std::shared_ptr<ZakonczOkres> ZakonczOkres::otworz(std::optional<int> rok, std::optional<int> miesiac)
{
    auto okres = std::make_shared<ZakonczOkres>();
    okres->init(rok, miesiac);
    return okres;
}

int ZakonczOkres::szerokoscOpisu(int w)
{
    // 350 x W / 800 to the nearest whole number, halves upwards.
    return w > 800 ? 350 : (350 * w + 400) / 800;
}

bool ZakonczOkres::init(std::optional<int> rok, std::optional<int> miesiac)
{
    Globals &g = globals();
    declarePrintGlobals();
    const std::string root = g.exists("KatalogKorzenia") ? g.text("KatalogKorzenia") : std::string();
    const std::vector<int> lata = DaneRoczne(root).dostepneLata();

    // The close needs every other window closed.
    if (const Value *okno = g.find("GOkno"); okno && okno->isObject() && okno->asObject()) {
        const ObjectRef &glowne = okno->asObject();
        const Value ile = glowne->respondsTo("IloscOkien") ? glowne->send("IloscOkien") : Value(0);
        if (ile.isNumber() && !ile.asNumber().isZero()) {
            if (!PYTANIE("Należy zamknąć wszystkie okna, aby zakończyć okres. Czy chcesz to zrobić teraz?"))
                return false;
            // A window the user kept open stops the close.
            if (const Value closed = glowne->send("ZamknijOkna"); closed.isLogical() && !closed.asLogical())
                return false;
        }
    }
    const int rokKsiegowy = static_cast<int>(g.integer("RokKsiegowy"));
    (void)rok; // every part of the close works on the year field's value
    const int miesiacStartowy = miesiac.value_or(static_cast<int>(g.integer("MiesiacKsiegowy")));

    const Size size = LayoutManager::recommendedSize({1290, 585}, {795, 585});
    auto okno = gui().open<OknoModalne>(size, "Zakończ okres księgowy");
    if (!okno)
        return false;
    m_okno = okno;
    okno->create();
    const Size area = okno->drawingAreaCurrentSize();
    const int w = area.width, h = area.height;
    Widget *parent = okno->drawingArea();
    auto self = std::static_pointer_cast<ZakonczOkres>(shared_from_this());

    make<Napis>(parent, Point{10, h - 30}, "Rok księgowy");
    m_rokPole = make<PoleZwijane>(parent, Point{150, h - 230}, Size{w - 160, 220});
    for (int r : lata)
        m_rokPole->addItem(std::to_string(r), r);
    m_rokPole->ustawDana(rokKsiegowy);
    m_rokPole->disable();

    make<Napis>(parent, Point{10, h - 60}, "Miesiąc księgowy");
    m_miesiacPole = make<PoleWyboruMiesiaca>(parent, Point{150, h - 60}, Size{w - 160, 20});
    m_miesiacPole->ustawDana(miesiacStartowy);
    m_miesiacPole->itemSelected = [self] { self->zmianaMiesiacaKsiegowego(); };

    make<Napis>(parent, Point{10, h - 90}, "Prefiks");
    m_prefiksPole = make<PoleTekstowe>(parent, Point{150, h - 90}, Size{w - 160, 20}, 100);
    m_prefiksPole->create(std::string(kHintPrefiksu));
    m_prefiksPole->ustawDana(przetworzPrefiks(g.text("DrukarkaPDFPrefiks")));

    const int d = szerokoscOpisu(w);
    oOpis = make<PoleOpisu>(parent, Point{10, 45}, Size{d - 10, h - 145});
    oOpis->editable = false;
    oPrzegladarka = make<PrzegladarkaZakonczeniaOkresu>(parent, Point{d + 10, 45}, Size{w - 20 - d, h - 145});
    oPrzegladarka->refreshAll();
    oPrzegladarka->bUpdate = [self] {
        if (self->oOpis && self->oPrzegladarka)
            self->oOpis->ustawDana(self->oPrzegladarka->opis());
        if (self->oPrzegladarka)
            self->oPrzegladarka->update();
    };

    const int x = (w - 540) / 2;
    struct Opis {
        const char *caption;
        int icon;
        int dx;
        void (ZakonczOkres::*action)();
    };
    const Opis opisy[6] = {
        {"Portal", 80, 0, &ZakonczOkres::zakoncz},  {"Przygotuj", 82, 0, &ZakonczOkres::przygotujDokumenty},
        {"Drukuj", 4, 110, &ZakonczOkres::drukuj},  {"Zapisz", 48, 220, &ZakonczOkres::zapisz},
        {"Wyślij", 80, 330, &ZakonczOkres::wyslij}, {"Anuluj", 24, 440, nullptr}};
    for (std::size_t i = 0; i < 6; ++i) {
        auto *button = make<PrzyciskZIkona>(parent, Point{x + opisy[i].dx, 10}, Size{100, 25},
                                            opisy[i].caption, opisy[i].icon);
        auto action = opisy[i].action;
        button->activate = [self, action](const EventParam &, const EventParam &, PrzyciskZIkona &) {
            if (action) {
                (self.get()->*action)();
            } else if (auto window = self->okno()) {
                window->destroy();
            }
        };
        m_przyciski[i] = button;
    }
    m_przyciski[0]->hide();
    for (std::size_t i : {2u, 3u, 4u})
        m_przyciski[i]->disable();

    okno->show();
    m_miesiacPole->setFocus();
    return true;
}

int ZakonczOkres::nRok() const
{
    const Value rok = m_rokPole ? m_rokPole->pobierzDana() : Value();
    // A year without data is still the year being closed.
    return rok.isNumber() ? static_cast<int>(rok.asNumber().toInteger())
                          : static_cast<int>(globals().integer("RokKsiegowy"));
}

int ZakonczOkres::nMiesiac() const
{
    return m_miesiacPole ? m_miesiacPole->pobierzDana() : 0;
}

std::string ZakonczOkres::cPrefiks() const
{
    return m_prefiksPole ? text::trim(m_prefiksPole->pobierzDana()) : std::string();
}

std::string ZakonczOkres::przetworzPrefiks(const std::string &text) const
{
    std::string out = zamienWszystko(text, "%nip%", text::trim(firmaTekst("nip")));
    out = zamienWszystko(out, "%rokKsiegowy%", cyfry(nRok(), 4));
    out = zamienWszystko(out, "%miesiacKsiegowy%", cyfry(nMiesiac(), 2));
    const Value *firma = globals().find("gFirma");
    const std::string identyfikator = firma && firma->isText() && !text::isBlank(firma->asText())
                                          ? text::trim(firma->asText())
                                          : std::string();
    return zamienWszystko(out, "%identyfikator%", identyfikator);
}

void ZakonczOkres::zmianaMiesiacaKsiegowego()
{
    if (m_prefiksPole)
        m_prefiksPole->ustawDana(przetworzPrefiks(globals().text("DrukarkaPDFPrefiks")));
}

const ClassInfo &ZakonczOkres::info()
{
    static const ClassInfo k =
        ClassBuilder<ZakonczOkres>("ZakonczOkres")
            .method("nRok", &ZakonczOkres::nRok)
            .method("nMiesiac", &ZakonczOkres::nMiesiac)
            .method("cPrefiks", &ZakonczOkres::cPrefiks)
            .method("przygotujDokumenty", &ZakonczOkres::przygotujDokumenty)
            .method("drukuj", &ZakonczOkres::drukuj)
            .method("zapisz", &ZakonczOkres::zapisz)
            .method("wyslij", &ZakonczOkres::wyslij)
            .method("zakoncz", &ZakonczOkres::zakoncz)
            .method("zmianaMiesiacaKsiegowego", &ZakonczOkres::zmianaMiesiacaKsiegowego)
            .method("synchronizujFirma", &ZakonczOkres::synchronizujFirma)
            .method("synchronizujKonto", &ZakonczOkres::synchronizujKonto)
            .method("synchronizujDaneWlasciciela", &ZakonczOkres::synchronizujDaneWlasciciela)
            .build();
    return k;
}

} // namespace zv
