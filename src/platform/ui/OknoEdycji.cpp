#include "platform/ui/OknoEdycji.h"

#include "platform/db/QueryWalk.h"
#include "platform/db/SekcjaSieciowa.h"
#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/Browser.h"
#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/Gui.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleOpisu.h"
#include "platform/ui/PrzyciskZIkona.h"

#include <algorithm>
#include <optional>

namespace zv {
namespace {

constexpr Size kButtonSize{100, 25};
constexpr int kButtonY = 10;

const std::string kDiscardQuestion =
    "Wprowadzone zmiany nie zostały zapisane. Czy na pewno chcesz zamknąć okno?";
const std::string kDuplicateText = "Rekord o podanym kluczu już istnieje.";
// A save that failed for a cause the editor did not name (its record is
// gone from the work area).
const std::string kSaveFailedText = "Nie udało się zapisać zmian.\r\nWprowadzone dane pozostały w oknie.";
// A save that failed for a known cause: the cause follows it.
const std::string kSaveFailedBecause =
    "Nie udało się zapisać zmian.\r\nWprowadzone dane pozostały w oknie.\r\n";
const std::string kRecordLockedText = "Rekord jest zablokowany przez innego użytkownika.";
const std::string kAppendFailedText = "Nie udało się dodać nowego rekordu.";
// The unique key could not be looked up: the reason follows.
const std::string kKeyNotCheckedText =
    "Nie udało się zapisać zmian: nie można sprawdzić, czy rekord o podanym kluczu już istnieje.\r\n"
    "Wprowadzone dane pozostały w oknie.\r\n";
// A step after a save that worked failed: the reason follows.
const std::string kSavedButText = "Zmiany zostały zapisane, lecz potem wystąpił błąd:\r\n";
// Another workstation saves into the table for a moment only.
constexpr std::chrono::milliseconds kTableBusyWait{3000};
const std::string kTableBusyText =
    "Inny użytkownik zapisuje teraz dane w tej tabeli. Spróbuj ponownie za chwilę.";

// The current record as stored: its deleted flag, then every field's bytes
// (memo fields by their block numbers, so that a text written again differs).
std::string storedRecord(const Table &record)
{
    std::string bytes(1, record.isDeleted() ? '*' : ' ');
    for (int i = 0; i < record.fieldCount(); ++i)
        bytes += record.raw(i);
    return bytes;
}

// The first date field holding text typed that is no date ("31.02.2025").
PoleDaty *fieldWithUntakenDate(const std::vector<Field *> &fields)
{
    for (Field *field : fields) {
        auto *date = dynamic_cast<PoleDaty *>(field);
        if (date && !date->untakenText().empty())
            return date;
    }
    return nullptr;
}

} // namespace

WindowSize &WindowSize::operator=(Size size)
{
    m_window.setSize(size);
    m_window.drawingArea()->setSize(size);
    return *this;
}

OknoEdycji::OknoEdycji(std::string title, int workArea, long record, Browser *browser)
    : Window({}, std::move(title)), Rekord(record), m_givenArea(workArea), m_browser(browser)
{}

OknoEdycji::~OknoEdycji() = default;

bool OknoEdycji::selectWorkSpace()
{
    return WorkSpace > 0 && tablePool().select(WorkSpace);
}

bool OknoEdycji::init()
{
    // The base's buttons exist before the form, which may move or drop them.
    Przycisk.assign(1, nullptr);
    auto *accept = make<PrzyciskZIkona>(drawingArea(), Point{10, kButtonY}, kButtonSize, "OK", 9);
    accept->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) { zatwierdz(); };
    // Every editor accepts on F2, from any field.
    accept->skrotKlawiszowy(keys::kF2);
    auto *cancel = make<PrzyciskZIkona>(drawingArea(), Point{120, kButtonY}, kButtonSize, "Anuluj", 10);
    cancel->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) { anuluj(); };
    Przycisk.push_back(accept);
    Przycisk.push_back(cancel);

    TworzPola();

    if (m_givenArea > 0) {
        WorkSpace = m_givenArea;
    } else if (!WewnetrznyZbior.empty()) {
        int area = OTWORZZBIOR(WewnetrznyZbior);
        if (area <= 0) {
            NIEPOWODZENIE("Nie można otworzyć zbioru " + WewnetrznyZbior + ".\r\n" +
                          tablePool().lastError().message());
            return false;
        }
        WorkSpace = m_ownArea = area;
    } else {
        WorkSpace = tablePool().current();
    }

    if (selectWorkSpace()) {
        Table *table = tablePool().table(WorkSpace);
        if (Rekord < 0)
            Rekord = table->eof() ? 0 : static_cast<long>(table->recno());
        // A record past the end (an empty list's phantom row) is a new one.
        if (Rekord > static_cast<long>(table->recordCount()))
            Rekord = 0;
        if (Rekord > 0 && !table->goTo(static_cast<uint32_t>(Rekord)).isOk()) {
            NIEPOWODZENIE("Nie można odczytać rekordu " + std::to_string(Rekord) + ".");
            return false;
        }
    } else if (Rekord < 0) {
        Rekord = 0;
    }

    if (Poruszanie && Rekord != 0 && WorkSpace > 0) {
        const std::pair<const char *, Move> moves[] = {
            {"|<", Move::First}, {"<", Move::Previous}, {">", Move::Next}, {">|", Move::Last}};
        int x = currentSize().width - 4 * 35;
        for (auto [caption, move] : moves) {
            auto *b = make<PrzyciskZIkona>(drawingArea(), Point{x, kButtonY}, Size{30, 25}, caption);
            b->activate = [this, move = move](const EventParam &, const EventParam &, PrzyciskZIkona &) {
                przejdz(move);
            };
            m_navigation.push_back(b);
            x += 35;
        }
    }

    WypelnijPola();
    zapamietajRekord();
    show();
    if (Field *first = fieldByNumber(PierwszePole); first && first->isUsable())
        first->setFocus();
    return true;
}

