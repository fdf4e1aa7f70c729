// What the year windows and the year creation need from the rest of the
// program: the main window's windows and toolbar, the company reload, the
// options, and the libraries that carry their own data into a new year
// (fixed assets, payroll, mixed sales) or restart the program. The program
// wires each to its library; an entry left as it is keeps the default noted
// here. Tests replace single entries. One per session.
#pragma once

#include "platform/runtime/Date.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/Status.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zv {

class Table;

// What the payroll library gets to build a partner's contribution table for
// the new year (the second object of the carry-over).
struct NowaTabelaSkladek {
    std::string wariant;    // "U", "W", "S" or "P"
    bool chorobowe = false; // sickness insurance
    Date dataUrodzenia;
    Date rozpoczecieDzialalnosci;
    std::string zawieszenie; // twelve "T" or twelve spaces
    std::string pesel;
};

// December of the base year as the payroll library reads it from a partner record.
struct GrudzienSkladek {
    Decimal podstawaPelna; // the full social-insurance base
    bool chorobowe = false;
};

struct UslugiLat {
    UslugiLat();

    // GOkno:IloscOkien and GOkno:ZamknijOkna. Default: the main window's, 0
    // and nothing without one.
    std::function<int()> iloscOkien;
    std::function<void()> zamknijOkna;
    // GOkno:zaladujPasekNarzedzi. Default: the main window's, when there is one.
    std::function<void()> zaladujPasekNarzedzi;
    // WYBIERZTAFIRME.
    std::function<void()> wybierzTaFirme;
    // Opcje:zapisz() and Opcje:wczytaj(year, "", true). Default: the object
    // in the global Opcje, when there is one. A failed save is returned to
    // the caller, which must not go on as if the year were stored.
    std::function<Status()> zapiszOpcje;
    std::function<void(int year)> wczytajOpcje;
    // The years with data, oldest first. Default: the data root's year folders.
    std::function<std::vector<int>()> dostepneLata;
    // BILANSOTWARCIASRODKOWTRWALYCH(false), run while the base year is the
    // working year. Default: nothing.
    std::function<void()> bilansOtwarcia;
    // PLACE:utworzNowyRok(base folder, new folder, year). Default: nothing.
    std::function<void(const std::string &, const std::string &, int)> placeNowyRok;
    // SPRZEDAZMIESZANA(base year, flag):obliczUdzial(): the base year's share
    // of taxed sales in all sales, in percent. Default: no answer, and the
    // copied ratios stay as they are.
    std::function<std::optional<Decimal>(int baseYear, bool flag)> udzialSprzedazy;
    // ZUSWSPOLNIKA: December of the base year from the current partner record
    // (the current work area's). Default: the payroll library's.
    std::function<GrudzienSkladek(const Table &record, int baseYear)> grudzienSkladek;
    // ZUSWSPOLNIKA: the new year's contribution table as XML, filled with the
    // full base from January and computed. Default: the payroll library's.
    std::function<std::string(const NowaTabelaSkladek &)> nowaTabelaSkladek;
    // ZUSWSPOLNIKA:przeliczWszystko(). Default: nothing.
    std::function<void()> przeliczWspolnikow;
    // STAWKIVAT:Wczytaj(). Default: the basics library's cache.
    std::function<void()> wczytajStawkiVat;
    // oApp:restart(). Default: ends this run (its exit procedure included)
    // and then starts the program again.
    std::function<void()> restart;
};

// The session's services.
UslugiLat &uslugiLat();

} // namespace zv
