#include "years/NowyRok.h"

#include <cstdlib>

#include "company/EdycjaFirmy.h"
#include "database/Indeksowanie.h"
#include "platform/db/FieldWrites.h"
#include "platform/db/NamedTableWalk.h"
#include "platform/db/SekcjaSieciowa.h"
#include "platform/db/Table.h"
#include "platform/db/TableWalk.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/db/sql/SqlManager.h"
#include "platform/libs/appframe/SqlFailureBox.h"
#include "platform/libs/basics/DaneRoczne.h"
#include "platform/libs/basics/YearInCreation.h"
#include "platform/libs/company/Firma.h"
#include "platform/libs/fixedassets/BilansOtwarcia.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/Files.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Kreator.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PoleZwijane.h"
#include "shell/Okno.h"
#include "years/EdycjaRoku.h"
#include "years/EdycjaStawekRyczaltu.h"
#include "years/OknaRoku.h"

namespace zv {

namespace {

constexpr const char *kDataExt = ".dbf";
constexpr const char *kMemoExt = ".dbt";
constexpr const char *kPrintAssets[] = {"Logo.dat", "StopkaFaktury.txt", "StopkaWZ.txt",
                                        "FakturaStopkaLogo.dat"};
// Tables the new year takes over whole; the first and the last are what a
// year cannot do without.
constexpr const char *kWholeTables[] = {"FIRMA", "EWID", "KONTA", "WSPOLNIK"};

// The SQL manager's transfer of one table, when the table is kept on a
// server: into the table's files, or back to the server. A failure is told.
void sqlTransfer(bool toServer, const std::string &table)
{
    if (!XDLISSQLTABLE(table))
        return;
    const Value *manager = globals().find("oSqlManager");
    auto sql = manager && manager->isObject() ? manager->objectAs<SqlManager>() : nullptr;
    if (sql)
        tellSqlOutcome(toServer ? sql->updateSQL(true, {table}) : sql->updateDBF(true, {table}));
}

// The table's files in the new folder, filled from the server; the
// failure of making them.
Status sqlPrepare(const std::string &newFolder, const std::string &table)
{
    if (!XDLISSQLTABLE(table))
        return Status::ok();
    if (const TableDef *def = XDLTABLE(table))
        if (Status made = XDLCREATELAZY(newFolder + table, *def); !made)
            return made;
    sqlTransfer(false, table);
    return Status::ok();
}

// Opens a table by its path without extension.
Result<int> openByPath(const std::string &path)
{
    return tablePool().open(path);
}

// Copies every field the two current records share by name; the first
// value the target cannot hold is the failure.
Status copyRecord(const Table &from, Table &to)
{
    for (const FieldDef &f : from.fields()) {
        if (to.fieldIndex(f.name) >= 0)
            if (Status s = to.set(f.name, from.get(f.name)); !s)
                return s;
    }
    return Status::ok();
}

std::string twelve(char c)
{
    return std::string(12, c);
}

bool decemberOn(const Table &t, const char *field)
{
    const Value v = t.get(field);
    const std::string mask = v.isText() ? v.asText() : std::string();
    return mask.size() >= 12 && mask[11] == 'T';
}

// Carries the vehicles still in use, with the odometer reading the year
// starts with; the first write that fails stops it.
Status carryVehicles(const std::string &baseFolder, const std::string &newFolder, int baseYear)
{
    if (!os::fileExists(baseFolder + "PRZEJAZEW" + kDataExt))
        return Status::ok();
    TablePool &pool = tablePool();
    const Result<int> opened = openByPath(baseFolder + "PRZEJAZEW");
    if (!opened)
        return opened.status();
    const int baseArea = *opened;
    int newArea = 0;
    Table *base = pool.table(baseArea);
    Status written = walkTable(*base, [&]() -> Status {
        const Value ended = base->get("ZAKONCZ");
        if (ended.isDate() && !ended.asDate().isEmpty())
            return Status::ok();
        const std::string number = text::trim(base->get("NR_EW").isText() ? base->get("NR_EW").asText() : "");
        const long kind = static_cast<long>(liczbaPola(base->get("RODZAJ")).toInteger());
        Decimal reading = liczbaPola(base->get("LICZNIK_S"));
        if (!newArea) {
            if (const TableDef *def = XDLTABLE("PRZEJAZEW"))
                if (Status made = XDLCREATELAZY(newFolder + "PRZEJAZEW", *def); !made)
                    return made;
            newArea = OTWORZZBIOR("PRZEJAZEW");
            if (newArea <= 0)
                return openFailure("PRZEJAZEW");
            // One sync for the vehicles carried, when their close counts them.
            if (Status s = pool.table(newArea)->beginAppendRun(std::chrono::milliseconds{0});
                !s && s.kind() != Status::Kind::Busy)
                return s;
        }
        if (kind == 1 && os::fileExists(baseFolder + "PRZEJAZ" + kDataExt)) {
            // The reading the year ends with is the last trip's in date
            // order (the catalogue's order of the year's table): without
            // that order it would be whichever trip lies last.
            const Result<int> trips = pool.open("PRZEJAZ", baseYear);
            if (!trips)
                return trips.status();
            Table *t = pool.table(*trips);
            Status read = t->setOrder(1);
            if (read)
                read = walkTable(*t, [&] {
                    const Value nr = t->get("NR_EW");
                    if (nr.isText() && text::trim(nr.asText()) == number)
                        reading = liczbaPola(t->get("LICZNIK_K"));
                });
            read = keepFirst(std::move(read), pool.close(*trips));
            if (!read)
                return read;
        } else if (kind != 1) {
            reading = Decimal();
        }
        pool.select(newArea);
        if (!RECAPPEND(true))
            return pool.lastError();
        Table *target = pool.table(newArea);
        if (Status copied = copyRecord(*base, *target); !copied)
            return copied;
        if (Status set = target->set("LICZNIK_S", Value(reading)); !set)
            return set;
        if (Status flushed = target->flush(); !flushed)
            return flushed;
        pool.select(baseArea);
        return Status::ok();
    });
    written = keepFirst(std::move(written), pool.close(baseArea));
    if (newArea > 0)
        written = keepFirst(std::move(written), pool.close(newArea));
    return written;
}

// Every per-year table the year folder still lacks, empty; a new stock-taking
// table gets its opening record 1. The first table that cannot be made
// stops the creation.
Status createMissingTables(const std::string &folder)
{
    for (const TableDef &def : XDLTABLES()) {
        if (def.isTemporaryTable() || def.isSingleTable())
            continue;
        const bool existed = os::fileExists(folder + def.name + kDataExt);
        if (Status made = XDLCREATE(folder + def.name, def); !made)
            return made;
        if (existed || def.name != "INWENT")
            continue;
        if (const Result<int> opened = openByPath(folder + "INWENT"); !opened) {
            return opened.status();
        } else {
            const int area = *opened;
            Status written;
            if (tablePool().table(area)->recordCount() == 0) {
                if (RECAPPEND(true)) {
                    Table *t = tablePool().table(area);
                    written = setFields(*t, {{"MIESIAC", Value(Decimal(1))}, {"PIERWSZA", Value(true)}});
                    if (written)
                        written = t->flush();
                } else {
                    written = tablePool().lastError();
                }
            }
            written = keepFirst(std::move(written), tablePool().close(area));
            if (!written)
                return written;
        }
    }
    return Status::ok();
}

// The base year's year-end stock-taking value (record 13), when it is
// subject to the tax; one that cannot be read is not left behind in silence.
Result<std::optional<Decimal>> yearEndStock(const std::string &baseFolder)
{
    std::optional<Decimal> stock;
    if (!os::fileExists(baseFolder + std::string("INWENT") + kDataExt))
        return stock;
    TablePool &pool = tablePool();
    const Result<int> area = openByPath(baseFolder + "INWENT");
    if (!area)
        return area.status();
    Table *t = pool.table(*area);
    Status read;
    if (t->recordCount() >= 13)
        read = t->goTo(13);
    if (read && t->recordCount() >= 13 && !t->eof()) {
        const Value podlega = t->get("PODLEGA");
        if (podlega.isLogical() && podlega.asLogical())
            stock = liczbaPola(t->get("WARTOSC"));
    }
    read = keepFirst(std::move(read), pool.close(*area));
    if (!read)
        return read;
    return stock;
}

// Lets the area's file lock go and closes it; the first failure of the
// record's write, the unlock and the close.
Status releaseAndClose(int area, Status status)
{
    // The unlock reports a failed write of the table as an error.
    try {
        FILEUNLOCK();
    } catch (const RuntimeError &e) {
        if (status)
            status = Status::ioError(e.what());
    }
    return keepFirst(std::move(status), tablePool().close(area));
}

// The new year's opening stock (record 1): the base year's closing one.
// A table that does not open is the carry's failure, not a stock left out.
Status storeOpeningStock(const Decimal &stock)
{
    tablePool().setLastError(Status::ok());
    const int area = OTWORZZBIOR("INWENT");
    if (area <= 0)
        return tableFailure("INWENT", openFailure("INWENT"));
    FORCEFILELOCK();
    Table *t = tablePool().table(area);
    Status stored = t->goTo(1);
    if (stored && !t->eof()) {
        stored = setFields(*t, {{"WARTOSC", Value(stock)},
                                {"PODLEGA", Value(true)},
                                {"MIESIAC", Value(Decimal(1))},
                                {"PIERWSZA", Value(true)}});
        if (stored)
            stored = t->flush();
    }
    return releaseAndClose(area, std::move(stored));
}

// The company record of the new year: masks for a new year, read from
// December of the base year's record (the copy). Gives the business's start
// and the suspension mask the partners carry.
Status renewCompanyRecord(int year, Date &businessStart, std::string &suspension)
{
    tablePool().setLastError(Status::ok());
    const int area = OTWORZZBIOR("FIRMA");
    if (area <= 0)
        return tableFailure("FIRMA", openFailure("FIRMA"));
    FORCEFILELOCK();
    Table *t = tablePool().table(area);
    Status stored = t->goTop();
    if (stored && !t->eof()) {
        const bool cash = decemberOn(*t, "M_KAS");
        const bool cashBySettlements = decemberOn(*t, "M_KASR");
        const bool suspended = decemberOn(*t, "ZAWIESZONA");
        suspension = twelve(suspended ? 'T' : ' ');
        stored = setFields(*t, {{"ROK", Value(static_cast<long>(year))},
                                {"WVAT12", Value(std::string())},
                                {"M_KAS", Value(twelve(cash ? 'T' : 'N'))},
                                {"M_KASR", Value(twelve(cashBySettlements ? 'T' : 'N'))},
                                {"ZAWIESZONA", Value(suspension)}});
        const Value start = t->get("DATA_R_DZ");
        businessStart = start.isDate() ? start.asDate() : Date();
        const Value pns = t->get("PNS2022");
        if (stored && pns.isLogical() && pns.asLogical())
            stored = setFields(*t, {{"RYCZALT", Value(false)}, {"PNS2022", Value(false)}});
        if (stored)
            stored = t->flush();
    }
    return releaseAndClose(area, std::move(stored));
}

// The working year as the globals hold it, to put back after a failure.
struct WorkingYear {
    Value year, month, folder;
    static WorkingYear of(const Globals &g)
    {
        auto value = [&](const char *name) { return g.exists(name) ? g.get(name) : Value(); };
        return {value("RokKsiegowy"), value("MiesiacKsiegowy"), value("KatalogDanych")};
    }
    void restore(Globals &g) const
    {
        g.set("RokKsiegowy", year);
        g.set("MiesiacKsiegowy", month);
        g.set("KatalogDanych", folder);
    }
};

// A new company's year is whole once its company record is on disk: its
// mark goes then (after everything the creation wrote is synced).
Status companyRecordSaved(const std::string &folder)
{
    return unmarkYearInCreation(folder);
}

// A year is whole when every per-year table of the catalogue is there and
// opens: what a failed write left half-made shows here.
Status checkYearTables(const std::string &folder)
{
    for (const TableDef &def : XDLTABLES()) {
        if (def.isTemporaryTable() || def.isSingleTable())
            continue;
        auto table = Table::open(folder + def.name, OpenOptions{.readOnly = true});
        if (!table)
            return table.status();
    }
    return Status::ok();
}

// A year's creation refused at its start: another workstation is creating
// or deleting a year right now, or the lock cannot be had at all (the
// system's reason told).
std::string yearChangeRefused(const std::string &digits, const Status &why)
{
    if (why.kind() == Status::Kind::Busy)
        return "Inny użytkownik zmienia teraz rok księgowy. Spróbuj ponownie później.";
    return "Nie można utworzyć danych dla roku " + digits + ": " + why.message();
}

} // namespace

namespace {

std::shared_ptr<Opcje> opcje()
{
    return globals().objectAs<Opcje>("Opcje");
}

// A failed save is returned to the caller, which must not go on as if the
// year were stored.
Status zapiszOpcje()
{
    auto o = opcje();
    return o ? o->zapisz() : Status::ok();
}

// The fixed-asset library's opening balance of the year after the working one.
void bilansOtwarcia()
{
    const Status s = BILANSOTWARCIASRODKOWTRWALYCH(false);
    if (s.kind() == Status::Kind::Busy)
        POWIADOMIENIE("Rejestr środków trwałych nowego roku zawiera już środki - bilans otwarcia nie "
                      "został utworzony.");
    else if (!s)
        NIEPOWODZENIE("Nie utworzono bilansu otwarcia środków trwałych: " + s.message());
}

} // namespace

NowyRok::NowyRok()
{
    const Value *year = globals().find("RokKsiegowy");
    Rok = (year && year->isNumber() ? static_cast<long>(year->asNumber().toInteger()) : today().year()) + 1;
}

const ClassInfo &NowyRok::info()
{
    static const ClassInfo k = ClassBuilder<NowyRok>("NowyRok")
                                   .member("Rok", &NowyRok::Rok)
                                   .method("utworz", &NowyRok::utworz)
                                   .method("Kreator", &NowyRok::Kreator)
                                   .build();
    return k;
}

bool NowyRok::utworz()
{
    Globals &g = globals();
    const int year = static_cast<int>(Rok);
    const bool withBase = RokPoprzedni.has_value();
    const int baseYear = withBase ? static_cast<int>(*RokPoprzedni) : 0;
    const std::string root = g.text("KatalogKorzenia");
    const std::string digits = std::to_string(year);
    const std::string folder = root + digits + "/";
    const WorkingYear previous = WorkingYear::of(g);
    // From the mark on, a failed creation removes the year again and leaves
    // the working year as it was.
    auto failed = [&](const std::string &why) {
        // The failure is told below; a table that does not close is recorded.
        reportDroppedFailure(tablePool().closeAll());
        if (Status removed = removeHalfMadeYear(folder); !removed)
            Diagnostyka::instance()->raportujBlad(RuntimeError(removed.message()));
        previous.restore(g);
        if (!why.empty())
            NIEPOWODZENIE("Nie można utworzyć danych dla roku " + digits + ": " + why);
        return false;
    };
    // The year's section is kept in a file of the data root: a first start
    // on an empty server share finds no data root yet, which is made here
    // rather than taken for a year being changed elsewhere.
    if (Status made = os::makeFolders(root); !made) {
        NIEPOWODZENIE("Nie można utworzyć danych dla roku " + digits + ": " + made.message());
        return false;
    }
    // The year's creation lock, held from before its folder is made until
    // the year is whole (a new company's: until its form has saved it) or
    // removed again; every other way out lets it go.
    struct Claim {
        std::string folder;
        bool kept = false;
        ~Claim()
        {
            if (!kept)
                releaseYearCreation(folder);
        }
    } claim{folder};
    {
        // Held to the end of this block: left on every way out.
        Sekcja section(NowyRok::kSekcja);
        if (!section.held()) {
            NIEPOWODZENIE(yearChangeRefused(digits, section.status()));
            return false;
        }
        const std::string baseFolder = withBase ? root + std::to_string(baseYear) + "/" : std::string();
        g.set("RokKsiegowy", year);
        g.set("MiesiacKsiegowy", 1);
        g.set("KatalogDanych", folder);

        // Taken before the folder is made. Held elsewhere, the year is being
        // made there (a new company's form still open): it is not switched to.
        if (Status claimed = claimYearCreation(folder); !claimed) {
            previous.restore(g);
            NIEPOWODZENIE(yearChangeRefused(digits, claimed));
            return false;
        }
        if (os::folderExists(folder)) {
            if (!isHalfMadeYear(folder)) {
                NIEPOWODZENIE("Dane dla roku " + digits + " już istnieją");
                WYBIERZTAFIRME();
                return false;
            }
            // Left half-made by a creator that died: it goes, under its lock,
            // and is made again, finishing what the cut run left.
            noteCutRunBeingFinished();
            if (Status removed = removeHalfMadeYear(folder); !removed) {
                previous.restore(g);
                NIEPOWODZENIE("Nie można utworzyć danych dla roku " + digits + ": " + removed.message());
                return false;
            }
        }
        // From here until the year is whole its folder carries a mark, from
        // the moment the folder has its name; a start after a crash removes
        // a folder that still has it.
        if (Status made = makeMarkedYearFolder(folder); !made) {
            previous.restore(g);
            NIEPOWODZENIE("Nie można utworzyć danych dla roku " + digits + ": " + made.message());
            return false;
        }
        // The year's record is written under the mark: an append of it that
        // a power cut leaves uncounted is finished by the start that removes
        // the half-made year. A year without its record would look made but
        // is not (WYMUSROK said why).
        if (!WYMUSROK(year))
            return failed({});
        // A run-time error (a table that refuses a write says so) ends the
        // creation as any other failed step does.
        try {
            if (withBase) {
                // A year without its company record or its partners would
                // look made but is not: the folder made just now goes again,
                // so that the year can be made once the cause is gone.
                if (!utworzZBazy(baseFolder, folder, year, baseYear))
                    return failed({});
            } else {
                if (Status made = createMissingTables(folder); !made)
                    return failed(made.message());
                // A table the run could not make or complete leaves the year
                // unfinished: it goes again (the run said why).
                if (Indeksowanie run{Value(Decimal(year))}; !run.wszystkoPrzygotowane())
                    return failed({});
            }
        } catch (const RuntimeError &e) {
            return failed(e.what());
        }
        if (Status whole = checkYearTables(folder); !whole)
            return failed(whole.message());
        // A carried-over year has its company record now. A new company's
        // year is whole only once the company form has saved its record:
        // it keeps the mark until then.
        if (withBase) {
            if (Status done = unmarkYearInCreation(folder); !done)
                return failed(done.message());
        }
    }
    // The options carry the new working year; without them the rest of the
    // run (the company form above all) would work on the previous year.
    if (Status saved = zapiszOpcje(); !saved) {
        if (!withBase)
            return failed("nie można zapisać opcji programu: " + saved.message());
        NIEPOWODZENIE("Rok " + digits +
                      " został utworzony, ale nie można zapisać opcji programu: " + saved.message());
        return false;
    }
    if (withBase) {
        oOkno = EdycjaFirmy::otworz("Poprawianie danych firmy", -2);
        return true;
    }
    auto editor = EdycjaFirmy::otworz("Tworzenie nowej firmy", 0);
    // Without its form the new company's year could never be made whole.
    if (!editor)
        return failed("nie otwarto okna danych firmy.");
    // The form is shown once the editor has opened (after its quick
    // start), so no save can come before this. The year's lock stays held
    // until the save makes the year whole.
    editor->bPoZapisie = [folder] { return companyRecordSaved(folder); };
    claim.kept = true;
    oOkno = editor;
    return true;
}

bool NowyRok::utworzZBazy(const std::string &baseFolder, const std::string &newFolder, int year, int baseYear)
{
    Globals &g = globals();
    // The printouts' logo and footers go with the year: one not copied
    // would leave the new year's invoices without them, unseen.
    for (const char *asset : kPrintAssets) {
        if (!os::fileExists(baseFolder + asset))
            continue;
        if (Status copied = os::copyFile(baseFolder + asset, newFolder + asset); !copied) {
            NIEPOWODZENIE("Nie można skopiować danych roku " + std::to_string(baseYear) + " (" + asset +
                          ") do roku " + std::to_string(year) + ": " + copied.message());
            return false;
        }
    }
    for (const char *table : kWholeTables) {
        if (Status made = sqlPrepare(newFolder, table); !made) {
            NIEPOWODZENIE("Nie można utworzyć danych dla roku " + std::to_string(year) + ": " +
                          made.message());
            return false;
        }
        for (const char *ext : {kDataExt, kMemoExt}) {
            const std::string source = baseFolder + table + ext;
            if (!os::fileExists(source))
                continue;
            if (Status copied = os::copyFile(source, newFolder + table + ext); !copied) {
                NIEPOWODZENIE("Nie można skopiować danych roku " + std::to_string(baseYear) + " (" + table +
                              ext + ") do roku " + std::to_string(year) + ": " + copied.message());
                return false;
            }
        }
        sqlTransfer(true, table);
    }
    // A write that fails leaves the year half-made: it stops the creation.
    auto failed = [year](const Status &why) {
        NIEPOWODZENIE("Nie można utworzyć danych dla roku " + std::to_string(year) + ": " + why.message());
        return false;
    };
    if (Status made = sqlPrepare(newFolder, "INWENT"); !made)
        return failed(made);
    if (Status carried = carryVehicles(baseFolder, newFolder, baseYear); !carried)
        return failed(carried);

    const Result<std::optional<Decimal>> stock = yearEndStock(baseFolder);
    if (!stock)
        return failed(stock.status());
    sqlTransfer(true, "INWENT");

    if (year == baseYear + 1) {
        // The fixed-asset library builds the balance of the year after the
        // working one; the working year is the base year for that call only.
        struct Restore {
            Globals &g;
            int year;
            std::string folder;
            ~Restore()
            {
                g.set("RokKsiegowy", year);
                g.set("KatalogDanych", folder);
            }
        } restore{g, year, newFolder};
        g.set("RokKsiegowy", baseYear);
        g.set("KatalogDanych", baseFolder);
        bilansOtwarcia();
    }
    // The payroll library, which would carry its own data here, is not part
    // of the program.
    if (Status made = createMissingTables(newFolder); !made)
        return failed(made);

    if (*stock)
        if (Status s = storeOpeningStock(**stock); !s)
            return failed(s);

    Date businessStart;
    std::string suspension = twelve(' ');
    if (Status s = renewCompanyRecord(year, businessStart, suspension); !s)
        return failed(s);

    if (Status carried = przeniesWspolnikow(baseYear, businessStart, suspension); !carried)
        return failed(carried);
    EdycjaStawekRyczaltu::migracjaKontKsiegowych(baseYear, year);
    // A table the run could not make or complete leaves the year
    // unfinished (the run said why).
    if (Indeksowanie run{Value(Decimal(year))}; !run.wszystkoPrzygotowane())
        return false;

    // The VAT deduction ratio of a payer with exempt sales would come from
    // the base year's mixed sales, which the program does not keep: the
    // ratios copied with the company record stay.
    return true;
}

// ---- The wizard ----

bool NowyRok::Kreator()
{
    return prowadzKreator(m_wizard, m_zamkniety, kPytanie, "Kreator tworzenia nowego roku", "Nowy rok...",
                          [this] { wybierzRok(); });
}

void NowyRok::wybierzRok()
{
    auto wizard = m_wizard.lock();
    if (!wizard)
        return;
    KrokKreatora &krok = wizard->oKrok;
    krok.ustawID("WybierzRok");
    krok.ustawObecny([this] { wybierzRok(); });
    krok.dodajLinie("Wybierz rok, który chcesz utworzyć, a następnie naciśnij przycisk Dalej.");
    auto *lista = make<PoleZwijane>(wizard->drawingArea(), Point{10, 130}, Size{520, 200});
    for (int year = 2010; year <= today().year() + 1; ++year)
        lista->addItem(std::to_string(year));
    lista->create();
    lista->ustawZawartosc(std::to_string(globals().integer("RokKsiegowy") + 1));
    lista->setFocus();
    krok.dodajElement(lista);
    krok.dodajPole(lista);
    krok.utworz();
    krok.ustawDalej([this] { Koniec(); });
}

void NowyRok::Koniec()
{
    auto wizard = m_wizard.lock();
    if (!wizard)
        return;
    RokPoprzedni.reset();
    const Value chosen = wizard->dozor("WybierzRok");
    Rok = chosen.isText() ? std::atol(text::trim(chosen.asText()).c_str()) : 0;
    for (int year : DaneRoczne(globals().text("KatalogKorzenia")).dostepneLata()) {
        if (year < Rok)
            RokPoprzedni = year;
        else if (!RokPoprzedni) {
            RokPoprzedni = year;
            break;
        }
    }
    KrokKreatora &krok = wizard->oKrok;
    krok.ustawID("Koniec");
    krok.ustawObecny([this] { Koniec(); });
    krok.dodajLinie("Kreator zakończył zbieranie danych i jest gotowy do utworzenia nowego roku " +
                    std::to_string(Rok));
    krok.dodajLinie("Nowy rok zostanie utworzony na podstawie roku " +
                    (RokPoprzedni ? std::to_string(*RokPoprzedni) : std::string()));
    krok.utworz();
    krok.ustawDalej([this] {
        // The wizard stays alive until its loop has returned: its button is
        // still handling this press.
        m_zamkniety = m_wizard.lock();
        if (m_zamkniety)
            m_zamkniety->destroy();
        // A creation that fails tells the user why itself.
        utworz();
    });
}

void ZMIANAROKUKSIEGOWEGO(int nYear)
{
    auto save = [] {
        if (Status saved = zapiszOpcje(); !saved)
            NIEPOWODZENIE("Nie można zapisać opcji programu: " + saved.message());
    };
    save();
    if (auto opcje = globals().objectAs<Opcje>("Opcje"))
        if (Status read = opcje->wczytaj(nYear); !read)
            NIEPOWODZENIE("Nie można wczytać opcji programu: " + read.message());
    WYBIERZTAFIRME();
    save();
    if (auto okno = Okno::glowne())
        okno->zaladujPasekNarzedzi();
}

} // namespace zv