Field *OknoEdycji::fieldByNumber(int n)
{
    return n >= 1 && n < static_cast<int>(Pole.size()) ? Pole[n] : nullptr;
}

void OknoEdycji::NieprawidlowePole(const std::string &message, int field)
{
    NIEPOWODZENIE(message);
    focusField(fieldByNumber(field));
}

void OknoEdycji::focusField(Field *f)
{
    if (!f)
        return;
    // Bring forward every tab the field sits on, outermost first.
    std::vector<std::pair<GrupaZakladek *, int>> tabs;
    for (Widget *w = f; w && w->parent(); w = w->parent()) {
        if (auto *group = dynamic_cast<GrupaZakladek *>(w->parent())) {
            for (std::size_t i = 0; i < group->Zakladka.size(); ++i) {
                if (group->Zakladka[i] == w)
                    tabs.emplace_back(group, static_cast<int>(i) + 1);
            }
        }
    }
    for (auto it = tabs.rbegin(); it != tabs.rend(); ++it)
        it->first->setActive(it->second);
    f->setFocus();
}

void OknoEdycji::organizujPrzyciski()
{
    int x = 10;
    for (PrzyciskZIkona *b : Przycisk) {
        if (!b || b->isDestroyed())
            continue;
        b->setPos({x, kButtonY});
        x += b->currentSize().width + 10;
    }
}

void OknoEdycji::wylaczPrzyciskiPoruszania()
{
    for (PrzyciskZIkona *b : m_navigation)
        b->disable();
}

Result<bool> OknoEdycji::duplicateExists(const std::string &condition)
{
    Table *table = tablePool().table(WorkSpace);
    std::string name = !WewnetrznyZbior.empty() ? WewnetrznyZbior : table ? table->alias() : std::string();
    bool duplicate = false;
    const Status read = walkQuery("FROM " + name + " WHERE " + condition, {}, [&] {
        duplicate = Rekord == 0 || XQLRECNO() != static_cast<uint32_t>(Rekord);
        return !duplicate;
    });
    selectWorkSpace();
    if (!read)
        return read;
    return duplicate;
}

bool OknoEdycji::typedDatesAreDates()
{
    PoleDaty *date = fieldWithUntakenDate(Pole);
    if (!date)
        return true;
    NIEPOWODZENIE(date->untakenTextMessage());
    focusField(date);
    return false;
}

