// The database run: brings the current company's tables, index files and
// reference data up to date before anything else opens a table
// (Indeksowanie), and removes the index files at exit (Deindeksowanie).
// Constructing an object performs the whole run; the caller drops it.
//
// Folders: the data root is the global `KatalogKorzenia` (ending with a
// separator); years with data live in "<root><year>/", tables of all years
// in "<root>Tabele/", the fixed-asset tables also in "<year>/ST-01".."ST-12".
//
// Rules the run keeps:
//  (1) Index files are deleted only in the years with data, "Tabele", the
//      data root itself (not its subfolders) and the engine's index
//      subfolder; links are never followed.
//  (2) A file converted from an older form (footers, fixed-asset month
//      archives) is deleted only once its copy or unpacked content is there.
//  (3) The data version is never lowered: data of a newer program keep
//      their version when the user declines the update.
//  (4) Reference rows only add what is missing or empty (plus a fixed list
//      of corrections); every write takes the record lock first and is
//      skipped quietly when it is refused.
#pragma once

#include "platform/db/catalog/Xdl.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zv {

class OknoPostepu;
class OknoOczekiwania;
class PublicNames;
class Table;

class Indeksowanie : public Object {
public:
    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }

    // The start-up run. `xLata`: an array of years to index, one year, or
    // NIL for the last year with data.
    explicit Indeksowanie(const Value &xLata = {}, bool lAutomatycznaArchiwizacja = true,
                          bool lPelneIndeksy = false, bool lQuick = false);
    ~Indeksowanie() override;

    // Asks to close the open windows first; null when the user declines.
    static std::shared_ptr<Indeksowanie> Indeksuj(const Value &xLata, bool lPelneIndeksy);

    bool lQueit = false;
    long nLata = 0;
    std::vector<int> aLataIndeksowane;
    std::vector<int> aLata;
    bool lAutomatycznaArchiwizacja = true;
    bool lQuick = false;

    bool WersjaSieciowa() const;
    bool PojedynczyRok() const;
    void UstawOpis(const std::string &cTekst, bool lWymus = false);
    void TestowaniePolaczenia();
    bool SprawdzanieWersjiBazyDanych();

    void PrzenoszenieTabel();
    void UsuwaniePlikowIndeksowych();
    void UsuwaniePlikowIndeksowychZKatalogu(const std::string &folder, bool recursion = true);
    void UsuwaniePlikowUaktualnien();
    void UsuwanieTymczasowychZalacznikow(const std::string &folder);
    void UaktualnienieStrukturyBazyDanych();
    void ZarejestrowanieLeniwychTabel();
    void OczyszczaniePlikowTymczasowych();
    // The automatic archive; a negative mode lets it make the month-end
    // archive too.
    void AutomatycznaArchiwizacja(bool forced = false, int mode = -1);
    void SprawdzaniePlikowBazyDanych();
    void TworzeniePlikowIndeksowych(bool lTylkoSQL = false);
    // The mapping-settings file and the footer conversion of the start run;
    // the latter returns whether a footer was converted.
    void KopiowanieMapowania();
    bool KonwersjaStopek();

    // The completion of the reference tables from their built-in rows (the
    // catalogue's, unless others are given).
    void UzupelnianieSkladekZUS(const std::vector<DataValueRow> &builtIn = XDLDATA("WSPLAC"));
    void UzupelnianieSkladekSrodkowTrwalych(const std::vector<DataValueRow> &builtIn = XDLDATA("WSST"));
    void UzupelnianieStawekZa1Km(const std::vector<DataValueRow> &builtIn = XDLDATA("STAWKI"));
    void UzupelnianieSkaliPodatkowej(const std::vector<DataValueRow> &builtIn = XDLDATA("ROK"));
    void UzupelnianieUIDZaplat();
    void UzupelnienieDanych();

    // The description shown last in the run's window (tests).
    const std::string &opis() const { return m_opis; }
    // False when a table could not be made or brought up to date, or a
    // write of the run failed (each was reported to the user).
    bool wszystkoPrzygotowane() const { return m_przygotowane; }

    // What a completion step has to tell: what it completed, and the
    // values it could not read and so left as they are.
    struct StepReport {
        std::vector<std::string> notices;
        std::vector<std::string> unreadable;
        // What the unreadable values kept the step from doing.
        std::vector<std::string> leftUndone;
    };

protected:
    struct NoRun {};
    explicit Indeksowanie(NoRun) {}
    void Init(const Value &xLata, bool lAutomatycznaArchiwizacja, bool lPelneIndeksy, bool lQuick);
    void Start(bool lPelneIndeksy);
    std::string root() const;
    void closeProgress();

    std::shared_ptr<OknoPostepu> m_progress;
    std::shared_ptr<OknoOczekiwania> m_wait;
    std::string m_opis;
    bool m_przygotowane = true;

private:
    // Runs a completion step on one table while holding the table's
    // section, so that workstations starting together do not both find a
    // row missing and both add it; the step's report is shown once the
    // section is left. A body that fails (a record that cannot be read or
    // written) is told.
    void tableStep(const std::string &table, const std::string &description,
                   const std::function<Status(Table &, StepReport &report)> &body);
    void sqlRepairs();
};

class Deindeksowanie : public Indeksowanie {
public:
    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }
    explicit Deindeksowanie(bool lWymus = false);

private:
    void Init(bool lWymus);
};

// The texts of the version question and of the exit question.
std::string newerDataQuestion(const std::string &program, const std::string &data);
std::string exitBackupQuestion(const Value &lastBackup);

// Registers `Indeksowanie` (with its class method `Indeksuj`) and
// `Deindeksowanie` in the public-name table.
void registerDatabasePublicNames(PublicNames &names);

} // namespace zv
