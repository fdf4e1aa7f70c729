#include "company/ZmianaFormyOpodatkowania.h"

#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/TableWalk.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/Messages.h"

namespace zv {
namespace {

constexpr const char *kDocuments[] = {"DZIENNIK", "WPISY"};
constexpr const char *kAccounts[] = {"KONTA", "KONTAK2"};

// Whether the table opens and holds a record; a table that does not open
// holds nothing.
bool holdsRecords(const char *name)
{
    if (OTWORZZBIOR(name) <= 0)
        return false;
    Table *t = tablePool().table();
    const bool any = t && t->goTop().isOk() && !t->eof();
    ZAMKNIJZBIOR();
    return any;
}

// Sets KSIEGA to 0 in every record of the table, under a file lock. A
// table that cannot be opened or locked is an error: the caller must not
// store the new flag over codes that were not reset.
Status resetCodes(const char *name)
{
    const int area = OTWORZZBIOR(name);
    if (area <= 0)
        return Status::ioError("Nie można otworzyć zbioru " + std::string(name) + ": " +
                               tablePool().lastError().message());
    Table *t = tablePool().table(area);
    Status status;
    try {
        FORCEFILELOCK();
        status = walkTable(*t, [&] { return t->set("KSIEGA", Value(0)); });
        if (status)
            status = t->flush();
        FILEUNLOCK();
    } catch (const RuntimeError &e) {
        status = Status::busy("Zbiór " + std::string(name) + " jest zablokowany: " + e.what());
    }
    tablePool().select(area);
    ZAMKNIJZBIOR();
    return status;
}

} // namespace

std::string ZmianaFormyOpodatkowania::pytanie(bool lRyczalt, bool documents, bool accounts)
{
    std::string loss;
    if (documents && accounts)
        loss =
            "oznacza utratę informacji dotyczącej tej ewidencji w danym roku oraz niektórych ustawień kont "
            "księgowych";
    else if (documents)
        loss = "oznacza utratę informacji dotyczącej tej ewidencji w danym roku";
    else if (accounts)
        loss = "oznacza utratę niektórych ustawień kont księgowych";
    return std::string("Zmiana formy opodatkowania z ") +
           (lRyczalt ? "Podatkowej Księgi Przychodów i Rozchodów na Ewidencję Przychodów"
                     : "Ewidencji Przychodów na Podatkową Księgę Przychodów i Rozchodów") +
           " podczas trwania roku księgowego " + loss + ". Czy na pewno chcesz to zrobić?";
}

ZmianaFormyOpodatkowania::ZmianaFormyOpodatkowania(bool lRyczalt)
{
    const int company = tablePool().current();
    bool documents = false;
    for (const char *name : kDocuments)
        documents = holdsRecords(name) || documents;
    bool accounts = false;
    for (const char *name : kAccounts)
        accounts = holdsRecords(name) || accounts;
    tablePool().select(company);

    if (!PYTANIEDOMYSLNIENIE(pytanie(lRyczalt, documents, accounts)))
        return;

    Status status;
    std::vector<const char *> tables;
    if (documents)
        tables.insert(tables.end(), std::begin(kDocuments), std::end(kDocuments));
    if (accounts)
        tables.insert(tables.end(), std::begin(kAccounts), std::end(kAccounts));
    for (const char *name : tables) {
        status = resetCodes(name);
        if (!status)
            break;
    }
    tablePool().select(company);
    if (!status) {
        NIEPOWODZENIE("Nie udało się zmienić formy opodatkowania: " + status.message() +
                      "\r\nForma opodatkowania firmy pozostała bez zmian.");
        return;
    }
    if (Table *t = tablePool().table(company); t && t->set("RYCZALT", Value(lRyczalt)).isOk())
        m_written = true;
}

const ClassInfo &ZmianaFormyOpodatkowania::info()
{
    static const ClassInfo k("ZmianaFormyOpodatkowania");
    return k;
}

} // namespace zv
