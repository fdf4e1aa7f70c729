// What the partner editor asks of the basics, payroll, ledger and printout
// libraries, in one place. Each entry is the plainest working form; a
// library that takes over an entry replaces it here, and the editor's code
// does not change.
#pragma once

#include "platform/libs/basics/FunkcjeKsiegowe.h"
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

// The periods as the contribution computation and the exemption-periods
// window take them: rows {reason, first day, last day, illness code}; and
// back (rows of another form are left out).
Array okresyZwolnieniaJakoTablica(const OkresyZwolnienia &periods);
OkresyZwolnienia okresyZwolnieniaZTablicy(const Array &rows);

// The periods as the partner record's memo OKR_ZWOL stores them, and back
// (an empty or unreadable memo gives no periods).
std::string okresyZwolnieniaDoXML(const OkresyZwolnienia &periods);
OkresyZwolnienia okresyZwolnieniaZXML(const std::string &xml);

// True for the insurance title code of a person collaborating with an owner.
bool toOsobaWspolpracujaca(std::string_view titleCode);
// A text date of the public register ("2020-05-04", "04.05.2020").
Date parsujDate(std::string_view text);
// An amount as display text: "1 234,56 zł".
std::string zloty(const Decimal &amount);

// An entry of the public business register.
struct OsobaZRejestru {
    std::string Nazwisko, Imie, NIP, Adres, KodPocztowy, Miejscowosc, Kraj, Wojewodztwo, Powiat, Gmina;
    std::string DataRozpoczeciaDzialalnosci;
};
// The entry the NIP field's register lookup hands over (an object whose
// members are named as above); an empty entry for no object.
OsobaZRejestru osobaZRejestru(const ObjectRef &entry);

// Services of other subsystems and libraries that the editor starts. Each
// is empty until the program wires it; an empty one does nothing.
struct PartnerEditorServices {
    // Prints the partner card of the current record with the computed table
    // and the health, social and Labour Fund posting flags.
    std::function<void(Window &editor, const ArrayRef &months, bool health, bool social, bool fund)>
        drukujWspolnika;
};
PartnerEditorServices &partnerEditorServices();

} // namespace zv
