#include "platform/libs/settings/OptionTable.h"

#include <cctype>

namespace zv {
namespace {

// An option the automatic archives act on: what they pack, where they copy
// it, which older archives they delete. A macro text cannot change it.
constexpr OptionDef archive(std::string_view name, OptionKind kind, std::string_view value)
{
    return {name, kind, value, /*stored=*/true, /*secret=*/false, /*fixedForMacros=*/true};
}

// An option that decides where the mail account's login and the month's
// documents go. A macro text cannot change it.
constexpr OptionDef mail(std::string_view name, OptionKind kind, std::string_view value, bool secret = false)
{
    return {name, kind, value, /*stored=*/true, secret, /*fixedForMacros=*/true};
}

constexpr OptionDef kOptions[] = {
    // Dates are shown as dd<sep>mm<sep>yyyy.
    {"separatorDaty", OptionKind::Text, "."},
    // The preferred compound table engine; it becomes the default engine
    // when it is loaded.
    {"compoundDBE", OptionKind::Text, "DBFNTX"},
    // "MDI", "TDI" or another value for neither.
    {"interfejs", OptionKind::Text, "MDI"},
    {"trybMenu", OptionKind::Number, "1"},
    {"darkMode", OptionKind::Logical, ".F."},
    // "ksef-2.0" once the user stopped the what's-new window.
    {"Nowosci", OptionKind::Text, ""},
    {"wielkoscPaskaNarzedzi", OptionKind::Number, "1"},
    {"maxIloscIkonPaskaNarzedzi", OptionKind::Number, "20"},
    // Starts every run switched off, as the notice of its toggle promises.
    {"uwzgledniajNiezaksiegowaneDokumenty", OptionKind::Logical, ".F.", /*stored=*/false},
    // Automatic archives.
    archive("ArchiwumFormat", OptionKind::Text, "zip"),
    archive("ArchiwumDzienne", OptionKind::Number, "7"),
    archive("ArchiwumMiesieczne", OptionKind::Number, "12"),
    archive("ArchiwumChmura", OptionKind::Logical, ".F."),
    archive("ArchiwumChmuraPlik", OptionKind::Text, ""),
    archive("ArchiwumNaPoczatku", OptionKind::Logical, ".F."),
    archive("ArchiwumNaKoncu", OptionKind::Logical, ".T."),
    archive("ArchiwumAutomatyczne", OptionKind::Logical, ".F."),
    archive("ArchiwumOstatnie", OptionKind::Date, ""),
    // Month-end close: the password of its PDF files, the symbol shown for a
    // payment ("podatek", "formularz" or "oba"), the save folder and the mail.
    {"cZakonczOkresKsiegowyHaslo", OptionKind::Text, "", /*stored=*/true, /*secret=*/true,
     /*fixedForMacros=*/true},
    {"cZakonczOkresKsiegowyPokazujKodPodatkuPrzyDoZaplaty", OptionKind::Text, "podatek"},
    {"lZakonczOkresKsiegowyZapamietajOstatniKatalog", OptionKind::Logical, ".T."},
    {"cZakonczOkresKsiegowyOstatniKatalog", OptionKind::Text, ""},
    {"cZakonczOkresKsiegowyMailTemat", OptionKind::Text, "Dokumenty za %miesiac% %rok%"},
    {"cZakonczOkresKsiegowyMailTresc", OptionKind::Text, "%podsumowanie%"},
    mail("cZakonczOkresKsiegowyMail", OptionKind::Text, ""),
    // The mail account: the SMTP server and its port, whether the
    // connection must be encrypted, the login and its password (kept
    // protected), the sender's address and the signature under mails. The
    // close's recipient and the account are out of a macro text's reach.
    mail("cPocztaSerwer", OptionKind::Text, ""),
    mail("nPocztaPort", OptionKind::Number, "587"),
    mail("lPocztaTLS", OptionKind::Logical, ".T."),
    mail("cPocztaUzytkownik", OptionKind::Text, ""),
    mail("cPocztaHaslo", OptionKind::Text, "", /*secret=*/true),
    {"cPocztaNadawca", OptionKind::Text, ""},
    {"cPocztaPodpis", OptionKind::Text, ""},
};

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

std::span<const OptionDef> optionTable()
{
    return kOptions;
}

const OptionDef *findOption(std::string_view name)
{
    for (const OptionDef &def : kOptions) {
        if (sameName(def.name, name))
            return &def;
    }
    return nullptr;
}

} // namespace zv
