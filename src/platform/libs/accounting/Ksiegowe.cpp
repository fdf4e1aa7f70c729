#include "platform/libs/accounting/Ksiegowe.h"

#include "platform/libs/core/OknoGlowne.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Messages.h"

#include <cstdio>
#include <random>

namespace zv {
std::string noweUID()
{
    static thread_local std::mt19937_64 gen{[] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
        return std::mt19937_64(seq);
    }()};
    unsigned char b[16];
    for (int i = 0; i < 16; i += 8) {
        unsigned long long r = gen();
        for (int j = 0; j < 8; ++j)
            b[i + j] = static_cast<unsigned char>(r >> (8 * j));
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    char out[37];
    std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return out;
}

Value FunkcjeKsiegowe::zmianaWDokumentachKsiegowych()
{
    ++m_zmiany;
    return {};
}

const ClassInfo &FunkcjeKsiegowe::info()
{
    static const ClassInfo k =
        ClassBuilder<FunkcjeKsiegowe>("FunkcjeKsiegowe")
            .method("newUID", &FunkcjeKsiegowe::newUID)
            .method("zmianaWDokumentachKsiegowych", &FunkcjeKsiegowe::zmianaWDokumentachKsiegowych)
            .build();
    return k;
}

void Ewidencje::ustawLiczbeEwidencji(int count)
{
    m_liczba = count < 0 ? 0 : count;
    m_pokazywana = 1;
}

std::string Ewidencje::KrotkiNumer(long numer) const
{
    return "E" + std::to_string(numer);
}

Value Ewidencje::ZmienPokazywana()
{
    if (!ewidencjeAktywne()) {
        POWIADOMIENIE("Ewidencje VAT nie są prowadzone.");
        return {};
    }
    std::vector<std::string> captions;
    for (int n = 1; n <= m_liczba; ++n)
        captions.push_back(KrotkiNumer(n));
    int chosen = PYTANIECUSTOMOWE("Wybierz ewidencję VAT", "Zmiana ewidencji", captions);
    if (chosen >= 1 && chosen <= m_liczba && chosen != m_pokazywana) {
        m_pokazywana = chosen;
        powiadomOknoGlowne("Aktualizuj");
    }
    return {};
}

const ClassInfo &Ewidencje::info()
{
    static const ClassInfo k = ClassBuilder<Ewidencje>("Ewidencje")
                                   .method("ewidencjeAktywne", &Ewidencje::ewidencjeAktywne)
                                   .method("pokazNumerEwidencji", &Ewidencje::pokazNumerEwidencji)
                                   .method("KrotkiNumer", &Ewidencje::KrotkiNumer)
                                   .method("ZmienPokazywana", &Ewidencje::ZmienPokazywana)
                                   .build();
    return k;
}

void registerAccountingPublicNames(PublicNames &names)
{
    // Both are used through their class objects only; `new` gives the
    // class side's own instance too.
    auto funkcje = std::make_shared<FunkcjeKsiegowe>();
    names.addClass(
        "FunkcjeKsiegowe", [funkcje](const Args &) -> ObjectRef { return funkcje; }, funkcje);
    auto ewidencje = std::make_shared<Ewidencje>();
    names.addClass(
        "Ewidencje", [ewidencje](const Args &) -> ObjectRef { return ewidencje; }, ewidencje);
}

} // namespace zv
