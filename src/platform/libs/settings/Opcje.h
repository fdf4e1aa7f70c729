// The options object: program options read everywhere, the working year and
// its month. Stored in the data root's "Opcje.ini":
//
//   [Opcje]      every stored option of the option table, by name
//   [Praca]      Rok = the working accounting year
//   [Rok 2026]   Miesiac = the working month last used in that year
//
// A missing file or key reads as the option's default; the working year
// defaults to the current calendar year and the month to 1.
//
// The file is shared: in the network edition every workstation keeps its
// options there. A save therefore re-reads the file and applies only what
// this object changed since it last read or saved it (a key missing from the
// file is written too), holding the lock beside the file (os::lockBeside)
// from the read to the atomic replace, so that a save never undoes another
// process's keys and a save without changes leaves the file as it is.
//
// The working year is shared with the global variables: loading sets
// `RokKsiegowy`, `MiesiacKsiegowy` and `KatalogDanych` (when they exist), and
// saving stores `RokKsiegowy` and `MiesiacKsiegowy`. The data root is
// `KatalogKorzenia`, unless set here.
#pragma once

#include "platform/libs/settings/OptionTable.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Status.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zv {

class OptionsFile;
class Window;

class Opcje : public Object {
public:
    Opcje();

    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }
    // Option members by name, besides the methods. A password answers
    // kMaskedSecret (or "" when none is set) and none to a macro text; the
    // program's own code reads it through text(). A macro text cannot
    // change the password or what the automatic archives act on.
    Value get(std::string_view member) const override;
    void set(std::string_view member, const Value &value) override;
    Value send(std::string_view message, const Args &args = {}) override;
    bool respondsTo(std::string_view message) const override;

    static constexpr const char *kFileName = "Opcje.ini";
    static constexpr const char *kMaskedSecret = "********";
    // The message through which the program's own code reads a password
    // (its name the argument); a macro text is refused it.
    static constexpr std::string_view kReadSecret = "HASLO";

    // Where the options live: the data root (ending with a separator or not).
    void setDataRoot(std::string dataRoot) { m_dataRoot = std::move(dataRoot); }
    std::string dataRoot() const;
    std::string filePath() const;

    // Loads the options. With a year, that year becomes the working year
    // with the month last used in it. A missing file keeps the defaults.
    Status wczytaj(std::optional<int> nYear = std::nullopt);
    // What the last load found in the file and could not take (a working
    // year or month that is none), one line each with what stands in for
    // it ("[Praca] Rok=../../x (w zamian bieżący rok)"); the file keeps it.
    const std::vector<std::string> &unreadableValues() const { return m_unreadable; }
    // Stores the options and the working year and month this object changed.
    Status zapisz();
    // Stores the working month of the working year (both as the global
    // variables hold them) alone, as zapiszOpcje does for an option.
    Status zapiszMiesiac();
    // Stores this one option as it is now and leaves every other entry of
    // the file as it is on disk (a run whose other changes are not to be
    // kept may still keep this one).
    Status zapiszOpcje(std::string_view name);

    // The working year and month as loaded (or set by their writers).
    int rok() const { return m_rok; }
    int miesiac() const { return m_miesiac; }
    void setRok(int rok) { m_rok = rok; }
    void setMiesiac(int miesiac) { m_miesiac = miesiac; }
    // The calendar year a missing working year defaults to.
    void setCurrentYear(int year) { m_currentYear = year; }

    // Option members by name (any letter case). Reading an undeclared
    // option is an error of the program: it asserts and reads empty.
    std::string text(std::string_view name) const;
    long long number(std::string_view name) const;
    // A number option with its decimals (the toolbar size is 1, 1.5 or 2).
    Decimal decimal(std::string_view name) const;
    bool logical(std::string_view name) const;
    Date date(std::string_view name) const;
    void setText(std::string_view name, std::string value);
    void setNumber(std::string_view name, long long value);
    void setDecimal(std::string_view name, const Decimal &value);
    void setLogical(std::string_view name, bool value);
    void setDate(std::string_view name, const Date &value);

    std::string separatorDaty() const { return text("separatorDaty"); }
    std::string compoundDBE() const { return text("compoundDBE"); }
    std::string interfejs() const { return text("interfejs"); }

    // SQL settings: the program server's settings file in the program
    // folder (platform/db/sql/SqlSettings.h).
    struct Sql {
        // Loads them into the session's SQL server.
        void wczytaj();
        // Opens the SQL settings window (OknoUstawienSQL.h).
        std::shared_ptr<Window> edytuj();
    } sql;

private:
    std::string &slot(std::string_view name);
    const std::string &slot(std::string_view name) const;
    // The working year and month from the global variables, when they hold them.
    void takeWorkingPeriod();
    // Re-reads the file under its lock, lets `apply` set what this object
    // changed, and replaces the file when anything was set.
    Status saveChanges(const std::function<Status(OptionsFile &file, bool &changed)> &apply);

    std::string m_dataRoot;
    std::map<std::string, std::string> m_values; // by declared name, stored form
    int m_rok = 0;
    int m_miesiac = 1;
    int m_currentYear = 0;
    // What the file held when this object last read or saved it (defaults
    // for missing keys): a value that differs from it is a change of ours.
    std::map<std::string, std::string> m_stored;
    int m_storedRok = 0;
    int m_storedMiesiacRok = 0; // the year whose month m_storedMiesiac is
    int m_storedMiesiac = 1;
    std::vector<std::string> m_unreadable;
};

} // namespace zv