void OknoEdycji::zatwierdz()
{
    // What the user typed is never saved as something else: a date that is
    // no date is refused here, before the form's own checks.
    if (m_finished || !typedDatesAreDates() || !PolaWypelnione())
        return;
    selectWorkSpace();
    Table *table = WorkSpace > 0 ? tablePool().table(WorkSpace) : nullptr;
    // A unique key is checked and the record written as one step between
    // workstations: the table's section is held from the check to the save,
    // and left before any message.
    std::optional<Sekcja> keySection;
    const auto fail = [&keySection](const std::string &text) {
        keySection.reset();
        NIEPOWODZENIE(text);
    };
    if (!KluczPowtarzalny) {
        std::string condition = IstniejeKluczSQL();
        if (!condition.empty()) {
            if (table) {
                keySection.emplace(sekcjaTabeli(table->path()), kTableBusyWait);
                if (!keySection->held())
                    return fail(kTableBusyText);
            }
            // A key that could not be looked up is not taken for a new one.
            const Result<bool> duplicate = duplicateExists(condition);
            if (!duplicate)
                return fail(kKeyNotCheckedText + duplicate.status().message());
            if (*duplicate)
                return fail(tekstDuplikatu());
        }
    }
    // A new record reaches the table whole: the table is held while the
    // record is appended in memory and filled, and the save writes it, its
    // fields and all, before its count. A crash before that leaves no record.
    bool tableHeld = false;
    uint32_t appended = 0;
    if (Rekord == 0 && table) {
        if (table->writeFailed())
            if (Status s = reopenTable(); !s)
                return fail(kAppendFailedText + "\r\n" + s.message());
        table = tablePool().table(WorkSpace);
        if (!table->canWrite()) {
            if (Status s = table->lockFile(kTableBusyWait); !s)
                return fail(s.kind() == Status::Kind::Busy ? kTableBusyText
                                                           : kAppendFailedText + "\r\n" + s.message());
            tableHeld = true;
        }
        if (Status s = table->append(); !s) {
            if (tableHeld)
                s = keepFirst(std::move(s), table->unlockFile());
            return fail(kAppendFailedText + "\r\n" + s.message());
        }
        appended = table->recno();
    }

    bool saved = false;
    std::string why;
    try {
        saved = ZapiszZmiany();
    } catch (const RuntimeError &e) {
        why = e.what();
    }
    selectWorkSpace();
    table = WorkSpace > 0 ? tablePool().table(WorkSpace) : nullptr;
    if (!saved) {
        // Keeps invariant (2): the record on disk stays as it was (a new
        // one is not there), the input stays.
        Status cleanup;
        if (table)
            cleanup = forgetFailedSave(*table, appended);
        if (tableHeld && (table = tablePool().table(WorkSpace)) != nullptr)
            cleanup = keepFirst(std::move(cleanup), table->unlockFile());
        const std::string also = cleanup ? std::string() : "\r\n" + cleanup.message();
        return fail((why.empty() ? kSaveFailedText : kSaveFailedBecause + why) + also);
    }
    if (tableHeld && table) {
        if (Status s = table->unlockFile(); !s) {
            s = keepFirst(std::move(s), forgetFailedSave(*table, appended));
            return fail(kSaveFailedBecause + s.message());
        }
    }
    // The commit point: what the save wrote, in every table it touched,
    // is on the disk before the window closes as saved.
    if (Status s = tablePool().syncWritten(); !s) {
        if (table)
            s = keepFirst(std::move(s), forgetFailedSave(*table, appended));
        return fail(kSaveFailedBecause + s.message());
    }
    if (appended && table) {
        Rekord = static_cast<long>(appended);
        Status after = table->unlockRecord(appended);
        if (after)
            after = table->goTo(appended);
        // The record is saved: what failed after it is told as it is.
        if (!after)
            NIEPOWODZENIE(kSavedButText + after.message());
    }
    keySection.reset();
    if (m_browser)
        m_browser->refreshAll();
    finish();
}

Status OknoEdycji::forgetFailedSave(Table &table, uint32_t appended)
{
    selectWorkSpace();
    // A table whose write failed takes no more writes until it is opened
    // again: what it held goes with it, and the next save can work once
    // the cause is gone.
    if (table.writeFailed())
        return reopenTable();
    // What the save wrote into the record and could not store is dropped.
    Status cleanup = table.discardChanges();
    if (appended && appended <= table.header().recordCount && table.goTo(appended).isOk() &&
        table.recno() == appended) {
        // The new record reached the disk before a later step failed.
        USUNREKORD();
    }
    for (uint32_t record : {appended, Rekord > 0 ? static_cast<uint32_t>(Rekord) : 0u}) {
        if (record && !table.canWrite() && table.isLocked(record))
            cleanup = keepFirst(std::move(cleanup), table.unlockRecord(record));
    }
    if (table.writeFailed())
        cleanup = keepFirst(std::move(cleanup), reopenTable());
    return cleanup;
}

