// An owner or partner of the company as the month-end forms read him: one
// record of the working year's WSPOLNIK.
#pragma once

#include "platform/os/Status.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class Table;

// True for the insurance title code of a person collaborating with an owner
// (0511xx), who is no owner himself.
bool toOsobaWspolpracujaca(std::string_view titleCode);

struct Wspolnik {
    std::uint32_t rekord = 0; // record number in WSPOLNIK
    std::string imie, nazwisko, nip, pesel;
    // The PESEL the insurer knows him by: that of the ZUS payer data, or his own.
    std::string zusPESEL;
    // The tax micro-account: the one stored, or the one of his NIP.
    std::string mikrorachunek;
    // The contribution account (NRS): the one stored, or the one of his NIP.
    std::string numerRachunkuSkladkowego;
    int podOkres = 0; // advances: 0 monthly, 1 quarterly
    int pit5L = 0;    // 0 scale and linear, 1 scale, 2 linear
    std::string kodTytulu;

    // The current record of `t`.
    static Wspolnik wczytaj(const Table &t);
};

// The owners of the working year, in the order the table gives them,
// collaborating persons left out, those `wybierz` takes (all without it).
// The current work area stays current. The failure when the table cannot
// be opened or read to its end: a shorter list would drop owners unseen.
Result<std::vector<Wspolnik>> wspolnicy(const std::function<bool(const Wspolnik &)> &wybierz = {});

} // namespace zv
