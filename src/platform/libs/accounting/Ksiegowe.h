// The accounting layer's class-side services the main window and the
// repairs reach by name:
//  - FUNKCJEKSIEGOWE: `newUID` (a new identifier for a posted document or
//    entry, 36 characters) and `zmianaWDokumentachKsiegowych` (the set of
//    documents the accounting works from has changed);
//  - EWIDENCJE: the VAT registers, `ewidencjeAktywne`, `pokazNumerEwidencji`,
//    `KrotkiNumer` and `ZmienPokazywana` (the user picks the register shown;
//    the main window then refreshes its indicator).
#pragma once

#include "platform/runtime/Object.h"
#include "platform/runtime/PublicNames.h"

#include <string>

namespace zv {

// A random (version 4) identifier in its 36-character text form.
std::string noweUID();

class FunkcjeKsiegowe : public Object {
public:
    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }
    std::string newUID() { return noweUID(); }
    Value zmianaWDokumentachKsiegowych();
    // How often the set of documents changed this session.
    int zmiany() const { return m_zmiany; }

private:
    int m_zmiany = 0;
};

class Ewidencje : public Object {
public:
    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }

    // `count` registers in use (0: none); the one shown goes back to the first.
    void ustawLiczbeEwidencji(int count);
    bool ewidencjeAktywne() const { return m_liczba > 0; }
    long pokazNumerEwidencji() const { return m_pokazywana; }
    std::string KrotkiNumer(long numer) const;
    Value ZmienPokazywana();

private:
    int m_liczba = 0;
    long m_pokazywana = 1;
};

void registerAccountingPublicNames(PublicNames &names);

} // namespace zv