void OknoEdycji::zapamietajRekord()
{
    m_readRecord.clear();
    Table *table = WorkSpace > 0 && Rekord > 0 ? tablePool().table(WorkSpace) : nullptr;
    if (!table)
        return;
    const auto record = static_cast<uint32_t>(Rekord);
    if ((table->eof() || table->recno() != record) && !table->goTo(record).isOk())
        return;
    if (!table->eof() && table->recno() == record)
        m_readRecord = storedRecord(*table);
}

void OknoEdycji::syncWhatWasSaved()
{
    if (Status synced = tablePool().syncWritten(); !synced)
        throw RuntimeError(synced.message());
}

void OknoEdycji::zablokujRekord(Table &record) const
{
    if (Status s = record.lockRecord(); !s)
        throw RuntimeError(s.kind() == Status::Kind::Busy ? kRecordLockedText : s.message());
}

bool OknoEdycji::zapiszRekord(const std::function<Status(Table &)> &pola)
{
    Table *record = selectWorkSpace() ? tablePool().table(WorkSpace) : nullptr;
    if (!record || record->eof())
        return false; // the base tells the user nothing was saved
    if (Rekord > 0 && record->recno() != static_cast<uint32_t>(Rekord) &&
        !record->goTo(static_cast<uint32_t>(Rekord)).isOk())
        return false;
    zablokujRekord(*record);
    try {
        sprawdzOdczytanyRekord(*record);
        if (Status written = pola(*record); !written)
            throw RuntimeError(written.message());
    } catch (...) {
        // Nothing of the refused or failed save reaches the disk; the error
        // goes on up to be told, and a clean-up that fails is recorded.
        Status cleanup = record->discardChanges();
        reportDroppedFailure(keepFirst(std::move(cleanup), record->unlockRecord()));
        selectWorkSpace();
        throw;
    }
    zapamietajRekord();
    RECUNLOCK();
    return true;
}

void OknoEdycji::sprawdzOdczytanyRekord(const Table &record) const
{
    if (Rekord <= 0 || m_readRecord == storedRecord(record))
        return;
    odmowZapisu(record);
}

void OknoEdycji::sprawdzOdczytanyRekord(const Table &record, const std::vector<std::string> &pola) const
{
    if (Rekord <= 0)
        return;
    const std::string now = storedRecord(record);
    if (m_readRecord == now)
        return;
    // A record read otherwise (of another shape) or deleted since is refused whole.
    if (m_readRecord.size() != now.size() || m_readRecord[0] != now[0])
        odmowZapisu(record);
    // The stored bytes of field `n`, as storedRecord lays them out.
    const auto bytesOf = [&record](const std::string &stored, int n) {
        std::size_t offset = 1;
        for (int i = 0; i < n; ++i)
            offset += record.raw(i).size();
        return std::string_view(stored).substr(offset, record.raw(n).size());
    };
    for (const std::string &name : pola) {
        const int n = record.fieldIndex(name);
        if (n >= 0 && bytesOf(m_readRecord, n) != bytesOf(now, n))
            odmowZapisu(record);
    }
}

void OknoEdycji::odmowZapisu(const Table &record) const
{
    const OpisRekordu opis = opisRekordu();
    if (record.isDeleted())
        throw RuntimeError("Inny użytkownik " + opis.usuniety +
                           " po otwarciu okna. Zmiany nie zostały zapisane.");
    throw RuntimeError(
        "Inny użytkownik " + opis.zmieniony +
        " po otwarciu okna. Zmiany nie zostały zapisane, aby nie zastąpić jego danych: zamknij "
        "okno i otwórz " +
        opis.otworz + " ponownie.");
}

OknoEdycji::OpisRekordu OknoEdycji::opisRekordu() const
{
    return {"zmienił ten rekord", "usunął ten rekord", "go"};
}

std::string OknoEdycji::tekstDuplikatu() const
{
    return kDuplicateText;
}

Status OknoEdycji::reopenTable()
{
    const uint32_t record = Rekord > 0 ? static_cast<uint32_t>(Rekord) : 0;
    if (Status s = tablePool().reopen(WorkSpace); !s)
        return s;
    Table *table = tablePool().table(WorkSpace);
    return table && record ? table->goTo(record) : Status::ok();
}

