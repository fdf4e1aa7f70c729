// Named network sections: a section is an exclusive lock on one byte of the
// file "Sekcje.lck" in the current data root. The locks are the operating
// system's byte-range locks on that file, so a section holds between
// processes and between computers that share the data root on a file system
// that carries byte-range locks (NFS, SMB), whatever their temporary folders.
//
// A process may enter a section it holds again; it leaves it when it has
// left it as often as it entered.
//
// Sections take bytes 1 to 0x3FFFFFFF of the file; from kYearLocks on, one
// byte a year, are the locks of the years being created (YearInCreation.h);
// from kYearsInUse on, one byte a year, the locks of the years worked in
// (RokWPracy below); the byte kDataRootInUse is held by every process that
// works with the data root (DataRootInUse.h).
#pragma once

#include "platform/os/Status.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

class SEKCJASIECIOWA {
public:
    // Enters the section; with lCzekaj waits up to kWait for another holder
    // to leave. False when it stays held elsewhere or the sections file of
    // the data root cannot be opened.
    static bool wejdz(std::string_view cName, bool lCzekaj = true);
    // The same, waiting up to `wait` (0: not at all).
    static bool wejdz(std::string_view cName, std::chrono::milliseconds wait);
    // The same, saying why not: Busy when the section stays held elsewhere,
    // another failure (with the system's reason) when the sections file
    // cannot be opened or locked.
    static Status enter(std::string_view cName, std::chrono::milliseconds wait);
    static void opusc(std::string_view cName);

    static constexpr std::chrono::milliseconds kWait{30000};
    static constexpr const char *kPlik = "Sekcje.lck";
    static constexpr uint64_t kYearLocks = 0x40000000;
    static constexpr uint64_t kYearsInUse = 0x40010000;
    static constexpr uint64_t kDataRootInUse = 0x40020000;
};

// The year this process works in. Every process that works in a year of the
// data root holds a shared lock on that year's byte of the sections file
// while it does (the system lets it go when the process ends, however it
// ends); a year's removal turns this process's lock exclusive without
// waiting, so it is refused while any other process works in the year.
class RokWPracy {
public:
    // From now on this process works in `year` of the current data root:
    // its lock is taken (waiting a few seconds while the year is being
    // removed) and the lock of the year worked in before is let go.
    static Status pracuj(int year);
    // The year is to be removed: Busy while another process works in it,
    // another failure (with the system's reason) when the sections file
    // cannot be used. Held until zwolnij or the end of the process.
    static Status zajmijDoUsuniecia(int year);
    // The removal did not happen: the lock is shared again.
    static void zwolnij();
    // The removal is done: this process works in no year any more, and the
    // year's lock goes (a new year of that number may be made and worked
    // in, by the program started again after the removal among others).
    static void letGo();
    // Whether the work in the year must not go on after pracuj refused it:
    // always while another process removes the year; a sections file that
    // cannot be used only in the network edition (in the single-user
    // edition the control table's lock keeps every other program out).
    static bool stopsTheWork(const Status &refused, bool networkEdition);
    // What a user is told when pracuj refused `year` for this reason.
    static std::string whyRefused(int year, const Status &refused);
};

// Holds a section for a scope, waiting up to `wait` to enter it.
class Sekcja {
public:
    explicit Sekcja(std::string name, std::chrono::milliseconds wait = SEKCJASIECIOWA::kWait);
    ~Sekcja();
    Sekcja(const Sekcja &) = delete;
    Sekcja &operator=(const Sekcja &) = delete;
    bool held() const { return m_status.isOk(); }
    // Why it is not held (see SEKCJASIECIOWA::enter).
    const Status &status() const { return m_status; }

private:
    std::string m_name;
    Status m_status;
};

// The section that makes a check-then-write on one table safe between
// workstations: "Tabela " and the table file's path inside the data root,
// with or without ".dbf" (the same on every computer, wherever the share is
// mounted).
std::string sekcjaTabeli(std::string_view tablePath);

} // namespace zv
