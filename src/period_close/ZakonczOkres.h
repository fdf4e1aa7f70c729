// The month-end period close: a modal window for an accounting month that
// prepares the month's documents into a list of items (przygotujDokumenty),
// prints, saves or mails the ticked ones (drukuj, zapisz, wyslij) and, with
// "Portal", synchronises the period with the client portal and advances the
// accounting month (zakoncz, poZakonczeniu).
//
// Created by name (ZAKONCZOKRES) with an optional year and month. When other
// windows are open and the user declines to close them, the object has no
// window and nothing was shown.
#pragma once

#include "period_close/PrzegladarkaZakonczeniaOkresu.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/PublicNames.h"
#include "platform/ui/GrupaOpcji.h"
#include "platform/ui/OknoModalne.h"
#include "platform/ui/PoleOpisu.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/PrzyciskZIkona.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zv {

class ZakonczOkres : public Object {
public:
    // The year and month (1..12); missing ones default to RokKsiegowy and
    // MiesiacKsiegowy.
    ZakonczOkres() = default;
    // Creates the close and opens its window (see above).
    static std::shared_ptr<ZakonczOkres> otworz(std::optional<int> rok = std::nullopt,
                                                std::optional<int> miesiac = std::nullopt);
    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }

    // The window; null when the user declined or after it was closed.
    std::shared_ptr<OknoModalne> okno() const { return m_okno.lock(); }

    int nRok() const;
    int nMiesiac() const;
    std::string cPrefiks() const;
    std::string przetworzPrefiks(const std::string &text) const;
    void zmianaMiesiacaKsiegowego();

    void przygotujDokumenty();
    void drukuj();
    void zapisz();
    void wyslij();
    void zakoncz();
    bool synchronizujFirma();
    bool synchronizujKonto();
    bool synchronizujDaneWlasciciela();

    // The symbol shown for a payment: the tax code, the form symbol or both,
    // by the option cZakonczOkresKsiegowyPokazujKodPodatkuPrzyDoZaplaty.
    static std::string wybierzOznaczenie(const std::string &kodPodatku, const std::string &symbolFormularza);

    // Fields: [0] year, [1] month, [2] prefix. Buttons: [0] "Portal",
    // [1] "Przygotuj", [2] "Drukuj", [3] "Zapisz", [4] "Wyślij", [5] "Anuluj".
    PoleZwijane *poleRoku() const { return m_rokPole; }
    PoleWyboruMiesiaca *poleMiesiaca() const { return m_miesiacPole; }
    PoleTekstowe *polePrefiksu() const { return m_prefiksPole; }
    const std::array<PrzyciskZIkona *, 6> &przyciski() const { return m_przyciski; }
    PrzegladarkaZakonczeniaOkresu *oPrzegladarka = nullptr;
    PoleOpisu *oOpis = nullptr;

    // The width of the description area for a drawing area W wide.
    static int szerokoscOpisu(int w);

    // Run state of one preparation (shared with the document kinds).
    struct Przebieg;

private:
    bool init(std::optional<int> rok, std::optional<int> miesiac);
    std::vector<std::string> pliki() const;
    void poZakonczeniu(bool sukces, const std::shared_ptr<Window> &oczekiwanie);

    std::weak_ptr<OknoModalne> m_okno;
    PoleZwijane *m_rokPole = nullptr;
    PoleWyboruMiesiaca *m_miesiacPole = nullptr;
    PoleTekstowe *m_prefiksPole = nullptr;
    std::array<PrzyciskZIkona *, 6> m_przyciski{};
};

class Table;
// The portal's text of a journal entry: the current record of DZIENNIK.
std::string tekstDokumentu(const Table &t, int rok);

// Registers ZakonczOkres by name and the close's option rows.
void registerPeriodClosePublicNames(PublicNames &names);

} // namespace zv
