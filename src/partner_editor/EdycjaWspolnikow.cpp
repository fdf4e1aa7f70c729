#include "partner_editor/EdycjaWspolnikow.h"

#include "platform/db/Table.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/Dictionary.h"
#include "platform/libs/company/Firma.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PrzyciskZIkona.h"

namespace zv {

int EdycjaWspolnikow::nLiczbaInstancji = 0;

EdycjaWspolnikow::EdycjaWspolnikow(std::string cTitle, bool allowAdd)
    : Window(Size{520, 200}, std::move(cTitle)), lAllowAdd(allowAdd)
{}

EdycjaWspolnikow::~EdycjaWspolnikow()
{
    if (m_counted)
        --nLiczbaInstancji;
}

std::shared_ptr<EdycjaWspolnikow> EdycjaWspolnikow::otworz(std::string cTitle)
{
    auto editor = gui().open<EdycjaWspolnikow>(std::move(cTitle));
    if (editor)
        editor->show();
    return editor;
}

bool EdycjaWspolnikow::init()
{
    if (nLiczbaInstancji != 0)
        return false;
    ++nLiczbaInstancji;
    m_counted = true;

    Widget *area = drawingArea();
    auto field = [area](int y, const char *label, int width, int length) {
        make<Napis>(area, Point{10, y}, label);
        return make<PoleTekstowe>(area, Point{150, y}, Size{width, 22}, length);
    };
    m_nazwisko = field(140, "Nazwisko", 300, 30);
    m_imie = field(110, "Imię", 300, 30);
    m_pesel = field(80, "PESEL", 150, 11);
    make<PrzyciskZIkona>(area, Point{300, 10}, Size{100, 25}, "Zapisz", 1)->activate =
        [this](const EventParam &, const EventParam &, PrzyciskZIkona &) {
            if (ZapiszZmiany())
                destroy();
        };
    make<PrzyciskZIkona>(area, Point{410, 10}, Size{100, 25}, "Anuluj", 24)->activate =
        [this](const EventParam &, const EventParam &, PrzyciskZIkona &) { destroy(); };
    return true;
}

void EdycjaWspolnikow::destroy()
{
    if (m_counted) {
        m_counted = false;
        --nLiczbaInstancji;
    }
    Window::destroy();
}

bool EdycjaWspolnikow::ZapiszZmiany()
{
    Globals &g = globals();
    const TableDef &def = *findTable("WSPOLNIK");
    const std::string path =
        tableBasePath(g.text("KatalogKorzenia"), def, static_cast<int>(g.integer("RokKsiegowy"))).string();
    Status made = createTable(path, def);
    auto table = made ? Table::open(path) : Result<std::unique_ptr<Table>>(made);
    Status status = table ? (*table)->append() : table.status();
    if (status)
        status = (*table)->set("NAZWISKO", m_nazwisko->pobierzDana());
    if (status)
        status = (*table)->set("IMIE", m_imie->pobierzDana());
    if (status)
        status = (*table)->set("PESEL", m_pesel->pobierzDana());
    if (status)
        status = (*table)->unlockRecord();
    if (table) {
        if (Status closed = (*table)->close(); status)
            status = closed;
    }
    if (!status) {
        NIEPOWODZENIE("Nie można zapisać danych właściciela: " + status.message());
        return false;
    }
    WYBIERZTAFIRME();
    return true;
}

} // namespace zv