bool porzucicZmiany()
{
    return PYTANIEDOMYSLNIENIE(kDiscardQuestion);
}

void OknoEdycji::anuluj()
{
    if (m_finished)
        return;
    selectWorkSpace();
    if ((SaZmiany() || fieldWithUntakenDate(Pole)) && !porzucicZmiany())
        return;
    finish();
}

void OknoEdycji::przejdz(Move move)
{
    Table *table = WorkSpace > 0 ? tablePool().table(WorkSpace) : nullptr;
    if (!table || Rekord == 0)
        return;
    selectWorkSpace();
    if (SaZmiany() && !porzucicZmiany())
        return;
    Status moved;
    switch (move) {
    case Move::First: moved = table->goTop(); break;
    case Move::Last: moved = table->goBottom(); break;
    case Move::Next:
        moved = table->skip(1);
        if (moved.isOk() && table->eof())
            moved = table->goBottom();
        break;
    case Move::Previous:
        moved = table->skip(-1);
        if (moved.isOk() && table->bof())
            moved = table->goTop();
        break;
    }
    if (!moved.isOk() || table->eof())
        return;
    Rekord = static_cast<long>(table->recno());
    WypelnijPola();
    zapamietajRekord();
    if (m_browser)
        m_browser->refreshAll();
}

void OknoEdycji::closeRequested()
{
    anuluj();
}

void OknoEdycji::finish()
{
    if (m_finished)
        return;
    destroy();
}

void OknoEdycji::onWindowDestroyed()
{
    // Keeps invariant (3): once, whichever way the editor ends.
    if (!m_finished) {
        m_finished = true;
        if (bNaKoniec) {
            auto hook = bNaKoniec;
            hook();
        }
    }
    // Keeps invariant (4).
    if (m_ownArea > 0) {
        const Status closed = tablePool().close(m_ownArea);
        m_ownArea = 0;
        if (!closed)
            NIEPOWODZENIE("Nie udało się zamknąć zbioru " + WewnetrznyZbior + ".\r\n" + closed.message());
    }
}

namespace {

// A field Enter leaves for the next one: any input of the form but a
// multi-line description (Enter makes its new lines) and a list's cell
// editor (Enter ends the cell).
bool leftByEnter(const Widget &widget)
{
    if (!dynamic_cast<const Field *>(&widget) || dynamic_cast<const PoleOpisu *>(&widget))
        return false;
    for (const Widget *w = widget.parent(); w; w = w->parent()) {
        if (dynamic_cast<const Browser *>(w))
            return false;
    }
    return true;
}

// The inputs of the form that take the focus, in the order of the form (the
// order Tab goes through them): usable fields, not a list's cell editors.
void collectInputs(Widget &widget, std::vector<Widget *> &inputs)
{
    if (!widget.isUsable() || dynamic_cast<Browser *>(&widget))
        return;
    if (dynamic_cast<Field *>(&widget))
        inputs.push_back(&widget);
    for (const auto &child : widget.children())
        collectInputs(*child, inputs);
}

} // namespace

bool OknoEdycji::enterInField()
{
    Widget *focused = gui().focus();
    if (!focused || focused->window() != this || !leftByEnter(*focused))
        return false;
    std::vector<Widget *> inputs;
    collectInputs(*drawingArea(), inputs);
    const auto at = std::find(inputs.begin(), inputs.end(), focused);
    if (at != inputs.end() && std::next(at) != inputs.end()) {
        (*std::next(at))->setFocus();
        return true;
    }
    // The last field: Enter accepts, as the accepting button would.
    if (Przycisk.size() > 1 && Przycisk[1] && Przycisk[1]->isUsable()) {
        gui().post(ev::kActivate, {}, {}, Przycisk[1]->id());
        return true;
    }
    return false;
}

bool OknoEdycji::handleEvent(int code, const EventParam &mp1, const EventParam &mp2)
{
    if (code == ev::kKeyboard && static_cast<int>(mp1.toNumber()) == keys::kEnter && !isDestroyed() &&
        enterInField())
        return true;
    if (code == ev::kSetFocus && !isDestroyed()) {
        Window::handleEvent(code, mp1, mp2);
        setInputFocus();
        return true;
    }
    return Window::handleEvent(code, mp1, mp2);
}

} // namespace zv
