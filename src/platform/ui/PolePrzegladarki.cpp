#include "platform/ui/PolePrzegladarki.h"

#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/TableWalk.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OknoModalne.h"
#include "platform/ui/ProstaPrzegladarka.h"
#include "platform/ui/PrzyciskZIkona.h"

namespace zv {
namespace {

// The current record's values of `fields`, texts trimmed.
std::vector<Value> rowValues(Table &table, const std::vector<std::string> &fields)
{
    std::vector<Value> values;
    for (const std::string &field : fields) {
        Value v = table.get(field);
        values.push_back(v.isText() ? Value(text::trim(v.asText())) : v);
    }
    return values;
}

} // namespace

PolePrzegladarki::PolePrzegladarki(Widget *parent, Point pos, Size size, std::string plik_,
                                   std::vector<std::string> pola_, std::vector<std::string> opis_,
                                   std::vector<int> dlugosc_, std::vector<Value> start)
    : PoleTekstowe(parent, pos, size, dlugosc_.empty() ? 0 : dlugosc_.front()), plik(std::move(plik_)),
      pola(std::move(pola_)), opis(std::move(opis_)), dlugosc(std::move(dlugosc_)), Rekord(start),
      m_start(std::move(start))
{
    m_start.resize(pola.size());
    Rekord.resize(pola.size());
    m_przycisk =
        make<PrzyciskZIkona>(parent, Point{pos.x + size.width + 2, pos.y}, Size{22, size.height}, "...", 0);
    m_przycisk->helpLink = "Wybierz z listy";
    m_przycisk->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) { wybierz(); };
}

std::string PolePrzegladarki::PobierzDana() const
{
    return text::trim(pobierzDana());
}

bool PolePrzegladarki::UstawDana(const std::string &value)
{
    ustawDana(value);
    Rekord = m_start;
    m_wybrany = false;
    const std::string wanted = text::trim(value);
    if (wanted.empty() || pola.empty())
        return false;
    TablePool &pool = tablePool();
    const int previous = pool.current();
    if (OTWORZZBIOR(plik) < 0) {
        pool.select(previous);
        return false;
    }
    Status walked = Status::ok();
    if (Table *table = pool.table()) {
        walked = walkTable(*table, [&] {
            Value shown = table->get(pola.front());
            if (!shown.isText() || text::trim(shown.asText()) != wanted)
                return true;
            Rekord = rowValues(*table, pola);
            m_wybrany = true;
            return false;
        });
    }
    ZAMKNIJZBIOR();
    pool.select(previous);
    if (!walked)
        NIEPOWODZENIE("Nie można odczytać tabeli " + plik + ": " + walked.message());
    return m_wybrany;
}

bool PolePrzegladarki::userInput(const EventParam &value)
{
    if (!value.isText())
        return false;
    const std::string before = pobierzDana();
    UstawDana(value.toText());
    if (pobierzDana() != before && bZmiana) {
        auto callback = bZmiana;
        callback();
    }
    return true;
}

void PolePrzegladarki::wybierz()
{
    zamknijListe(false);
    const std::string title = !opis.empty() && !opis.front().empty() ? opis.front() : plik;
    m_lista = gui().open<OknoModalne>(Size{400, 380}, title);
    if (!m_lista)
        return;
    Window &picker = *m_lista;
    picker.create();
    const int previous = tablePool().current();
    auto *browser = make<ProstaPrzegladarka>(picker.drawingArea(), Point{10, 45}, Size{380, 325}, plik);
    m_obszar = browser->area();
    auto *ok = make<PrzyciskZIkona>(picker.drawingArea(), Point{90, 10}, Size{100, 25}, "OK", 9);
    ok->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) { zamknijListe(true); };
    auto *cancel = make<PrzyciskZIkona>(picker.drawingArea(), Point{200, 10}, Size{100, 25}, "Anuluj", 24);
    cancel->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        zamknijListe(false);
    };
    browser->itemSelected = [this] { zamknijListe(true); };
    picker.close = [this] { zamknijListe(false); };
    for (std::size_t i = 0; i < pola.size() && i < opis.size(); ++i) {
        if (!opis[i].empty())
            browser->addColumn(BLOKPOLA(pola[i]), i < dlugosc.size() && dlugosc[i] > 0 ? dlugosc[i] : 20,
                               opis[i]);
    }
    browser->refreshAll();
    tablePool().select(previous);
    picker.show();
    browser->setFocus();
}

void PolePrzegladarki::zamknijListe(bool accept)
{
    if (!m_lista)
        return;
    // The closed list stays alive until the next one: its button may be the
    // caller still.
    m_zamknietaLista = std::move(m_lista);
    m_lista.reset();
    if (accept) {
        Table *table = tablePool().table(m_obszar);
        if (table && !table->eof() && table->recno() > 0) {
            Rekord = rowValues(*table, pola);
            m_wybrany = true;
            const std::string before = pobierzDana();
            ustawDana(Rekord.front().isText() ? Rekord.front().asText() : Rekord.front().describe());
            if (pobierzDana() != before && bZmiana) {
                auto callback = bZmiana;
                callback();
            }
        }
    }
    m_zamknietaLista->destroy();
    m_obszar = 0;
    setFocus();
}

} // namespace zv
