#include "partners/PlanWspolnikow.h"

#include "partner_editor/EdycjaWspolnikow.h"
#include "partners/Wspolnicy.h"
#include "platform/db/NamedTableWalk.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/libs/company/Firma.h"
#include "platform/libs/ledgers/KsiegowanieZUS.h"
#include "platform/libs/payroll/DrukWspolnika.h"
#include "platform/libs/payroll/PlanWspolczynnikowPlac.h"
#include "platform/libs/payroll/PrzegladarkaZUSWspolnika.h"
#include "platform/libs/payroll/ZUSWspolnika.h"
#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/Gui.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/LayoutManager.h"
#include "platform/ui/ListPrint.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/OknoEdycji.h"
#include "platform/ui/ProstaPrzegladarka.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/RamkaPrzyciskow.h"
#include "platform/ui/WdgCustomMenu.h"
#include "platform/ui/WdgStaticScalable.h"

#include <algorithm>

namespace zv {

namespace {

// The partner editor; null when it refused (another editor is open).
std::shared_ptr<Window> otworzEdytor(const std::string &title, int area, long record, Browser *browser,
                                     std::optional<bool> allowAdd = std::nullopt)
{
    return EdycjaWspolnikow::otworz(title, area, record, browser, allowAdd.value_or(true));
}

} // namespace

PlanWspolnikow::PlanWspolnikow(Window *parent) : m_parent(parent) {}

std::shared_ptr<PlanWspolnikow> PlanWspolnikow::otworz(Window *parent)
{
    return gui().open<PlanWspolnikow>(parent);
}

bool PlanWspolnikow::init()
{
    if (!Init(m_parent, {795, 400}, "Wspólnicy"))
        return false;
    Widget *area = drawingArea();
    // The window lays out its list and strips again at every new size; the
    // front-end, told so, places them against the size the window has (a
    // tab filling the main window's drawing area, say), not the one they
    // were first laid out for.
    resize = [this] { drawingAreaResize(); };

    // The share warning strip: hidden until a check finds an error.
    auto *strip = make<WdgStaticScalable>(area);
    auto *label = make<Napis>(strip, Point{0, 0}, kOstrzezenie);
    // The button stands right after the text as the front-end draws it.
    const Point infoPos = LayoutManager::flowPos(*label);
    auto *info = make<PrzyciskGraficzny>(strip, infoPos, Size{20, 20}, 1);
    info->helpLink = "Popraw udziały wspólników";
    info->tabStop = false;
    info->activate = [](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        POWIADOMIENIE(cUdzialyWspolnikowNieSumujaSie);
    };
    strip->setSize({infoPos.x + 20, 20});
    strip->disable();
    strip->hide();
    aInfo = {strip};

    utworzPrzegladarke("WSPOLNIK", {5, 57});
    if (Przegladarka) {
        Przegladarka->addColumn(BLOKPOLA("NAZWISKO"), 20, "Nazwisko");
        Przegladarka->addColumn(BLOKPOLA("IMIE"), 20, "Imię");
        Przegladarka->addColumn(BLOKPOLA("NIP"), 12, "NIP");
        Przegladarka->addColumn(BLOKPOLA("PESEL"), 12, "PESEL");
        Przegladarka->addColumn(BLOKPOLA("KOD_T_UB"), 10, "Kod tytułu\rubezpieczeń");
        Przegladarka->addColumn([this] { return Value(Udzial()); }, 40, "Udział");
    }
    oOknoEdycji = [this](const std::string &title, int workArea, long record, ProstaPrzegladarka *browser) {
        sledzEdytor(otworzEdytor(title, workArea, record, browser));
    };

    Ramka->dodaj("Nowy", 6, 33, [this] {
        // The editor appends into the list's own table, whichever area was
        // selected last.
        tablePool().select(WorkSpace);
        sledzEdytor(otworzEdytor("Nowy wspólnik", WorkSpace, 0, Przegladarka));
    });
    Ramka->skrotKlawiszowy(keys::kF2);
    wyborWierszaJak(Ramka->dodaj("Edytuj", 8, 34, [this] { edytujBiezacy(); }));
    Ramka->skrotKlawiszowy(keys::kF4);
    Ramka->dodaj("Drukuj", 4, 342, [this] { Drukuj(); });
    Ramka->skrotKlawiszowy(keys::kF5);
    if (firmaLogiczna("pkpir")) {
        PrzyciskZIkona *posting = Ramka->dodaj("   Księguj ZUS", 10, 1648, {});
        posting->activate = [](const EventParam &, const EventParam &, PrzyciskZIkona &button) {
            KsiegowanieZUS(button);
        };
        Ramka->skrotKlawiszowy(keys::kF6);
    }
    Ramka->dodaj("Stawki", 118, 2208, [this] { stawkiIWspolczynniki(); });
    Ramka->dodaj("Usuń", 12, 1636, [this] { usun(); });
    Ramka->skrotKlawiszowy(keys::kF8);
    Ramka->rozmiesc();

    SprawdzSumeUdzialow();
    // The window opens with the strip the check calls for.
    showInfo(1, lUdzialyWspolnikowNieSumujaSie);
    if (WorkSpace)
        tablePool().select(WorkSpace);
    show();
    return true;
}

void PlanWspolnikow::edytujBiezacy()
{
    if (WorkSpace == 0)
        return;
    tablePool().select(WorkSpace);
    const Table *table = tablePool().table(WorkSpace);
    const long record = table && !table->eof() ? static_cast<long>(table->recno()) : 0;
    sledzEdytor(otworzEdytor("Edycja danych o wspólnikach", WorkSpace, record, Przegladarka));
}

void PlanWspolnikow::sledzEdytor(const std::shared_ptr<Window> &editor)
{
    auto *okno = dynamic_cast<OknoEdycji *>(editor.get());
    if (!okno)
        return;
    // The editor's save checked the shares again: the strip follows when it
    // ends, whether or not the desktop gives this window the focus back.
    std::weak_ptr<Window> self = shared_from_this();
    okno->bNaKoniec = [self] {
        if (auto list = std::dynamic_pointer_cast<PlanWspolnikow>(self.lock()); list && !list->isDestroyed())
            list->showInfo(1, lUdzialyWspolnikowNieSumujaSie);
    };
}

bool PlanWspolnikow::handleEvent(int code, const EventParam &mp1, const EventParam &mp2)
{
    if (code == ev::kSetFocus && !isDestroyed()) {
        Plan::handleEvent(code, mp1, mp2);
        showInfo(1, lUdzialyWspolnikowNieSumujaSie);
        return true;
    }
    return Plan::handleEvent(code, mp1, mp2);
}

void PlanWspolnikow::drawingAreaResize()
{
    const Size area = drawingAreaCurrentSize();
    int offset = 0;
    for (WdgStaticScalable *strip : aInfo) {
        if (!strip->isEnabled())
            continue;
        offset += 30;
        strip->setPos({area.width / 2 - strip->currentSize().width / 2, area.height - offset});
        strip->invalidateRect();
    }
    // The list gives the visible strips their room: its top edge moves down
    // by their distance, its bottom stays above the buttons.
    if (Przegladarka) {
        const Point pos = Przegladarka->currentPos();
        Przegladarka->setSize({area.width - 2 * pos.x, std::max(0, area.height - pos.y - 5 - Odleglosc)});
    }
}

void PlanWspolnikow::showInfo(int number, bool visible)
{
    if (number < 1 || static_cast<std::size_t>(number) > aInfo.size())
        return;
    WdgStaticScalable *strip = aInfo[static_cast<std::size_t>(number - 1)];
    if (visible && !strip->isEnabled()) {
        strip->enable();
        strip->show();
        Odleglosc += 30;
        drawingAreaResize();
    } else if (!visible && strip->isEnabled()) {
        strip->disable();
        strip->hide();
        Odleglosc -= 30;
        drawingAreaResize();
    }
}

void PlanWspolnikow::Drukuj(std::optional<int> what)
{
    if (!what) {
        if (!Ramka || Ramka->Przycisk.size() < 3)
            return;
        PrzyciskZIkona *button = Ramka->Przycisk[2];
        if (!m_menuDruku) {
            m_menuDruku = make<WdgCustomMenu>(this);
            m_menuDruku->addItem("Drukuj zestawienie");
            m_menuDruku->addItem("Drukuj dane wspólnika");
            m_menuDruku->itemSelected = [this](int item) { Drukuj(item); };
        }
        m_menuDruku->popUp(button->parent(), button->currentPos());
        return;
    }
    if (*what == 1) {
        tablePool().select(WorkSpace);
        drukuj();
    } else if (*what == 2) {
        tablePool().select(WorkSpace);
        DRUKUJWSPOLNIKA();
    }
}

void PlanWspolnikow::DRUKUJWSPOLNIKA()
{
    if (WorkSpace == 0)
        return;
    tablePool().select(WorkSpace);
    Table *table = tablePool().table(WorkSpace);
    if (!table || table->eof())
        return;
    ZUSWSPOLNIKA zus;
    if (Status loaded = zus.fromDB(); !loaded) {
        NIEPOWODZENIE("Nie można wydrukować składek wspólnika.\r\n" + loaded.message());
        return;
    }
    const ArrayRef months = zus.oblicz(zus.toArray());
    tablePool().select(WorkSpace);
    zv::DRUKUJWSPOLNIKA(*this, months);
}

void PlanWspolnikow::stawkiIWspolczynniki()
{
    PLANWSPOLCZYNNIKOWPLAC::otworz();
}

void PlanWspolnikow::usun()
{
    if (WorkSpace == 0)
        return;
    tablePool().select(WorkSpace);
    Table *table = tablePool().table(WorkSpace);
    if (!table || table->eof())
        return;
    if (PYTANIEDOMYSLNIENIE(kPytanieUsun)) {
        if (deleteCurrentRecord(
                "Nie można usunąć wspólnika: rekord jest zablokowany przez innego użytkownika.")) {
            WYBIERZTAFIRME();
            // The shares without the deleted partner: the warning strip
            // follows them.
            SprawdzSumeUdzialow();
            showInfo(1, lUdzialyWspolnikowNieSumujaSie);
        }
    }
    tablePool().select(WorkSpace);
    if (Table *t = tablePool().table(WorkSpace))
        if (Status top = t->goTop(); !top)
            NIEPOWODZENIE("Nie można odczytać listy wspólników.\r\n" + top.message());
    if (Przegladarka) {
        Przegladarka->refreshAll();
        Przegladarka->idzDo(1);
    }
}

PlanWlasciciela::PlanWlasciciela(std::optional<bool> allowAdd, int tab)
{
    std::vector<uint32_t> records;
    const Status read = walkNamedTable("WSPOLNIK", [&](Table &table) { records.push_back(table.recno()); });
    if (!read) {
        // Which owner to open is not known: a new record could double one.
        NIEPOWODZENIE("Nie można odczytać danych właścicieli: " + read.message());
        return;
    }
    if (records.size() >= 2) {
        oLista = PlanWspolnikow::otworz();
        return;
    }
    if (records.empty())
        oEdytor = otworzEdytor("Nowe dane właściciela", 0, 0, nullptr, allowAdd);
    else
        oEdytor = otworzEdytor("Edycja danych właściciela", 0, static_cast<long>(records.front()), nullptr,
                               allowAdd);
    if (auto *editor = dynamic_cast<EdycjaWspolnikow *>(oEdytor.get());
        tab != 0 && editor && editor->oGrupaZakladek)
        editor->oGrupaZakladek->setActive(tab);
}

} // namespace zv
