#include "platform/libs/customerhub/Portal.h"
#include "period_close/Wspolne.h"
#include "period_close/ZakonczOkres.h"
#include "platform/db/Table.h"
#include "platform/db/TableWalk.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Globals.h"
#include "platform/runtime/OneLine.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OknoPostepu.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace zv {
namespace {

using P = PrzegladarkaZakonczeniaOkresu;

int rokKsiegowy()
{
    return static_cast<int>(globals().integer("RokKsiegowy"));
}

// A field's value as the portal texts write it.
std::string wartosc(const Table &t, int field)
{
    const FieldDef &def = t.fields()[static_cast<std::size_t>(field)];
    const Value v = t.get(field);
    std::string out;
    switch (def.type) {
    case FieldType::Logical: out = v.isLogical() && v.asLogical() ? "1" : "0"; break;
    case FieldType::Date:
    case FieldType::DateTime:
        if (v.isDate() && !v.asDate().isEmpty()) {
            char buffer[16];
            const Date d = v.asDate();
            std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year(), d.month(), d.day());
            out = buffer;
        }
        break;
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Binary:
    case FieldType::Currency:
        out = text::trim(text::fromNumber(v.isNumber() ? v.asNumber() : Decimal(), def.decimals));
        break;
    default: out = v.isText() ? v.asText() : std::string(); break;
    }
    return text::oneLine(out);
}

std::string jedynka(const Table &t, const char *field)
{
    const Value v = t.get(field);
    return v.isLogical() && v.asLogical() ? "1" : "0";
}

std::string tekstPola(const Table &t, const char *field)
{
    const Value v = t.get(field);
    return v.isText() ? text::trim(text::oneLine(v.asText())) : std::string();
}

bool zalogowany()
{
    return portalApi().jestZalogowany();
}

// One record the portal described: field name -> value.
using RekordPortalu = std::map<std::string, std::string>;

// The records of an INI-style text: each section one record, its keys the
// fields.
std::vector<RekordPortalu> rekordyZIni(const std::string &ini)
{
    std::vector<RekordPortalu> out;
    std::size_t pos = 0;
    while (pos < ini.size()) {
        std::size_t end = ini.find('\n', pos);
        if (end == std::string::npos)
            end = ini.size();
        std::string line = ini.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with("[")) {
            out.emplace_back();
        } else if (const auto eq = line.find('='); eq != std::string::npos && !out.empty()) {
            out.back()[text::upper(text::trim(line.substr(0, eq)))] = text::trim(line.substr(eq + 1));
        }
    }
    return out;
}

// The text that describes the current KONTA record to the portal: every
// field, in the table's order, as the journal text writes values.
std::string trescKonta(const Table &t)
{
    std::string out = "[KONTA]\r\n";
    for (int i = 0; i < t.fieldCount(); ++i)
        out += t.fields()[static_cast<std::size_t>(i)].name + "=" + text::trim(wartosc(t, i)) + "\r\n";
    return out;
}

// The portal's account holds the same values as the current record.
bool takieSame(const RekordPortalu &portal, const Table &t)
{
    for (int i = 0; i < t.fieldCount(); ++i) {
        const std::string &name = t.fields()[static_cast<std::size_t>(i)].name;
        auto it = portal.find(text::upper(name));
        if ((it == portal.end() ? std::string() : it->second) != text::trim(wartosc(t, i)))
            return false;
    }
    return true;
}

} // namespace

// The journal entry text of the current DZIENNIK record.
std::string tekstDokumentu(const Table &t, int rok)
{
    std::string out = "[DOKUMENT]\r\nROK=" + std::to_string(rok) + "\r\n";
    for (int i = 0; i < t.fieldCount(); ++i) {
        const std::string &name = t.fields()[static_cast<std::size_t>(i)].name;
        if (name == "ID" || name == "WST_UZYTK" || name == "WST_DATA" || name == "ZMI_UZYTK" ||
            name == "ZMI_DATA")
            continue;
        out += name + "=" + (name == "UID_SYNC" ? std::string("2") : wartosc(t, i)) + "\r\n";
    }
    return out;
}

