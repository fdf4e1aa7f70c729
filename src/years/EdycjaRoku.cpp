#include "years/EdycjaRoku.h"

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/libs/basics/YearInCreation.h"
#include "platform/libs/ledgers/PoleSkaliPodatkowej.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleLiczby.h"
#include "years/EdycjaStawekRyczaltu.h"
#include "years/OknaRoku.h"

namespace zv {

namespace {

constexpr const char *kPrawo2019 =
    "Zgodnie z Ustawą z dnia 30 sierpnia 2019 r. o zmianie ustawy o podatku dochodowym od osób fizycznych "
    "oraz "
    "ustawy o zmianie ustawy o podatku dochodowym od osób fizycznych oraz niektórych innych ustaw "
    "wprowadziła "
    "zmiany w zakresie stawki podatku dla podatników rozliczających się wg skali podatkowej";
constexpr const char *kPrawo2022 =
    "Zgodnie z Ustawą z dnia 9 czerwca 2022 r. o zmianie ustawy o podatku dochodowym od osób fizycznych oraz "
    "niektórych innych ustaw wprowadziła zmiany w zakresie stawki podatku dla podatników rozliczających się "
    "wg "
    "skali podatkowej";
const std::vector<std::string> kUwagi2019 = {
    "Zgodnie z Ustawą z dnia 30 sierpnia 2019 r. - od października 2019 automatycznie w programie",
    "zostanie uwzględniona stawka 17% dla płac oraz 17,75% podczas obliczania zaliczek na podatek PIT-5.",
    "Stawka 17,75% będzie wykorzystywana już do obliczenia zaliczek za wrzesień lub za III kwartał."};
const std::vector<std::string> kUwagi2022 = {
    "Zgodnie z Ustawą z dnia 9 czerwca 2022 r. - od lipca 2022 automatycznie w programie",
    "zostanie uwzględniona stawka 12% podczas obliczania zaliczek na podatek PIT-5.",
    "Stawka 12% będzie wykorzystywana już do obliczenia zaliczek za czerwiec lub za II kwartał.",
    "Zmiana uwzględnia również obniżenie kwoty zmniejszającej podatek do 3 600,00 zł."};

} // namespace

EdycjaRoku::EdycjaRoku(std::string title, int workArea, long record, Browser *browser)
    : OknoEdycji(std::move(title), workArea, record, browser)
{}

PoleLiczby *EdycjaRoku::poleRoku() const
{
    return Pole.size() > 1 ? dynamic_cast<PoleLiczby *>(Pole[1]) : nullptr;
}

PoleSkaliPodatkowej *EdycjaRoku::poleSkali() const
{
    return Pole.size() > 2 ? dynamic_cast<PoleSkaliPodatkowej *>(Pole[2]) : nullptr;
}

void EdycjaRoku::TworzPola()
{
    const long working = globals().integer("RokKsiegowy");
    const int y = working == 2019 ? 345 : working == 2022 ? 365 : 255;
    Rozmiar = Size{610, y + 55};
    Pole.assign(3, nullptr);
    WewnetrznyZbior = "ROK";
    Widget *area = drawingArea();
    auto *napis = make<Napis>(area, Point{10, y}, "Rok księgowy");
    auto *rok = make<PoleLiczby>(area, Point{150, y}, Size{50, 20});
    rok->Ustaw(4, 0, false);
    rok->oNapis = napis;
    rok->create(67);
    rok->wymagane();
    Pole[1] = rok;

    auto *skala = make<PoleSkaliPodatkowej>(area, Point{10, y - 190}, Size{590, 190});
    skala->bRok = [rok] { return static_cast<long>(rok->pobierzDana().toInteger()); };
    skala->create();
    Pole[2] = skala;

    if (working == 2019 || working == 2022) {
        auto *info = make<PrzyciskZIkona>(area, Point{10, y - 220}, Size{25, 20}, "", 49);
        const std::string law = working == 2019 ? kPrawo2019 : kPrawo2022;
        info->create(law);
        info->activate = [law](const EventParam &, const EventParam &, PrzyciskZIkona &) {
            POWIADOMIENIE(law);
        };
        const auto &lines = working == 2019 ? kUwagi2019 : kUwagi2022;
        for (std::size_t i = 0; i < lines.size(); ++i)
            make<Napis>(area, Point{35, y - 220 - int(i) * 20}, lines[i]);
    }
}

void EdycjaRoku::WypelnijPola()
{
    PoleSkaliPodatkowej *skala = poleSkali();
    dodajPrzyciskPobierz(*this, [skala] { skala->pobierz(); });
    tablePool().select(WorkSpace);
    Table *t = tablePool().table(WorkSpace);
    if (Rekord != 0 && t && !t->eof()) {
        poleRoku()->disable();
        poleRoku()->ustawDana(liczbaPola(t->get("ROK_KS")));
        poleSkali()->wypelnijPola();
    }
}

bool EdycjaRoku::SaZmiany()
{
    tablePool().select(WorkSpace);
    Table *t = tablePool().table(WorkSpace);
    const Decimal stored = t && !t->eof() ? liczbaPola(t->get("ROK_KS")) : Decimal();
    if (!(stored == poleRoku()->pobierzDana()))
        return true;
    return poleSkali()->saZmiany();
}

bool EdycjaRoku::PolaWypelnione()
{
    if (poleRoku()->pobierzDana() == Decimal()) {
        NieprawidlowePole(kRokBledny, 1);
        return false;
    }
    return poleSkali()->polaWypelnione();
}

bool EdycjaRoku::ZapiszZmiany()
{
    return zapiszRekord([this](Table &t) { return zapiszPola(t); });
}

Status EdycjaRoku::zapiszPola(Table &t)
{
    Status status = t.set("ROK_KS", Value(poleRoku()->pobierzDana()));
    if (status) {
        poleSkali()->zapiszZmiany();
        status = t.flush();
    }
    return status;
}

std::string EdycjaRoku::IstniejeKluczSQL()
{
    return XQLPARSE("ROK_KS={1}", {Value(poleRoku()->pobierzDana())});
}

Status EdycjaRoku::otworz(std::optional<int> nYear, bool lNoWait)
{
    const int year = nYear.value_or(static_cast<int>(globals().integer("RokKsiegowy")));
    TablePool &pool = tablePool();
    if (!RECAPPEND(true))
        return pool.lastError().isOk() ? Status::ioError("ROK: nie można dopisać rekordu") : pool.lastError();
    const int area = pool.current();
    auto okno = gui().open<EdycjaRoku>("Nowy rok podatkowy", area, long(pool.table(area)->recno()));
    if (!okno)
        return Status::ok();
    Status written;
    prowadzOknoRoku(
        *okno, *okno->poleRoku(), year, lNoWait, [&okno] { okno->poleSkali()->pobierz(); },
        [&okno, area, &written] {
            // The row is the dialog's own, locked since its append.
            Table *t = tablePool().table(area);
            if (!t || t->eof() || !tablePool().select(area))
                return;
            if (!RECLOCK()) {
                written = Status::busy("ROK: rekord roku jest zablokowany przez innego użytkownika");
                return;
            }
            try {
                written = okno->zapiszPola(*t);
            } catch (const RuntimeError &e) {
                written = Status::invalidArgument(e.what());
            }
            // A value refused goes with the rest of the row's changes.
            if (!written)
                written = keepFirst(std::move(written), t->discardChanges());
            RECUNLOCK();
        });
    return written;
}

bool WYMUSROK(int nYear)
{
    TablePool &pool = tablePool();
    const int remembered = pool.current();
    const std::string root = globals().text("KatalogKorzenia");
    const std::string path = root + "Tabele/ROK";
    // The year's record is written here and now: a write that fails is
    // told, as every failed write is.
    bool whole = true;
    auto report = [nYear, &whole](const Status &why) {
        whole = false;
        NIEPOWODZENIE("Nie można zapisać roku podatkowego " + std::to_string(nYear) + ": " + why.message());
    };
    if (!os::fileExists(path + ".dbf")) {
        if (const TableDef *def = XDLTABLE("ROK")) {
            Status made = os::makeFolders(root + "Tabele");
            if (made)
                made = XDLCREATE(path, *def);
            if (made)
                made = XDLCREATEINDEXES(path, *def);
            if (!made) {
                report(made);
                return false;
            }
        }
    } else if (auto read = Table::open(path, OpenOptions{.readOnly = true});
               read && (*read)->tail().wholeRecords > 0 && finishingCutRun()) {
        // A year's creation being made again after a crash or a power cut
        // finishes the append of the year's record that the cut left between
        // the record and its count, or the append would be refused; a year
        // made before any start's run (a first start's) has it done here.
        // Elsewhere such records wait for the repair, which the start names.
        // Held by another workstation, the table is left to the append,
        // which says so. Read only: nothing to lose, and a close that fails
        // is recorded.
        reportDroppedFailure((*read)->close());
        if (auto updated = XDLSTRUCTUREUPDATE(path, false, true); !updated) {
            if (updated.status().kind() != Status::Kind::Busy)
                report(updated.status());
        } else if (updated->recordsCounted != 0) {
            POWIADOMIENIE(cutAppendFinishedNote("ROK", updated->recordsCounted));
        }
    }
    const Value year{Decimal(nYear)};
    // A year that cannot be looked up is not taken for a missing one.
    const QueryStep found = XQL(kZapytanieRoku, {year});
    if (found.failed()) {
        report(found.status());
        return false;
    }
    if (found.found()) {
        XQLCLOSE();
        return true;
    }
    if (OTWORZZBIOR("ROK") > 0) {
        const int area = pool.current();
        Status written = EdycjaRoku::otworz(nYear, true);
        written = keepFirst(std::move(written), pool.close(area));
        if (!written)
            report(written);
    } else {
        report(pool.lastError());
    }
    const Value ryczalt = globals().exists("Ryczalt") ? globals().get("Ryczalt") : Value(false);
    if (whole && ryczalt.isLogical() && ryczalt.asLogical()) {
        const QueryStep made = XQL(kZapytanieRoku, {year});
        if (made.failed()) {
            report(made.status());
        } else if (made.found()) {
            const int area = pool.current();
            EdycjaStawekRyczaltu::otworz(nYear);
            if (Status closed = zamknijWynikZapytania(area); !closed)
                report(closed);
        }
    }
    if (pool.table(remembered))
        pool.select(remembered);
    return whole;
}

// ---- Launcher ----

const ClassInfo &SkalaPodatkowa::info()
{
    static const ClassInfo k = ClassBuilder<SkalaPodatkowa>("SkalaPodatkowa").build();
    return k;
}

} // namespace zv
