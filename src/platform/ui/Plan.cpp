#include "platform/ui/Plan.h"

#include "platform/db/Xbase.h"
#include "platform/ui/ListPrint.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ProstaPrzegladarka.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/RamkaPrzyciskow.h"
#include "platform/ui/UserRights.h"

namespace zv {
namespace {

const std::string kDeleteQuestion = "Czy na pewno chcesz usunąć zaznaczoną pozycję?";

} // namespace

Plan::Plan() : Window({}, {}) {}

bool Plan::Init(Window *parent, Size size, std::string title, int icon_)
{
    setTitle(title);
    // The network edition's right to open this list window.
    const std::string operation = "Otworzenie okna \"" + nazwaOkna() + "\"";
    if (!holdsRight(operation)) {
        NIEPOWODZENIE("Nie posiadasz wystarczających uprawnień aby skorzystać z opcji:\r" + operation);
        return false;
    }
    owner = parent;
    setSize(size);
    drawingArea()->setSize(size);
    setTitle(std::move(title));
    icon = icon_;
    Ramka = make<RamkaPrzyciskow>(drawingArea());
    return true;
}

ProstaPrzegladarka *Plan::utworzPrzegladarke(std::string table, Point pos, Size size)
{
    if (size.width == 0 && size.height == 0)
        size = {drawingAreaCurrentSize().width - 2 * pos.x, drawingAreaCurrentSize().height - pos.y - 5};
    cTabela = table;
    Przegladarka = make<ProstaPrzegladarka>(drawingArea(), pos, size, std::move(table));
    WorkSpace = Przegladarka->area();
    if (WorkSpace == 0)
        NIEPOWODZENIE("Nie można otworzyć zbioru " + cTabela + ".\r\n" + tablePool().lastError().message());
    return Przegladarka;
}

void Plan::wyborWierszaJak(PrzyciskZIkona *button)
{
    if (!button)
        return;
    m_rowChoiceButtons.push_back(button);
    if (!Przegladarka || m_rowChoiceButtons.size() > 1)
        return;
    Przegladarka->itemSelected = [button] {
        if (!button->activate)
            return;
        // A copy: the action may replace itself.
        PrzyciskZIkona::Action action = button->activate;
        action({}, {}, *button);
    };
}

bool Plan::isEmpty() const
{
    return !Przegladarka || Przegladarka->rowCount() == 0 || Przegladarka->nPos() == 0;
}

void Plan::nowy(const std::string &title)
{
    if (WorkSpace == 0 || !oOknoEdycji)
        return;
    tablePool().select(WorkSpace);
    oOknoEdycji(title, WorkSpace, 0, Przegladarka);
}

void Plan::edytuj(const std::string &title)
{
    if (isEmpty() || !oOknoEdycji)
        return;
    tablePool().select(WorkSpace);
    long record = static_cast<long>(Przegladarka->recnoOf(Przegladarka->nPos()));
    oOknoEdycji(title, WorkSpace, record, Przegladarka);
}

void Plan::drukuj()
{
    if (!Przegladarka)
        return;
    Result<std::string> printed = printList(*Przegladarka, title());
    if (!printed)
        NIEPOWODZENIE("Nie udało się wydrukować listy.\r\n" + printed.status().message());
}

void Plan::usun(const std::string &question)
{
    if (isEmpty())
        return;
    tablePool().select(WorkSpace);
    Table *table = tablePool().table(WorkSpace);
    uint32_t record = Przegladarka->recnoOf(Przegladarka->nPos());
    if (!table || !table->goTo(record).isOk())
        return;
    if (!PYTANIEDOMYSLNIENIE(question.empty() ? kDeleteQuestion : question))
        return;
    deleteCurrentRecord("Nie można usunąć pozycji: rekord jest zablokowany przez innego użytkownika.");
    Przegladarka->refreshAll();
}

bool Plan::deleteCurrentRecord(const std::string &lockedText)
{
    // Deleting takes the record's lock; a refused one is reported, not skipped.
    if (!RECLOCK()) {
        NIEPOWODZENIE(lockedText);
        return false;
    }
    USUNREKORD();
    RECUNLOCK();
    // The record is gone from the list once this returns: so it is on the
    // disk, as a saved edit is.
    if (Status synced = tablePool().syncWritten(); !synced)
        NIEPOWODZENIE("Nie udało się zapisać usunięcia na dysku.\r\n" + synced.message());
    return true;
}

} // namespace zv