bool ZakonczOkres::synchronizujFirma()
{
    if (!zalogowany())
        return false;
    const int rok = rokKsiegowy();
    std::string tekst = "[FIRMA@" + std::to_string(rok) + "]\r\n";
    tekst += "KOD=" + text::trim(text::oneLine(firmaTekst("kod"))) + "\r\n";
    tekst += "URZADSKARB=" + text::trim(text::oneLine(firmaTekst("urzadSkarbowy"))) + "\r\n";
    const char *pola[] = {"RYCZALT",  "RYCZ_KW1",  "RYCZ_KW2",  "RYCZ_KW3",
                          "RYCZ_KW4", "RYCZALT_N", "KARTA_POD", "BEZ_F_OPD"};
    if (OTWORZZBIOR("FIRMA") >= 0) {
        Table *t = tablePool().table();
        const bool jest = t && t->goTop().isOk() && !t->eof();
        for (const char *pole : pola)
            tekst += std::string(pole) + "=" + (jest ? jedynka(*t, pole) : std::string("0")) + "\r\n";
        ZAMKNIJZBIOR();
    } else {
        for (const char *pole : pola)
            tekst += std::string(pole) + "=0\r\n";
    }
    return portalApi().PatchCompanySetting(rok, tekst);
}

bool ZakonczOkres::synchronizujKonto()
{
    if (OTWORZZBIOR("KONTA") < 0) {
        // A company without a chart of accounts has nothing to send.
        if (const Status &why = tablePool().lastError(); why.kind() != Status::Kind::NotFound)
            NIEPOWODZENIE("Nie można zsynchronizować konta księgowego: " + why.message());
        return false;
    }
    // The table closes however the step ends; a close that fails is
    // recorded (a destructor can neither throw nor ask).
    struct Zamknij {
        ~Zamknij() { reportDroppedFailure(tablePool().closeLast()); }
    } zamknij;
    Table *t = tablePool().table();
    if (!t)
        return false;
    if (!zalogowany())
        return false;
    const int rok = rokKsiegowy();
    const std::vector<RekordPortalu> portal = rekordyZIni(portalApi().GetLedgerAccounts(rok));
    const int konto = t->fieldIndex("KONTO");
    bool przerwano = false;
    const Status przejscie = konto < 0 ? Status::ok() : walkTable(*t, [&] {
        if (!zalogowany()) {
            przerwano = true;
            return false;
        }
        const std::string numer = t->getText(konto);
        const auto znalezione = std::find_if(portal.begin(), portal.end(), [&](const RekordPortalu &r) {
            auto it = r.find("KONTO");
            return it != r.end() && it->second == text::trimRight(numer);
        });
        bool przyjete = true;
        if (znalezione == portal.end())
            przyjete = portalApi().AddLedgerAccount(rok, trescKonta(*t));
        else if (!takieSame(*znalezione, *t))
            przyjete = portalApi().PatchLedgerAccount(rok, numer, trescKonta(*t));
        if (!przyjete) {
            NIEPOWODZENIE("Nie można zsynchronizować konta księgowego");
            przerwano = true;
        }
        return !przerwano;
    });
    if (przerwano)
        return false;
    if (!przejscie) {
        NIEPOWODZENIE("Nie można zsynchronizować konta księgowego: " + przejscie.message());
        return false;
    }
    for (const RekordPortalu &r : portal) {
        if (!zalogowany())
            return false;
        auto it = r.find("KONTO");
        const std::string numer = it == r.end() ? std::string() : it->second;
        // An account that cannot be looked up is not taken for one deleted
        // here: the portal keeps it.
        const QueryStep tutaj =
            XQLEXISTS("FROM KONTA WHERE ROK={1} AND KONTO={2}", {Value(rok), Value(numer)});
        if (tutaj.failed()) {
            NIEPOWODZENIE("Nie można zsynchronizować konta księgowego: " + tutaj.status().message());
            return false;
        }
        if (!tutaj.found() && !portalApi().DeleteLedgerAccount(rok, numer)) {
            NIEPOWODZENIE("Nie można zsynchronizować konta księgowego");
            return false;
        }
    }
    return true;
}

bool ZakonczOkres::synchronizujDaneWlasciciela()
{
    if (!zalogowany())
        return false;
    bool wynik = true;
    if (OTWORZZBIOR("WSPOLNIK") < 0)
        return true;
    Table *t = tablePool().table();
    if (t && t->recordCount() == 1 && t->goTop().isOk() && !t->eof()) {
        const int rok = rokKsiegowy();
        std::string tekst = "[WSPOLNIK@" + std::to_string(rok) + "]\r\n";
        for (const char *pole :
             {"IMIE", "NAZWISKO", "KRAJ", "WOJEWODZTW", "POWIAT", "GMINA", "ULICA", "NRDOMU", "NRLOKALU",
              "MIEJSCOWOS", "KOD", "POCZTA", "URZADSKARB", "NIP_KOD", "NIP", "PESEL", "BANK", "KONTO"})
            tekst += std::string(pole) + "=" + tekstPola(*t, pole) + "\r\n";
        const Value urodzony = t->get("DATAURODZE");
        const std::string separator = opcjaTekst("separatorDaty");
        tekst += "DATAURODZE=" +
                 (urodzony.isDate() && !urodzony.asDate().isEmpty()
                      ? urodzony.asDate().format(separator.empty() ? '.' : separator[0])
                      : std::string()) +
                 "\r\n";
        if (!portalApi().PatchNaturalPerson(rok, tekst))
            wynik = false;
        if (wynik) {
            const Value zus = t->get("ZUS_WSP");
            if (!portalApi().PatchNaturalPersonSocialInsurance(rok,
                                                               zus.isText() ? zus.asText() : std::string()))
                wynik = false;
        }
    }
    ZAMKNIJZBIOR();
    return wynik;
}

