// The order of the start-up run, the data version, the SQL connection test,
// the exit run and the public names.
#include "database/Indeksowanie.h"

#include "database/BackUp.h"
#include "database/Naprawianie.h"
#include "database/PrzywracanieStanow.h"

#include "database/AutomaticArchive.h"
#include "database/FileMasks.h"
#include "database/RunEnvironment.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/db/sql/SqlManager.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/libs/appframe/VersionNumber.h"
#include "platform/libs/core/OknoGlowne.h"
#include "platform/libs/help/Pomoc.h"
#include "platform/libs/settings/OknoUstawienSQL.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/MacroScope.h"
#include "platform/runtime/PublicNames.h"
#include "platform/runtime/Session.h"
#include "platform/services/Files.h"
#include "platform/services/XmlDocument.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OknoPostepu.h"

#include <filesystem>

namespace zv {

namespace {

constexpr const char *kTwoBreaks = "\r\n\r\n";
constexpr int kIcon = 153;

// The current work area, selected again when the scope ends.
class KeepArea {
public:
    KeepArea() : m_area(tablePool().current()) {}
    ~KeepArea() { tablePool().select(m_area); }
    KeepArea(const KeepArea &) = delete;
    KeepArea &operator=(const KeepArea &) = delete;

private:
    int m_area;
};

std::vector<int> yearsOf(const Value &v)
{
    std::vector<int> years;
    if (v.isArray()) {
        for (const Value &e : v.asArray())
            if (e.isNumber())
                years.push_back(static_cast<int>(e.asNumber().toInteger()));
    }
    return years;
}

} // namespace

// ---- Construction --------------------------------------------------------

Indeksowanie::Indeksowanie(const Value &xLata, bool automatic, bool full, bool quick)
{
    Init(xLata, automatic, full, quick);
}

Indeksowanie::~Indeksowanie()
{
    closeProgress();
}

void Indeksowanie::Init(const Value &xLata, bool automatic, bool full, bool quick)
{
    std::vector<int> years = dbrun::yearsWithData();
    nLata = static_cast<long>(years.size());
    lAutomatycznaArchiwizacja = automatic;
    lQuick = quick;
    lQueit = false;
    aLata = years;
    if (xLata.isArray())
        aLataIndeksowane = yearsOf(xLata);
    else if (xLata.isNumber())
        aLataIndeksowane = {static_cast<int>(xLata.asNumber().toInteger())};
    else if (!years.empty())
        aLataIndeksowane = {years.back()};
    sqlManager();
    Start(full);
}

std::string Indeksowanie::root() const
{
    const Value *v = globals().find("KatalogKorzenia");
    return v && v->isText() ? v->asText() : std::string();
}

bool Indeksowanie::WersjaSieciowa() const
{
    return dbrun::networkEdition();
}

bool Indeksowanie::PojedynczyRok() const
{
    return aLata.size() == 1 && nLata != 1;
}

void Indeksowanie::UstawOpis(const std::string &cTekst, bool lWymus)
{
    if (!lWymus && dbrun::loading())
        return;
    m_opis = cTekst;
    if (m_progress)
        m_progress->UstawOpis(cTekst);
}

void Indeksowanie::closeProgress()
{
    if (m_progress) {
        auto w = std::move(m_progress);
        w->destroy();
    }
    if (m_wait) {
        auto w = std::move(m_wait);
        w->destroy();
    }
}

// ---- The start-up run ----------------------------------------------------

void Indeksowanie::Start(bool full)
{
    KeepArea area;
    trace("+ Indeksowanie:Start()");
    const std::string dataRoot = root();
    const bool network = WersjaSieciowa();
    const bool fullRun = !network && !lQuick;
    // Without a data root every path below would be relative to the
    // current folder: nothing on disk is touched then.
    const bool haveRoot = !dataRoot.empty();
    if (haveRoot) {
        std::error_code ec;
        std::filesystem::create_directories(dbrun::join(dataRoot, "Tabele"), ec);
    }
    PULAZBIOROW::zamknijWszystkie();
    m_progress = gui().open<OknoPostepu>(static_cast<int>(XDLTABLES().size()), "Indeksowanie bazy danych",
                                         kIcon, "Indeksowanie bazy danych");
    UstawOpis("Przygotowywanie danych", true);
    if (fullRun && haveRoot) {
        SprawdzanieWersjiBazyDanych();
        UsuwaniePlikowIndeksowych();
        UsuwaniePlikowUaktualnien();
    }
    if (haveRoot) {
        KopiowanieMapowania();
        if (KonwersjaStopek())
            dbrun::reloadOptions();
        PrzenoszenieTabel();
    }
    XDLRESETLAZY();
    if (fullRun)
        UaktualnienieStrukturyBazyDanych();
    else
        ZarejestrowanieLeniwychTabel();
    if (haveRoot)
        OczyszczaniePlikowTymczasowych();
    TestowaniePolaczenia();
    if (full && !lQuick)
        TworzeniePlikowIndeksowych();
    else
        TworzeniePlikowIndeksowych(true);
    if (fullRun) {
        UstawOpis("Konwersja danych", true);
        UzupelnienieDanych();
        if (dbrun::option("ArchiwumNaPoczatku"))
            AutomatycznaArchiwizacja();
    } else {
        trace("* UzupelnianieSkladekZUS");
        UzupelnianieSkladekZUS();
        trace("* UzupelnianieSkladekSrodkowTrwalych");
        UzupelnianieSkladekSrodkowTrwalych();
        trace("* UzupelnianieStawekZa1Km");
        UzupelnianieStawekZa1Km();
        trace("* UzupelnianieSkaliPodatkowej");
        UzupelnianieSkaliPodatkowej();
        trace("* UzupelnianieUIDZaplat");
        UzupelnianieUIDZaplat();
    }
    // The table layer reloads its view of the catalogue when tables are
    // next opened; closing the pool is what it needs from the run.
    closeProgress();
    PULAZBIOROW::zamknijWszystkie();
    trace("- Indeksowanie:Start()");
}

void Indeksowanie::AutomatycznaArchiwizacja(bool forced, int mode)
{
    if (!lAutomatycznaArchiwizacja)
        return;
    automatycznaArchiwizacja(forced, mode);
}

// ---- Data version --------------------------------------------------------

std::string newerDataQuestion(const std::string &program, const std::string &data)
{
    return "Obecnie zainstalowana wersja programu " + program + " jest starsza niż wersja danych " + data +
           kTwoBreaks + "Zalecane jest pobranie najnowszej wersji programu." + kTwoBreaks +
           "Czy chcesz to zrobić teraz?";
}

bool Indeksowanie::SprawdzanieWersjiBazyDanych()
{
    const std::string file = SAFEPATH(dbrun::join(root(), "Wersja.xml"));
    bool write = true;
    trace("Indeksowanie:sprawdzanieWersjiBazyDanych");
    const std::string program = normalizujNumerWersji(dbrun::programVersion(), "C2", 3);
    UstawOpis("Sprawdzanie wersji bazy danych");
    if (dbrun::isFile(file)) {
        // A file without a text version counts as no data version and is
        // written anew. One that does not load is damaged: what it held is
        // not known (perhaps a newer version), so it stays as it is, and
        // the user learns so at every start until it is mended or removed.
        Result<XmlDocument> doc = XmlDocument::loadFile(file);
        if (!doc) {
            NIEPOWODZENIE("Plik wersji danych " + file + " jest uszkodzony (" + doc.status().message() +
                          "). Nie zostanie zmieniony; wersja danych nie jest znana. Po usunięciu tego pliku "
                          "program zapisze go od nowa.");
            return true;
        }
        if (doc.isOk()) {
            if (std::optional<std::string> read = doc.value().select("/Wersja/@wersja")) {
                const std::string data = normalizujNumerWersji(*read, "C2", 3);
                if (data == program)
                    write = false;
                if (nowszyNumerWersji(program, data)) {
                    if (PYTANIENACZAS(newerDataQuestion(program, data), 7)) {
                        SPRAWDZWERSJE();
                        BLADKRYTYCZNY("Zatrzymano program");
                    }
                    // Declined: the data keep the newer version, so an older
                    // program never marks them as its own.
                    write = false;
                }
            }
        }
    }
    if (write) {
        XmlDocument doc;
        doc.addElement("Wersja").setAttribute("wersja", program);
        if (Status saved = doc.save(file); !saved)
            NIEPOWODZENIE("Nie można zapisać wersji danych w pliku " + file + ": " + saved.message());
    }
    return write;
}

// ---- SQL connection test -------------------------------------------------

void Indeksowanie::TestowaniePolaczenia()
{
    std::shared_ptr<SqlManager> sql = sqlManager();
    if (!sql->isSqlConfigured())
        return;
    UstawOpis("Sprawdzanie połączenia z bazą danych");
    std::string error = sql->Connect(true);
    if (!error.empty()) {
        closeProgress();
        STABLEEVENTS();
    } else {
        for (const std::string &name : sql->aTable) {
            Status s = isPlainSqlName(name)
                           ? sql->execute("SELECT * FROM " + name + " WITH (INDEX(0)) WHERE ID = 0")
                           : Status::invalidArgument("table name");
            if (!s.isOk()) {
                error = "Błąd w trakcie odczytu danych z tabeli. Brak komunikatu błędu.";
                break;
            }
        }
        if (error.empty())
            return;
    }
    const bool network = WersjaSieciowa();
    const std::string fix =
        network
            ? "W celu rozwiązania problemu należy sprawdzić konfigurację połączenia na serwerze, a następnie "
              "spróbować ponownie"
            : "W celu rozwiązania problemu należy poprawić konfigurację programu, a następnie spróbować "
              "ponownie";
    NIEPOWODZENIE(std::string("Wystąpił problem w trakcie połączenia z bazą danych SQL.") + kTwoBreaks +
                  error + kTwoBreaks + fix);
    if (!network) {
        auto opcje = globals().exists("Opcje") ? globals().objectAs<Opcje>("Opcje") : nullptr;
        if (auto window = opcje ? opcje->sql.edytuj() : OknoUstawienSQL::otworz())
            EVENTLOOP(*window);
        Powiadomienie("Zakończono konfigurację SQL.");
    }
    APPQUIT(1);
}

// ---- Class method for other libraries and macro texts ---------------------

std::shared_ptr<Indeksowanie> Indeksowanie::Indeksuj(const Value &xLata, bool lPelneIndeksy)
{
    if (iloscOtwartychOkien() > 0) {
        if (!PYTANIE(
                "Należy zamknąć wszystkie okna, aby dokonać indeksowania bazy danych. Czy chcesz to zrobić "
                "teraz?"))
            return nullptr;
        if (!zamknijOtwarteOkna())
            return nullptr;
    }
    auto run = std::make_shared<Indeksowanie>(xLata, true, lPelneIndeksy, false);
    // The progress window closes with the run: the user is told it ended.
    POWIADOMIENIE("Zakończono indeksowanie bazy danych.");
    return run;
}

// ---- Exit run -------------------------------------------------------------

std::string exitBackupQuestion(const Value &lastBackup)
{
    std::string lead;
    if (isEmpty(lastBackup))
        lead = "Nie można ustalić kiedy było wykonywane ostatnie archiwum.";
    else
        lead = "Ostatnie archiwum było wykonane w dniu " + lastBackup.asDate().format() + ".";
    return lead + kTwoBreaks + "Czy chcesz teraz wykonać kopię bezpieczeństwa?";
}

Deindeksowanie::Deindeksowanie(bool lWymus) : Indeksowanie(NoRun{})
{
    Init(lWymus);
}

void Deindeksowanie::Init(bool lWymus)
{
    lAutomatycznaArchiwizacja = true;
    if (dbrun::networkEdition())
        return;
    aLata = dbrun::yearsWithData();
    nLata = static_cast<long>(aLata.size());
    m_wait = gui().open<OknoOczekiwania>("Zamykanie bazy danych", "Przygotowanie bazy danych do zamknięcia",
                                         kIcon);
    if (!root().empty())
        UsuwaniePlikowIndeksowych();
    closeProgress();
    if (!dbrun::option("ArchiwumNaKoncu"))
        return;
    // A run without any year of company data (the first start closed, a
    // first year that could not be made) or one that ended in a failure (an
    // interrupted restore, a refused start) has nothing sound to back up:
    // its archive would only stand beside a good one, or replace the
    // backup of the same day.
    if (aLata.empty() || !dbrun::endingCleanly())
        return;
    if (dbrun::option("ArchiwumAutomatyczne") || lWymus) {
        m_wait = gui().open<OknoOczekiwania>("Wykonywanie automatycznego archiwum programu",
                                             "Przygotowanie bazy danych do zamknięcia", kIcon);
        AutomatycznaArchiwizacja(true, 0);
        closeProgress();
        return;
    }
    const Date last = dbrun::lastBackup();
    if (!PYTANIE(exitBackupQuestion(last.isEmpty() ? Value() : Value(last))))
        return;
    if (auto window = gui().open<BackUp>()) {
        window->show();
        EVENTLOOP(*window);
    }
    // The exit procedure saved the options before this run: the backup's
    // date alone is written now, so the next exit names it.
    if (dbrun::lastBackup() != last)
        dbrun::saveLastBackup();
}

// ---- Public names ---------------------------------------------------------

namespace {

class IndeksowanieKlasa : public Object {
public:
    static const ClassInfo &info()
    {
        static const ClassInfo k =
            ClassBuilder<IndeksowanieKlasa>("Indeksowanie")
                .method("Indeksuj",
                        [](IndeksowanieKlasa &, const Args &a) -> Value {
                            Value years = a.size() > 0 ? a[0] : Value();
                            bool full = a.size() > 1 && a[1].isLogical() && a[1].asLogical();
                            std::shared_ptr<Indeksowanie> run = Indeksowanie::Indeksuj(years, full);
                            return run ? Value(ObjectRef(run)) : Value();
                        })
                .build();
        return k;
    }
    const ClassInfo &classInfo() const override { return info(); }
};

bool argLogical(const Args &a, std::size_t i, bool fallback)
{
    return i < a.size() && a[i].isLogical() ? a[i].asLogical() : fallback;
}

} // namespace

const ClassInfo &Indeksowanie::info()
{
    static const ClassInfo k =
        ClassBuilder<Indeksowanie>("Indeksowanie")
            .member("lQueit", &Indeksowanie::lQueit)
            .member("nLata", &Indeksowanie::nLata)
            .member("lAutomatycznaArchiwizacja", &Indeksowanie::lAutomatycznaArchiwizacja)
            .member("lQuick", &Indeksowanie::lQuick)
            .property("aLata",
                      [](const Indeksowanie &o) {
                          Array a;
                          for (int y : o.aLata)
                              a.push_back(Value(y));
                          return Value(std::move(a));
                      })
            .property("aLataIndeksowane",
                      [](const Indeksowanie &o) {
                          Array a;
                          for (int y : o.aLataIndeksowane)
                              a.push_back(Value(y));
                          return Value(std::move(a));
                      })
            .method("WersjaSieciowa", &Indeksowanie::WersjaSieciowa)
            .method("PojedynczyRok", &Indeksowanie::PojedynczyRok)
            .build();
    return k;
}

const ClassInfo &Deindeksowanie::info()
{
    static const ClassInfo k = ClassBuilder<Deindeksowanie>("Deindeksowanie", &Indeksowanie::info()).build();
    return k;
}

void registerDatabasePublicNames(PublicNames &names)
{
    registerBackupPublicNames(names);
    registerStockRestorationPublicNames(names);
    registerRepairPublicNames(names);
    names.addClass(
        "Indeksowanie",
        [](const Args &a) -> ObjectRef {
            return std::make_shared<Indeksowanie>(a.size() > 0 ? a[0] : Value(), argLogical(a, 1, true),
                                                  argLogical(a, 2, false), argLogical(a, 3, false));
        },
        std::make_shared<IndeksowanieKlasa>());
    names.addClass("Deindeksowanie", [](const Args &a) -> ObjectRef {
        // The exit run removes the indexes in use and archives; only the exit starts it.
        refuseForMacro("Klasy Deindeksowanie nie można utworzyć z makra.");
        return std::make_shared<Deindeksowanie>(argLogical(a, 0, false));
    });
}

} // namespace zv
