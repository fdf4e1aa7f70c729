// A session for macro tests: a few harmless public functions and classes,
// and the global variables the golden files use.
#pragma once

#include "platform/runtime/Session.h"
#include "platform/runtime/Value.h"

#include <memory>
#include <string>

namespace zv::macrotest {

// SUMA(n...)       sum of its arguments
// DLUGOSC(c)       length of a text in characters
// BLAD(c)          raises a run-time error with that message
// BLADPLIKU(c)     raises one with its own context "PLIK.DBF"
// LICZNIK()        adds one to the global nWywolan and returns it
// EVAL(b, x...)    runs a code block
// KONTO            new(cNazwa, nSaldo); members nazwa, saldo; wplac(n) -> self; opis()
// PLANSKROTOW      new(oRodzic); member oRodzic
// INDEKSOWANIE     class method Indeksuj(xLata, lPelne): sets cOstatnie, returns .T.
// Every global it declares may be assigned by macros, except KatalogKorzenia
// (read only) and cHaslo (a secret).
void registerTestNames(Session &session);

// "NIL", ".T.", "4000.00", "'text'", "{1, 'a'}", "<KONTO>", "{|| ...}".
std::string show(const Value &value);

} // namespace zv::macrotest