void ZakonczOkres::zakoncz()
{
    const int obszar = tablePool().current();
    std::shared_ptr<Window> oczekiwanie = gui().open<OknoOczekiwania>("Trwa zakańczanie okresu");
    bool sukces = true, dalej = true;
    // Each step runs only while somebody is logged in; once nobody is, the
    // steps that remain are skipped.
    auto krok = [&dalej] {
        if (dalej && !zalogowany())
            dalej = false;
        return dalej;
    };
    if (krok() && !synchronizujFirma()) {
        if (oczekiwanie)
            oczekiwanie->destroy();
        return;
    }
    // An account not sent is told by the step itself; the rest goes on.
    if (krok())
        synchronizujKonto();
    if (krok() && OTWORZZBIOR("DZIENNIK") >= 0) {
        Table *t = tablePool().table();
        const int rok = rokKsiegowy();
        const int uidSync = t ? t->fieldIndex("UID_SYNC") : -1;
        const Status przejscie = !t || uidSync < 0 ? Status::ok() : walkTable(*t, [&] {
            const long stan = static_cast<long>(t->getNumber(uidSync).toInteger());
            if (stan != 0 && stan != 1)
                return true;
            const std::string tekst = tekstDokumentu(*t, rok);
            if (!(dalej && zalogowany())) {
                dalej = false;
                return false;
            }
            const Value uid = t->get("UID");
            if (portalApi().PatchLedgerEntry(uid.isText() ? uid.asText() : std::string(), tekst)) {
                FORCERECLOCK();
                const Status zapisany = t->setNumber(uidSync, Decimal(2));
                RECUNLOCK();
                if (!zapisany) {
                    // The portal has the document; unmarked, it is sent again next time.
                    NIEPOWODZENIE("Nie można zapisać stanu synchronizacji dokumentu: " + zapisany.message());
                    sukces = false;
                }
            } else {
                if (auto d = Diagnostyka::instance(); d && d->wlaczona)
                    d->trace(tekst);
                NIEPOWODZENIE("Nie można zsynchronizować dokumentu");
                sukces = false;
            }
            return true;
        });
        ZAMKNIJZBIOR();
        if (!przejscie) {
            NIEPOWODZENIE("Nie można zsynchronizować dokumentów: " + przejscie.message());
            sukces = false;
        }
    }
    if (krok() && !portalApi().DeleteLedgerResults(nRok(), nMiesiac())) {
        NIEPOWODZENIE("Nie można usunąć dokumentów");
        sukces = false;
    }
    if (krok() && oPrzegladarka) {
        for (int row = 1; row <= oPrzegladarka->rowCount(); ++row) {
            const Value &tick = oPrzegladarka->element(row, P::kolumna("ZALACZ"));
            if (!oPrzegladarka->czyWierszToWpis(row) || !(tick.isLogical() && tick.asLogical()))
                continue;
            if (!(dalej && zalogowany())) {
                dalej = false;
                break;
            }
            auto tekst = [&](const char *column) {
                const Value &v = oPrzegladarka->element(row, P::kolumna(column));
                return v.isText() ? v.asText() : std::string();
            };
            if (!portalApi().PostLedgerResult(nRok(), nMiesiac(), tekst("NAZWA"), "",
                                              text::left(tekst("KOD"), 6), text::left(tekst("PODKOD"), 10),
                                              oPrzegladarka->element(row, P::kolumna("KWOTA")),
                                              oPrzegladarka->element(row, P::kolumna("PLIK")))) {
                NIEPOWODZENIE("Nie można przesłać dokumentu");
                sukces = false;
                break;
            }
        }
    }
    tablePool().select(obszar);
    poZakonczeniu(sukces, oczekiwanie);
}

} // namespace zv
