#include "company/EdycjaFirmy.h"

#include "platform/db/Table.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/Dictionary.h"
#include "platform/libs/company/Firma.h"
#include "platform/libs/core/Network.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PrzyciskZIkona.h"

namespace zv {
namespace {

const std::string kOperation = "Otworzenie okna \"Firma\"";

std::string companyTablePath()
{
    Globals &g = globals();
    return tableBasePath(g.text("KatalogKorzenia"), *findTable("FIRMA"),
                         static_cast<int>(g.integer("RokKsiegowy")))
        .string();
}

} // namespace

// The main window says how many windows are open; without one there are none.
std::function<int()> EdycjaFirmy::iloscOkien = [] { return 0; };

std::function<void()> EdycjaFirmy::zamknijOkna = [] {};

EdycjaFirmy::EdycjaFirmy(std::string cTitle, int nMode) : Window(Size{520, 260}, std::move(cTitle))
{
    if (nMode == 0)
        lNowaFirma = true;
    if (nMode == -2)
        lNowyRok = true;
}

std::shared_ptr<EdycjaFirmy> EdycjaFirmy::otworz(std::string cTitle, int nMode)
{
    auto editor = gui().open<EdycjaFirmy>(std::move(cTitle), nMode);
    if (editor)
        editor->show();
    return editor;
}

bool EdycjaFirmy::init()
{
    if (SIEC().wersjaSieciowa && !KONTROLAUZYTKOWNIKOW().dostep(kOperation)) {
        NIEPOWODZENIE("Nie posiadasz wystarczających uprawnień aby skorzystać z opcji:\r" + kOperation);
        return false;
    }
    if (iloscOkien() > 0) {
        if (!PYTANIE(
                "Przed rozpoczęciem edycji danych firmy należy zamknąć wszystkie okna. Czy chcesz to zrobić "
                "teraz?"))
            return false;
        zamknijOkna();
    }
    if (auto opcje = globals().objectAs<Opcje>("Opcje"))
        (void)opcje->wczytaj();

    Widget *area = drawingArea();
    auto field = [area](int y, const char *label, int width, int length) {
        make<Napis>(area, Point{10, y}, label);
        return make<PoleTekstowe>(area, Point{150, y}, Size{width, 22}, length);
    };
    m_nazwaSkr = field(200, "Nazwa skrócona", 350, 40);
    m_nazwaPelna = field(170, "Nazwa pełna", 350, 200);
    m_nip = field(140, "NIP", 150, 20);
    m_formaPrawna = field(110, "Forma prawna", 30, 1);
    make<PrzyciskZIkona>(area, Point{300, 10}, Size{100, 25}, "Zapisz", 1)->activate =
        [this](const EventParam &, const EventParam &, PrzyciskZIkona &) {
            if (ZapiszZmiany())
                destroy();
        };
    make<PrzyciskZIkona>(area, Point{410, 10}, Size{100, 25}, "Anuluj", 24)->activate =
        [this](const EventParam &, const EventParam &, PrzyciskZIkona &) { destroy(); };
    WypelnijPola();
    return true;
}

void EdycjaFirmy::WypelnijPola()
{
    m_formaPrawna->ustawDana("F");
    if (!os::fileExists(companyTablePath() + ".dbf"))
        return;
    auto table = Table::open(companyTablePath());
    if (!table || (*table)->goTop().isOk() == false || (*table)->eof())
        return;
    m_nazwaSkr->ustawDana(text::trim((*table)->get("NAZWASKR").asText()));
    m_nazwaPelna->ustawDana(text::trim((*table)->get("NAZWAPELNA").asText()));
    m_nip->ustawDana(text::trim((*table)->get("NIP").asText()));
    m_formaPrawna->ustawDana(text::trim((*table)->get("FORMA_PRAW").asText()));
}

bool EdycjaFirmy::ZapiszZmiany()
{
    const std::string path = companyTablePath();
    Status made = createTable(path, *findTable("FIRMA"));
    auto table = made ? Table::open(path) : Result<std::unique_ptr<Table>>(made);
    if (!table) {
        NIEPOWODZENIE("Nie można zapisać danych firmy: " + table.status().message());
        return false;
    }
    Table &t = **table;
    Status status = t.goTop();
    if (status && t.eof())
        status = t.append();
    else if (status)
        status = t.lockRecord();
    const int year = static_cast<int>(globals().integer("RokKsiegowy"));
    for (auto [field, value] : std::initializer_list<std::pair<const char *, Value>>{
             {"ROK", year},
             {"NAZWASKR", m_nazwaSkr->pobierzDana()},
             {"NAZWAPELNA", m_nazwaPelna->pobierzDana()},
             {"NIP", m_nip->pobierzDana()},
             {"FORMA_PRAW", text::upper(m_formaPrawna->pobierzDana())}}) {
        if (status)
            status = t.set(field, value);
    }
    if (status)
        status = t.unlockRecord();
    if (Status closed = t.close(); status)
        status = closed;
    if (!status) {
        NIEPOWODZENIE("Nie można zapisać danych firmy: " + status.message());
        return false;
    }
    WYBIERZTAFIRME();
    return true;
}

} // namespace zv
