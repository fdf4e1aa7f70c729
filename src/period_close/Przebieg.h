// The state of one preparation run, shared by the document kinds.
#pragma once

#include "period_close/ZakonczOkres.h"
#include "platform/os/Status.h"

#include <string>

namespace zv {

struct ZakonczOkres::Przebieg {
    ZakonczOkres &okres;
    PrzegladarkaZakonczeniaOkresu &lista;
    int rok = 0;
    int miesiac = 0;
    // Where every PDF and XML file of the run goes: the temporary folder
    // and the company's tax number.
    std::string folder;
    bool skala = false;   // pays income tax on the scale
    bool liniowy = false; // pays the linear income tax
    bool maPracownikow = false;
    Status bladPracownikow;       // why the employees' table could not be read
    bool vatUeZnaleziona = false; // a VAT-UE declaration of the month exists
    bool vatUeWymagana = false;   // an audit file of the month requires one

    // Tick of a new row: the kind's not-ticked flag is empty.
    static bool zaznacz(std::string_view code);
    // Writes the text as the XML file beside the PDF printed last (its name
    // with ".xml" in place of ".pdf"): the file's path, or "" when it could
    // not be written.
    std::string xmlObokPdf(std::string_view tresc) const;
    // A problem row: the kind was not prepared, for the reason given (one
    // that a table gave names the table: "tabela NAME: " and why). The
    // kind's documents are not made up from other data in its place.
    void nieprzygotowano(std::string_view rodzaj, const Status &powod);
    // The same when the kind's table could not be opened or read.
    void nieOdczytano(std::string_view rodzaj, std::string_view tabela, const Status &powod);
    // Whether the kind's printout was made: one that failed is a problem
    // row, and the caller adds no row for it (that row would show the file
    // printed before).
    bool wydrukowano(std::string_view rodzaj, const Status &wydruk);
};

// The document kinds of a run, in the order of the list.
void przygotujKsiegi(ZakonczOkres::Przebieg &p, std::string_view rodzaj);
void przygotujPodatki(ZakonczOkres::Przebieg &p, std::string_view rodzaj);
void przygotujEdeklaracje(ZakonczOkres::Przebieg &p);
void przygotujJpk(ZakonczOkres::Przebieg &p);
void przygotujZus(ZakonczOkres::Przebieg &p);

} // namespace zv
