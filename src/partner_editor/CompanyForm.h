// What decides the partner editor's form: the working year and the current
// company's taxation and size, read once when the window is built.
#pragma once

#include "platform/runtime/Date.h"

#include <string>

namespace zv {

struct CompanyForm {
    int year = 0;
    int month = 1;
    bool pkpir = false;
    bool ryczalt = false;
    bool powrotNaPKPiR = false;
    bool kartaPodatkowa = false;
    bool ewidencjaNajmu = false; // ewidencjaPrzychoduNaPotrzebyNajmuPrywatnego
    long iloscWspolnikow = 0;
    long iloscOsobFizycznych = 0;
    std::string formaPrawna;
    bool pit5p = false; // the company setting PIT5P is set

    // The contribution settings of the book: the company keeps the book, or
    // returns to it by the last day of the working month.
    bool bookBranch = false;
    // Not the book branch, and the company keeps the flat-rate register.
    bool flatRateBranch = false;
    // The income-tax tab's variants.
    bool taxBook() const { return pkpir || (ryczalt && powrotNaPKPiR); }
    bool taxFlatRate() const { return !taxBook() && ryczalt; }

    // From RokKsiegowy, MiesiacKsiegowy, oFirma and oUstawieniaFirmy.
    static CompanyForm current();
};

} // namespace zv
