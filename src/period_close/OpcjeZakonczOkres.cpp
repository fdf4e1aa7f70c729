#include "period_close/OpcjeZakonczOkres.h"

#include "period_close/Wspolne.h"
#include "platform/libs/company/Firma.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/runtime/Globals.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/OknoEdycjiOpcji.h"
#include "platform/ui/PrzyciskZIkona.h"

namespace zv {

// ---- The PDF password ----

PoleZakonczOkresHaslo::PoleZakonczOkresHaslo(Widget *parent, Point pos, Size size)
    : WdgStaticScalable(parent, pos, size)
{}

void PoleZakonczOkresHaslo::utworz()
{
    make<Napis>(this, Point{0, 0}, "Hasło PDF");
    oHaslo = make<PoleTekstowe>(this, Point{150, 0}, Size{currentSize().width - 150, 20}, 100);
    oHaslo->unReadable = true;
    oHaslo->create(std::string("Wprowadź hasło, którym mają być zabezpieczone pliki generowane podczas "
                               "zakończenia okresu księgowego"));
    wczytaj();
}

void PoleZakonczOkresHaslo::wczytaj()
{
    if (oHaslo)
        oHaslo->ustawDana(hasloPdf());
}

void PoleZakonczOkresHaslo::zapisz()
{
    if (Opcje *o = opcje(); o && oHaslo)
        o->setText("cZakonczOkresKsiegowyHaslo", text::trim(oHaslo->pobierzDana()));
}

OpcjeZakonczOkres::OpcjeZakonczOkres(Widget *page) : OpcjeCustom(page) {}

int OpcjeZakonczOkres::tworzPola(int y)
{
    // The page row spans its page; the password row stands at {10, y} in it.
    setPos({0, 0});
    if (parent())
        setSize(parent()->currentSize());
    oPole = make<PoleZakonczOkresHaslo>(this, Point{10, y}, Size{440, 30});
    oPole->utworz();
    return y - 30;
}

void OpcjeZakonczOkres::wczytaj()
{
    if (oPole)
        oPole->wczytaj();
}

void OpcjeZakonczOkres::zapisz()
{
    if (oPole)
        oPole->zapisz();
}

// ---- Create / attach rows ----

bool OpcjeMakr::getValueFromMacro(const std::string &macro) const
{
    const bool negated = !macro.empty() && macro.front() == '!';
    const bool set = ustawienie(negated ? macro.substr(1) : macro);
    return negated ? !set : set;
}

void OpcjeMakr::materializeMacroValue(const std::string &macro, bool value)
{
    const bool negated = !macro.empty() && macro.front() == '!';
    auto ustawienia = globals().exists("oUstawieniaFirmy")
                          ? globals().objectAs<UstawieniaFirmy>("oUstawieniaFirmy")
                          : nullptr;
    if (!ustawienia)
        return;
    ustawienia->set(negated ? macro.substr(1) : macro, negated ? !value : value);
    if (Status saved = ustawienia->zapisz(globals().text("KatalogKorzenia")); !saved)
        NIEPOWODZENIE("Nie udało się zapisać ustawień firmy.\r\n\r\n" + saved.message());
}

std::string OpcjeMakr::getScopeFromMacro(const std::string &) const
{
    return "FIRMA";
}

OpcjeZakonczOkresZalacznik::OpcjeZakonczOkresZalacznik(Widget *page, const std::string &makra,
                                                       std::string nazwa, std::shared_ptr<OpcjeMakr> opcje)
    : OpcjeCustom(page), oOpcje(std::move(opcje)), cNazwaOpcji(std::move(nazwa))
{
    const std::size_t semicolon = makra.find(';');
    if (semicolon == std::string::npos) {
        cMacroTworz = makra;
    } else {
        cMacroTworz = makra.substr(0, semicolon);
        cMacroDolacz = makra.substr(semicolon + 1);
    }
}

int OpcjeZakonczOkresZalacznik::tworzPola(int y)
{
    // The row stands at height y of its page; its controls sit on its base line.
    setPos({0, y});
    int x = 10;
    if (!cMacroTworz.empty()) {
        oPoleTworz = make<PoleZaznaczenia>(this, Point{x + 10, 0}, "");
        oPoleTworz->create();
        oPoleTworz->selected = [this](bool, const EventParam &, PoleZaznaczenia &) { zmianaZaznacznia(1); };
    } else {
        make<Napis>(this, Point{x, 0}, "Twórz");
    }
    x = 50;
    if (!cMacroDolacz.empty()) {
        oPoleDolacz = make<PoleZaznaczenia>(this, Point{x + 10, 0}, "");
        oPoleDolacz->create();
        oPoleDolacz->selected = [this](bool, const EventParam &, PoleZaznaczenia &) { zmianaZaznacznia(2); };
    } else if (cMacroTworz.empty()) {
        make<Napis>(this, Point{x, 0}, "Załącz");
    }
    x = 90;
    make<Napis>(this, Point{x, 0}, cNazwaOpcji);
    return y - 30;
}

void OpcjeZakonczOkresZalacznik::ustawKontrolki()
{
    const bool enabled = !oPoleTworz || oPoleTworz->pobierzDana();
    for (Widget *control : aKontrola) {
        if (enabled)
            control->enable();
        else
            control->disable();
    }
}

OpcjeZakonczOkresZalacznik &OpcjeZakonczOkresZalacznik::kontroluje(Widget *control)
{
    aKontrola.push_back(control);
    const bool enabled = !oPoleTworz || oPoleTworz->pobierzDana();
    if (enabled)
        control->enable();
    else
        control->disable();
    return *this;
}

void OpcjeZakonczOkresZalacznik::zmianaZaznacznia(int box)
{
    if (oPoleTworz && oPoleDolacz) {
        if (!oPoleTworz->pobierzDana())
            oPoleDolacz->ustawDana(false);
        else if (box == 1)
            oPoleDolacz->ustawDana(true);
    }
    ustawKontrolki();
}

void OpcjeZakonczOkresZalacznik::wczytaj()
{
    if (!cMacroTworz.empty() && oPoleTworz && oOpcje)
        oPoleTworz->ustawDana(oOpcje->getValueFromMacro(cMacroTworz));
    if (!cMacroDolacz.empty() && oPoleDolacz && oOpcje)
        oPoleDolacz->ustawDana(oOpcje->getValueFromMacro(cMacroDolacz));
    zmianaZaznacznia();
}

void OpcjeZakonczOkresZalacznik::zapisz()
{
    if (!oOpcje)
        return;
    if (!cMacroTworz.empty() && oPoleTworz)
        oOpcje->materializeMacroValue(cMacroTworz, oPoleTworz->pobierzDana());
    if (!cMacroDolacz.empty() && oPoleDolacz)
        oOpcje->materializeMacroValue(cMacroDolacz, oPoleDolacz->pobierzDana());
}

std::string OpcjeZakonczOkresZalacznik::scope() const
{
    if (!cMacroTworz.empty() && oOpcje)
        return oOpcje->getScopeFromMacro(cMacroTworz);
    if (!cMacroDolacz.empty() && oOpcje)
        return oOpcje->getScopeFromMacro(cMacroDolacz);
    return "STATIC";
}

// ---- Mail macros ----

PoleMakrZakonczeniaOkresu::PoleMakrZakonczeniaOkresu(Widget *parent, Point pos, Size size)
    : WdgStaticScalable(parent, pos, size)
{
    const int w = (size.width - 30) / 4;
    const std::pair<const char *, const char *> buttons[] = {{"Rok", "%rok%"},
                                                             {"Miesiąc", "%miesiac%"},
                                                             {"Podsumowanie", "%podsumowanie%"},
                                                             {"Podpis", "%podpis%"}};
    for (int i = 0; i < 4; ++i) {
        auto *button =
            make<ProstyPrzycisk>(this, Point{i * (w + 10), 0}, Size{w, size.height}, buttons[i].first);
        const std::string macro = buttons[i].second;
        button->activate = [this, macro](const EventParam &, const EventParam &, PrzyciskZIkona &) {
            wstaw(macro);
        };
    }
}

void PoleMakrZakonczeniaOkresu::wstaw(const std::string &macro)
{
    if (oPole)
        oPole->ustawDana(oPole->pobierzDana() + macro);
}

// ---- Registration ----

void registerPeriodCloseOptionRows()
{
    static constexpr const char *kStrona = "Zakończenie okresu";
    auto &pages = OknoEdycjiOpcji::pages();
    for (const auto &[name, rows] : pages.pages) {
        if (name == kStrona)
            return;
    }
    OknoEdycjiOpcji::dodajWiersz(
        "PDF", [](Widget *page, int) -> OpcjeCustom * { return make<OpcjeZakonczOkres>(page); });
    struct Wiersz {
        const char *makra;
        const char *nazwa;
    };
    static constexpr Wiersz kWiersze[] = {
        {"", "Dokument"},
        {"!ZOKNPIT5;!ZOKNDPIT5", "PIT-5"},
        {"!ZOKNPIT5L;!ZOKNDPIT5L", "PIT-5L"},
        {"!ZOKNPIT4;!ZOKNDPIT4", "PIT-4"},
        {"!ZOKNPKPR;!ZOKNDPKPR", "Podatkowa księga przychodów i rozchodów"},
        {"ZOKNGPKPRD;!ZOKNDPKPRD", "Dokumenty księgi"},
        {"!ZOKNPKPRS;!ZOKNDPKPRS", "Sumy księgi"},
        {"!ZOKNEP;!ZOKNDEP", "Ewidencja przychodów"},
        {"!ZOKNEPS;!ZOKNDEPS", "Sumy ewidencji przychodów"},
        {"!ZOKNEDEK;!ZOKNDEDEK", "E-deklaracje"},
        {"!ZOKNJV;!ZOKNDJV", "JPK"},
        {"!ZOKNEVS;!ZOKNDEVS", "Ewidencja VAT sprzedaży"},
        {"!ZOKNEVZ;!ZOKNDEVZ", "Ewidencja VAT zakupów"},
        {"!ZOKNEUPV;!ZOKNDEUPV", "Uproszczona ewidencja VAT"},
        {"ZOKDW;!ZOKNDDW", "Dowody wewnętrzne"},
        {"!ZOKNDRA;!ZOKNDDRA", "Deklaracje ZUS"},
        {"ZOKRR;!ZOKNDRR", "Zestawienia roczne"},
        {"!ZOKNUPO;!ZOKNDUPO", "UPO"},
        {"!ZOKNXML;!ZOKNDXML", "Pliki XML"},
    };
    auto opcjeMakr = std::make_shared<OpcjeMakr>();
    for (const Wiersz &w : kWiersze) {
        OknoEdycjiOpcji::dodajWiersz(kStrona, [w, opcjeMakr](Widget *page, int) -> OpcjeCustom * {
            return make<OpcjeZakonczOkresZalacznik>(page, std::string(w.makra), std::string(w.nazwa),
                                                    opcjeMakr);
        });
    }
}

} // namespace zv
