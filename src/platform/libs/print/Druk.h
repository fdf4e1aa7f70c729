// The print engine: its published variables, automatic PDF output (every
// printout goes straight to a PDF file in a chosen folder, protected with a
// password, and leaves the file's full name behind), printing a list of
// files, file-name preparation and the display text of amounts.
//
// Published variables (global variables, declared by declarePrintGlobals):
//   lDrukPDFAutomatyczny   true: printouts go to PDF files without dialogs
//   cDrukPDFAutomatyczny   the folder of those files
//   cDrukPDFHaslo          their password ("" none)
//   cDrukPDFNazwaPliku     the full name of the PDF written last
//   WymusWydrukDoPlikuPDF  a name the next printout's file must take (NIL none)
//   DrukarkaOrientacja     page orientation of the printout (0 portrait)
//   DrukarkaWszystkie, DrukarkaNieparzyste, DrukarkaParzyste, DrukarkaStrony
//                          the page switches and the page range
//   DrukarkaPDFPrefiks     the file-name prefix of the PDF options
//   lDrukPDFWyslijInformujOstanieWysylki  report the outcome of a mail
#pragma once

#include "platform/runtime/Decimal.h"
#include "platform/runtime/Status.h"
#include "platform/ui/ListPrint.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zv {

// Declares the variables above with their defaults (an existing variable
// keeps its value).
void declarePrintGlobals();

// A text usable as a file name: characters a file name cannot hold become
// '_', surrounding blanks go.
std::string PRZYGOTUJNAZWEPLIKU(std::string_view text);

// An amount as shown on printouts: thousands separated by a blank, a comma
// and two decimals ("1 250,00", "-12,50").
std::string ZLOTY(const Decimal &amount);

// Prints a document. In automatic mode it is written, protected with
// cDrukPDFHaslo, to "<cDrukPDFAutomatyczny>/<name>.pdf" (the name made safe,
// or WymusWydrukDoPlikuPDF when that is set), replacing the file as a whole;
// cDrukPDFNazwaPliku then holds its full name, or "" when nothing could be
// written. Outside automatic mode the PDF goes to the program's private
// temporary folder and the user prints it on a printer of the print dialog.
// The path, or why not.
Result<std::string> drukujDokument(const PrintedList &document, const std::string &name);

// Starts a series of automatic printouts (a month-end preparation): within
// a series no printout replaces the file of another one of the same name;
// the later one gets " (2)", " (3)" ... before ".pdf".
void zacznijSerieDrukowPDF();

// One file to print and its page orientation.
using PlikDoDruku = std::pair<std::string, int>;
// Prints PDF files as one job on the printer the user picks (orientation 0
// portrait, else landscape); a user who cancels the print dialog is no failure.
Status DRUKUJPLIKI(const std::vector<PlikDoDruku> &files, const std::string &title);

} // namespace zv
