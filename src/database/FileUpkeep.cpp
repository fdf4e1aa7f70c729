// Index files, structures, lazy registration, temporary files, old update
// installers and the conversions of older file forms.
#include "database/FileMasks.h"
#include "database/Indeksowanie.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/db/sql/SqlManager.h"
#include "platform/libs/appframe/SqlFailureBox.h"
#include "platform/libs/basics/YearInCreation.h"
#include "platform/os/Durability.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/MonthName.h"
#include "platform/runtime/Session.h"
#include "platform/services/Archive.h"
#include "platform/services/Files.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OknoPostepu.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>

namespace fs = std::filesystem;

namespace zv {

namespace {

using dbrun::join;

constexpr const char *kDataExt = ".dbf";

void report(const std::string &what)
{
    Diagnostyka::instance()->raportujBlad(std::runtime_error(what));
}

std::string yearFolder(const std::string &root, int year)
{
    return join(root, std::to_string(year)) + "/";
}

std::string twoDigits(int n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

std::string monthFolderName(int month)
{
    return "ST-" + twoDigits(month);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool dataFileExists(const std::string &basePath)
{
    return dbrun::isFile(SAFEPATH(basePath + kDataExt));
}

// The months whose folder "ST-01".."ST-12" a year folder holds (in any
// letter case, a link to a folder too), from one listing of the folder:
// most years have none, and a missing folder was worth several look-ups
// for each table kept in month folders.
std::vector<int> monthsWithFolders(const std::string &yearFolder)
{
    std::vector<int> months;
    std::error_code ec;
    for (fs::directory_iterator it(yearFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (name.size() != 5 || !it->is_directory(kind))
            continue;
        for (int month = 1; month <= 12; ++month)
            if (equalsIgnoringCase(name, monthFolderName(month)))
                months.push_back(month);
    }
    std::sort(months.begin(), months.end());
    months.erase(std::unique(months.begin(), months.end()), months.end());
    return months;
}

std::uintmax_t fileSize(const std::string &path)
{
    std::error_code ec;
    std::uintmax_t n = fs::file_size(path, ec);
    return ec ? 0 : n;
}

// Renames when the source is there and the target is not: an archive of
// that month already in place is never replaced. True when it renamed; a
// rename that fails is recorded and tried again at the next start.
bool renameIfFree(const std::string &from, const std::string &to)
{
    std::error_code ec;
    if (!dbrun::isFile(from) || fs::exists(fs::symlink_status(to, ec)))
        return false;
    if (Status renamed = os::renamePath(from, to); !renamed) {
        report(renamed.toString());
        return false;
    }
    return true;
}

// Records after the counted ones that a read does not show until the
// repair counts them, and bytes after them that hold something but are no
// whole record (a record cut short, another program's data), over which
// nothing is appended until the repair has dealt with them: the user
// learns where they are and what settles them. Empty when there are none.
std::string hiddenRecords(const std::string &base, const StructureUpdateResult &update)
{
    std::string found;
    if (update.uncountedRecords != 0)
        found = "rekordy niewidoczne, bo nagłówek tabeli ich nie liczy: " +
                std::to_string(update.uncountedRecords);
    if (update.bytesLeft != 0)
        found += (found.empty() ? "" : "; ") +
                 std::string("za ostatnim rekordem leżą bajty, które nie są rekordami (bajtów: ") +
                 std::to_string(update.bytesLeft) + "), do tabeli nie można dopisywać";
    if (found.empty())
        return {};
    return base + ".dbf: " + found + ". Uruchom Naprawę bazy danych.";
}

} // namespace

// ---- Index files -----------------------------------------------------------

void Indeksowanie::UsuwaniePlikowIndeksowychZKatalogu(const std::string &folder, bool recursion)
{
    dbrun::deleteFiles(folder, "*.cdx");
    dbrun::deleteFiles(folder, "*.ntx");
    if (!recursion)
        return;
    for (const std::string &name : dbrun::subfolderNames(folder))
        UsuwaniePlikowIndeksowychZKatalogu(join(folder, name), true);
}

void Indeksowanie::UsuwaniePlikowIndeksowych()
{
    trace("+ Indeksowanie:UsuwaniePlikowIndeksowych()");
    const std::string dataRoot = root();
    if (!dataRoot.empty()) {
        for (int year : aLata)
            UsuwaniePlikowIndeksowychZKatalogu(yearFolder(dataRoot, year), true);
        UsuwaniePlikowIndeksowychZKatalogu(join(dataRoot, "Tabele"), true);
        UsuwaniePlikowIndeksowychZKatalogu(dataRoot, false);
        // The table engine keeps its index files beside the tables: it has
        // no index subfolder of its own.
        const std::string documents = join(dataRoot, "Dokumenty");
        for (const std::string &name : dbrun::subfolderNames(documents))
            UsuwanieTymczasowychZalacznikow(join(documents, name));
    }
    trace("- Indeksowanie:UsuwaniePlikowIndeksowych()");
}

void Indeksowanie::UsuwanieTymczasowychZalacznikow(const std::string &folder)
{
    dbrun::deleteFiles(folder, "TEMP-*.*");
}

void Indeksowanie::UsuwaniePlikowUaktualnien()
{
    trace("+ Indeksowanie:UsuwaniePlikowUaktualnien()");
    const Value *program = globals().find("KatalogProgramu");
    if (program && program->isText() && !program->asText().empty()) {
        const Date limit = today().addDays(-365);
        for (const std::string &file :
             dbrun::filesMatching(join(program->asText(), "Uaktualnienie"), "*.exe")) {
            Date created = fileCreationDate(file);
            if (!created.isEmpty() && created < limit) {
                std::error_code ec;
                fs::remove(file, ec);
            }
        }
    }
    trace("- Indeksowanie:UsuwaniePlikowUaktualnien()");
}

void Indeksowanie::TworzeniePlikowIndeksowych(bool lTylkoSQL)
{
    UstawOpis("Tworzenie plików indeksowych");
    trace("+ Indeksowanie:TworzeniePlikowIndeksowych()");
    const int area = tablePool().current();
    const std::string dataRoot = root();
    const bool network = WersjaSieciowa();
    for (const TableDef &table : XDLTABLES()) {
        if (m_progress)
            m_progress->zrob();
        if (table.isTemporaryTable() || (network && !lQuick) || dataRoot.empty())
            continue;
        int pass = 0;
        for (int year : aLataIndeksowane) {
            ++pass;
            if (!lTylkoSQL || XDLISSQLTABLE(table.name)) {
                const std::string prefix =
                    table.isSingleTable() ? join(dataRoot, "Tabele/") : yearFolder(dataRoot, year);
                if (Status s = XDLCREATEINDEXES(prefix + table.name, table); !s.isOk())
                    report(s.toString());
                if (table.monthFolders) {
                    for (int month : monthsWithFolders(prefix)) {
                        const std::string base = prefix + monthFolderName(month) + "/" + table.name;
                        if (dataFileExists(base)) {
                            if (Status s = XDLCREATEINDEXES(base, table); !s.isOk())
                                report(s.toString());
                        }
                    }
                }
            }
            if (table.isSingleTable())
                break;
        }
    }
    tablePool().select(area);
    trace("- Indeksowanie:TworzeniePlikowIndeksowych()");
}

// ---- Structures -------------------------------------------------------------

void Indeksowanie::ZarejestrowanieLeniwychTabel()
{
    const std::string dataRoot = root();
    for (const TableDef &table : XDLTABLES()) {
        if (table.isTemporaryTable())
            continue;
        // A table not registered is not made on its first use: its opening
        // then tells why; the registration's failure is recorded.
        if (table.isSingleTable()) {
            reportDroppedFailure(XDLREGISTERCREATELAZY(table.name));
        } else if (!dataRoot.empty()) {
            for (int year : aLata)
                reportDroppedFailure(XDLREGISTERCREATELAZY(yearFolder(dataRoot, year) + table.name));
        }
    }
}

namespace {

// The tables the server may keep that the settings do not list yet move
// there together, in one transaction, and the list is written once.
void moveNewServerTables(SqlManager &sql)
{
    std::vector<std::string> moving;
    for (const TableDef &table : XDLTABLES()) {
        std::string upper = table.name;
        for (char &c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const bool listed =
            std::find(sql.allTables.begin(), sql.allTables.end(), upper) != sql.allTables.end();
        if (!table.isTemporaryTable() && listed && !XDLISSQLTABLE(table.name))
            moving.push_back(upper);
    }
    if (moving.empty())
        return;
    sql.aTable.insert(sql.aTable.end(), moving.begin(), moving.end());
    tellSqlOutcome(sql.moveToServer(moving));
    tellSqlOutcome(sql.save());
}

} // namespace

void Indeksowanie::UaktualnienieStrukturyBazyDanych()
{
    UstawOpis("Uaktualnianie struktury bazy danych");
    trace("+ Indeksowanie():UaktualnienieStrukturyBazyDanych");
    const std::string dataRoot = root();
    bool generate = false;
    if (const Value *program = globals().find("KatalogProgramu");
        program && program->isText() && !program->asText().empty())
        generate = dbrun::isFolder(SAFEPATH(program->asText() + "/Core/ZV/Baza danych/SQL"));
    std::shared_ptr<SqlManager> sql = sqlManager();
    const bool sqlConfigured = sql->isSqlConfigured();
    // A table that cannot be read or brought up to date is named to the
    // user: the start must not go on as if it were whole.
    std::vector<std::string> failed;
    // Every table's files, of every year, are brought up to date side by
    // side (the disk takes their syncs together), before any is looked at on
    // the SQL server.
    std::vector<std::string> bases;
    std::map<int, std::vector<int>> monthFolders; // by year, listed once
    for (const TableDef &table : XDLTABLES()) {
        if (table.isTemporaryTable())
            continue;
        if (table.isSingleTable()) {
            bases.push_back(table.name);
        } else if (!dataRoot.empty()) {
            for (int year : aLata) {
                const std::string folder = yearFolder(dataRoot, year);
                bases.push_back(folder + table.name);
                if (table.monthFolders) {
                    auto listed = monthFolders.find(year);
                    if (listed == monthFolders.end())
                        listed = monthFolders.emplace(year, monthsWithFolders(folder)).first;
                    for (int month : listed->second) {
                        const std::string base = folder + monthFolderName(month) + "/" + table.name;
                        if (dataFileExists(base))
                            bases.push_back(base);
                    }
                }
            }
        }
    }
    // Records an append left after a table's count are counted only where
    // the run that appended them is being finished (YearInCreation.h).
    const std::vector<Result<StructureUpdateResult>> results =
        XDLSTRUCTUREUPDATES(bases, true, finishingCutRun());
    std::vector<std::string> damaged;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Result<StructureUpdateResult> &r = results[i];
        if (r.isOk()) {
            if (r.value().recordsCounted != 0)
                POWIADOMIENIE(cutAppendFinishedNote(bases[i], r.value().recordsCounted));
            if (const std::string hidden = hiddenRecords(bases[i], r.value()); !hidden.empty())
                failed.push_back(hidden);
            damaged.insert(damaged.end(), r.value().damagedRecords.begin(), r.value().damagedRecords.end());
            continue;
        }
        report(bases[i] + ": " + r.status().toString());
        if (r.status().kind() == Status::Kind::Corruption)
            failed.push_back("uszkodzona tabela: " + r.status().message());
        else if (r.status().kind() != Status::Kind::NotFound)
            failed.push_back(r.status().message());
    }
    if (sqlConfigured)
        moveNewServerTables(*sql);
    for (const TableDef &table : XDLTABLES()) {
        if (table.isTemporaryTable())
            continue;
        if (sqlConfigured && XDLISSQLTABLE(table.name))
            tellSqlOutcome(sql->StructureUpdate(table.name, lQueit));
        if (generate)
            tellSqlOutcome(sql->generateStructure(table.name));
    }
    if (sqlConfigured)
        sql->CreateFunctions(lQueit);
    if (!failed.empty()) {
        m_przygotowane = false;
        std::string text = "Nie wszystkie tabele udało się przygotować do pracy:";
        for (const std::string &line : failed)
            text += "\r\n" + line;
        NIEPOWODZENIE(text);
    }
    // The tables work; only these records are not what a writer left.
    if (!damaged.empty()) {
        std::string text = "W tabelach są uszkodzone rekordy; pozostały bez zmian:";
        for (const std::string &line : damaged)
            text += "\r\n" + line;
        NIEPOWODZENIE(text);
    }
    trace("- Indeksowanie():UaktualnienieStrukturyBazyDanych");
}

// ---- Temporary files -------------------------------------------------------

void Indeksowanie::OczyszczaniePlikowTymczasowych()
{
    UstawOpis("Oczyszczanie plików tymczasowych");
    if (const Value *program = globals().find("KatalogProgramu");
        program && program->isText() && !program->asText().empty())
        dbrun::deleteFiles(join(program->asText(), "Dane/Temp"), "*.*");
    const std::string dataRoot = root();
    if (dataRoot.empty())
        return;
    for (const std::string &file : GETFILESRECURSIVE(dataRoot)) {
        const std::string ext = EXTENSION(file);
        bool remove = ISEXTENSION(ext, "TMP");
        // A one-byte invoice footer is what older versions left for "no
        // footer"; it goes, so the footer reads as empty.
        if (!remove && ISEXTENSION(ext, "TXT") && fileSize(file) == 1) {
            std::string base = FILENAME(file);
            base = base.substr(0, base.size() - ext.size() - 1);
            remove = base == "StopkaFaktury";
        }
        if (remove) {
            std::error_code ec;
            fs::remove(file, ec);
        }
    }
}

// ---- Conversions of older file forms ------------------------------------------

void Indeksowanie::KopiowanieMapowania()
{
    const Value *core = globals().find("KatalogCore");
    if (!core || !core->isText() || core->asText().empty())
        return;
    const std::string source = SAFEPATH(join(core->asText(), "Ustawienia/Mapowanie.ini"));
    const std::string target = join(root(), "Mapowanie.ini");
    // Copied once: the company's own mapping file is never replaced.
    if (dbrun::isFile(source) && !dbrun::isFile(SAFEPATH(target)))
        COPYFILE(source, target, false);
}

bool Indeksowanie::KonwersjaStopek()
{
    bool converted = false;
    const std::string dataRoot = root();
    for (int year : aLata) {
        const std::string folder = yearFolder(dataRoot, year);
        for (const char *name : {"StopkaFaktury", "StopkaWZ"}) {
            const std::string dat = SAFEPATH(folder + name + ".dat");
            if (!dbrun::isFile(dat))
                continue;
            const std::string txt = folder + name + ".txt";
            // The old file goes only once its copy is there whole.
            if (COPYFILE(dat, txt, true) && fileSize(SAFEPATH(txt)) == fileSize(dat)) {
                std::error_code ec;
                fs::remove(dat, ec);
                converted = true;
            }
        }
    }
    return converted;
}

void Indeksowanie::PrzenoszenieTabel()
{
    const std::string dataRoot = root();
    if (dataRoot.empty())
        return;
    // The years up to 2018 that have a folder; each is listed once for the
    // old archive names rather than asked for every name.
    std::vector<std::string> folders;
    for (int year = 2018; year >= 2000; --year) {
        const std::string folder = yearFolder(dataRoot, year);
        if (dbrun::isFolder(folder))
            folders.push_back(folder);
    }
    for (const std::string &folder : folders) {
        std::set<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            names.insert(it->path().filename().string());
        bool renamed = false;
        for (int month = 1; month <= 12; ++month) {
            const std::string target = folder + "ST-" + twoDigits(month) + ".zip";
            const std::string polish = "ŚrodkiTrwałe-" + monthName(month) + ".zip";
            // Copied from Windows the name may be in its ANSI code page.
            for (const std::string &old : {encode(polish, CodePage::Cp1250).bytes, polish,
                                           "$rodkiTrwale-" + twoDigits(month) + ".zip"})
                if (names.contains(old))
                    renamed = renameIfFree(folder + old, target) || renamed;
        }
        // The new names on disk before anything below relies on them.
        if (renamed)
            if (Status synced = os::syncFolder(folder); !synced)
                report(synced.toString());
    }
    for (const std::string &folder : folders) {
        for (const std::string &archive : dbrun::filesMatching(folder, "ST-*.zip")) {
            if (fileSize(archive) == 0)
                continue;
            const std::string target = archive.substr(0, archive.size() - 4);
            if (Status made = os::makeFolders(target); !made) {
                report(made.toString());
                continue;
            }
            // The archive goes only when everything in it was unpacked and
            // is on disk, under a folder whose name is (Durability.h).
            if (!UNZIP(archive, target, {}, true).isComplete())
                continue;
            if (Status synced = os::syncTreeAndNames(target); !synced) {
                report(synced.toString());
                continue;
            }
            if (Status removed = os::removeFile(archive); !removed)
                report(removed.toString());
            dbrun::deleteFiles(target, "*.ntx");
        }
    }
    // Empty month archives hold nothing to keep; other archives in these
    // folders are the user's and stay.
    for (const std::string &folder : folders) {
        for (const std::string &archive : dbrun::filesMatching(folder, "ST-*.zip")) {
            if (fileSize(archive) == 0) {
                std::error_code ec;
                fs::remove(archive, ec);
            }
        }
    }
}

// ---- Check of database files ------------------------------------------------

void Indeksowanie::SprawdzaniePlikowBazyDanych()
{
    UstawOpis("Sprawdzanie plików bazy danych");
    trace("+ Indeksowanie():SprawdzaniePlikowBazyDanych");
    const std::string dataRoot = root();
    if (!dataRoot.empty()) {
        const std::string mask = std::string("*.") + std::string(kDataExt).substr(1, 2) + "?";
        auto sweep = [&mask](const std::string &folder, bool single) {
            for (const std::string &file : dbrun::filesMatching(folder, mask)) {
                const TableDef *def = XDLTABLE(FILENAME(file), true);
                if (!def || def->isTemporaryTable() || def->isSingleTable() != single) {
                    std::error_code ec;
                    fs::remove(file, ec);
                }
            }
        };
        for (int year : aLata)
            sweep(yearFolder(dataRoot, year), false);
        sweep(join(dataRoot, "Tabele"), true);
    }
    trace("- Indeksowanie():SprawdzaniePlikowBazyDanych");
}

} // namespace zv
