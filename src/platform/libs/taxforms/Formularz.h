// A tax or insurance form that the month-end close fills and prints without
// showing it: filled for a month (and an owner) by the form that opens it,
// printed as one PDF through the print engine, and offering the amount of
// its transfer. Closing a form is letting it go.
#pragma once

#include "platform/runtime/Decimal.h"
#include "platform/runtime/Status.h"
#include "platform/services/PdfDocument.h"

#include <optional>
#include <string>

namespace zv {

// The period of a month as forms name it: "2026-03".
std::string okresFormularza(int rok, int miesiac);

class Formularz {
public:
    virtual ~Formularz() = default;

    // The amount the form's transfer pays; nothing when the form offers no
    // transfer.
    virtual std::optional<Decimal> przelew() const { return std::nullopt; }
    // The name a printout of the form is proposed under.
    virtual std::string proponowanaNazwaWydruku() const = 0;
    // The form as printed.
    virtual PrintedList wydruk() const = 0;

    // Prints the form (in automatic mode: one PDF whose name
    // cDrukPDFNazwaPliku keeps) under `nazwa`, or the proposed name.
    Result<std::string> drukuj(const std::string &nazwa = {}) const;
};

} // namespace zv
