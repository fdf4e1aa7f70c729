// What the partner editor asks of the basics, payroll, ledger and printout
// libraries, in one place. Each entry is the plainest working form; a
// library that takes over an entry replaces it here, and the editor's code
// does not change.
#pragma once

#include "platform/runtime/Date.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/Value.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zv {

class Widget;
class Window;

// One exemption period: reason ("L4" or "Inny"), first and last day, and the
// illness code (0 for none).
struct OkresZwolnienia {
    std::string powod;
    Date od;
    Date doDnia;
    int kodChoroby = 0;
    friend bool operator==(const OkresZwolnienia &, const OkresZwolnienia &) = default;
};
using OkresyZwolnienia = std::vector<OkresZwolnienia>;

// The periods as the partner record's memo OKR_ZWOL stores them, and back
// (an empty or unreadable memo gives no periods).
std::string okresyZwolnieniaDoXML(const OkresyZwolnienia &periods);
OkresyZwolnienia okresyZwolnieniaZXML(const std::string &xml);

// The birth date a PESEL encodes; the empty date when it encodes none.
Date peselBirthDate(std::string_view pesel);
// True for the insurance title code of a person collaborating with an owner.
bool toOsobaWspolpracujaca(std::string_view titleCode);
// The date from which a flat-rate company keeps the book again; empty when
// the company names none.
Date dataPowrotuNaPKPiR();
// The company's revenue of a year; nothing when it cannot be given.
std::optional<Decimal> przychodRoku(int year);
// A person's social contributions of a year posted to the book, and those
// deducted from income.
Decimal skladkiSpoleczneZaliczoneDoPKPiR(std::string_view pesel, int year);
Decimal skladkiSpoleczneOdliczoneWRoku(std::string_view pesel, int year);
// A text date of the public register ("2020-05-04", "04.05.2020").
Date parsujDate(std::string_view text);
// An amount as display text: "1 234,56 zł".
std::string zloty(const Decimal &amount);

// An entry of the public business register.
struct WpisRejestru {
    std::string Nazwisko, Imie, NIP, Adres, KodPocztowy, Miejscowosc, Kraj, Wojewodztwo, Powiat, Gmina;
    std::string DataRozpoczeciaDzialalnosci;
};

// Services of other subsystems and libraries that the editor starts. Each
// is empty until the program wires it; an empty one does nothing.
struct PartnerEditorServices {
    // Looks the NIP up in the register and hands the entry to `onEntry`.
    std::function<void(const std::string &nip, const std::function<void(const WpisRejestru &)> &onEntry)>
        rejestrKontrahentowWybierz;
    // Opens the exemption-periods window on a copy of the periods; it hands
    // its periods to `writeBack` whenever it closes.
    std::function<void(const OkresyZwolnienia &, std::function<void(const OkresyZwolnienia &)> writeBack)>
        oknoOkresowZwolnienia;
    // Prints the partner card of the current record with the computed table
    // and the health, social and Labour Fund posting flags.
    std::function<void(Window &editor, const ArrayRef &months, bool health, bool social, bool fund)>
        drukujWspolnika;
    // Opens the posting of ZUS contributions to the book.
    std::function<void(Widget &button)> ksiegowanieZUS;
    // Tells the company editor to reload its business start date.
    std::function<void()> odswiezDateRozpoczeciaDzialalnosci;
    // Runs the daily share-sum check of all partners.
    std::function<void()> sprawdzSumeUdzialow;
    // The accounting functions behind przychodRoku, dataPowrotuNaPKPiR and
    // the payroll library's yearly contribution sums.
    std::function<std::optional<Decimal>(int year)> przychodRoku;
    std::function<Date()> dataPowrotuNaPKPiR;
    std::function<Decimal(const std::string &pesel, int year)> skladkiZaliczoneDoPKPiR;
    std::function<Decimal(const std::string &pesel, int year)> skladkiOdliczoneWRoku;
};
PartnerEditorServices &partnerEditorServices();

} // namespace zv
