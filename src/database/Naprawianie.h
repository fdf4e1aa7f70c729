// NAPRAWIANIE(): the user's check and repair of the company's database.
// With every window closed and the database run done, it walks the book
// entries and posted documents, the warehouse document headers and
// positions, the contractors and the goods; corrects what it safely can
// (months, identifiers, document values and dates, contractor names),
// deletes warehouse records broken beyond repair, and lists its findings in
// a summary window (or says there were none). Faults it cannot settle are
// listed and left.
#pragma once

#include "platform/runtime/PublicNames.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace zv {

struct Ustalenie {
    std::string stan; // "Poprawiono", "Nie poprawiono", "Usunięto"
    std::string opis;
};

// The whole repair, windows included.
void NAPRAWIANIE();

// The walks over the six tables, in order, stopping a walk when `anuluj`
// is set; the findings in the order found. `krok` runs after each table.
std::vector<Ustalenie> sprawdzBazeDanych(const std::atomic<bool> *anuluj = nullptr,
                                         const std::function<void()> &krok = {});

// The summary window "Podsumowanie naprawiania bazy danych" (not waited for).
void pokazPodsumowanieNaprawiania(const std::vector<Ustalenie> &ustalenia);

void registerRepairPublicNames(PublicNames &names);

} // namespace zv
