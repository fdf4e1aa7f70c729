#include "platform/libs/settings/OptionPages.h"

#include "platform/libs/core/Network.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/Ustawienia.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/OknoEdycjiOpcji.h"
#include "platform/ui/OpcjeCustom.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PoleZwijane.h"

#include <charconv>
#include <string>

namespace zv {
namespace {

constexpr OptionChoice kWindowLayouts[] = {{"MDI", "okna w oknie programu"},
                                           {"TDI", "karty w oknie programu"}};
constexpr OptionChoice kDateSeparators[] = {
    {".", "kropka (31.12.2026)"}, {"-", "łącznik (31-12-2026)"}, {"/", "ukośnik (31/12/2026)"}};
constexpr OptionChoice kBackgrounds[] = {{"1", "obraz lub tryb ciemny"},
                                         {"2", "kolor podany przy uruchomieniu"}};
constexpr OptionChoice kToolbarSizes[] = {{"1", "mały"}, {"1.5", "średni"}, {"2", "duży"}};
constexpr OptionChoice kArchiveFormats[] = {{"zip", "ZIP (.zip)"}, {"7z", "7-Zip (.7z)"}};

constexpr OptionRowDef kRows[] = {
    {"Wygląd", "interfejs", "Układ okien", 10, false, 3, 0, kWindowLayouts},
    {"Wygląd", "darkMode", "Tryb ciemny"},
    {"Wygląd", "separatorDaty", "Separator daty", 1, /*required=*/true, 3, 0, kDateSeparators},
    {"Wygląd", "trybMenu", "Tło okna programu", 0, false, 1, 0, kBackgrounds},
    {"Wygląd", "wielkoscPaskaNarzedzi", "Wielkość paska narzędzi", 0, false, 1, 1, kToolbarSizes},
    {"Wygląd", "maxIloscIkonPaskaNarzedzi", "Maksymalna ilość ikon paska narzędzi", 0, false, 3},
    {"Archiwum", "ArchiwumAutomatyczne", "Archiwum automatyczne"},
    {"Archiwum", "ArchiwumNaPoczatku", "Archiwizuj przy uruchomieniu programu"},
    {"Archiwum", "ArchiwumNaKoncu", "Archiwizuj przy zakończeniu programu"},
    {"Archiwum", "ArchiwumFormat", "Format archiwum", 10, /*required=*/true, 3, 0, kArchiveFormats},
    {"Archiwum", "ArchiwumDzienne", "Ilość archiwów dziennych", 0, false, 3},
    {"Archiwum", "ArchiwumMiesieczne", "Ilość archiwów miesięcznych", 0, false, 3},
    {"Archiwum", "ArchiwumChmura", "Kopia archiwum w chmurze"},
    {"Archiwum", "ArchiwumChmuraPlik", "Folder kopii archiwum", 250},
    {"Poczta e-mail", "cPocztaSerwer", "Serwer SMTP", 100},
    {"Poczta e-mail", "nPocztaPort", "Port", 0, false, 5},
    {"Poczta e-mail", "lPocztaTLS", "Wymagaj szyfrowanego połączenia (TLS)"},
    {"Poczta e-mail", "cPocztaUzytkownik", "Użytkownik", 100},
    {"Poczta e-mail", "cPocztaHaslo", "Hasło", 100},
    {"Poczta e-mail", "cPocztaNadawca", "Adres nadawcy", 100},
    {"Poczta e-mail", "cPocztaPodpis", "Podpis", 250},
};

std::shared_ptr<Opcje> options()
{
    return globals().objectAs<Opcje>("Opcje");
}

// One option of `Opcje`: a caption and the field of the option's kind.
class OptionRow : public OpcjeCustom {
public:
    OptionRow(Widget *page, const OptionRowDef &def, OptionKind kind)
        : OpcjeCustom(page), m_def(def), m_kind(kind)
    {}

    std::string_view className() const override { return "OPCJAPROGRAMU"; }
    std::string scope() const override { return "Opcje"; }

    int tworzPola(int y) override
    {
        setPos({10, y});
        const std::string caption(m_def.caption);
        switch (m_kind) {
        case OptionKind::Logical:
            m_check = make<PoleZaznaczenia>(this, Point{0, 0}, caption, Size{420, 20});
            break;
        case OptionKind::Number:
            make<Napis>(this, Point{0, 0}, caption, Size{260, 20});
            m_number = make<PoleLiczby>(this, Point{270, 0}, Size{80, 20});
            m_number->Ustaw(m_def.digits, m_def.decimals, false);
            break;
        default:
            make<Napis>(this, Point{0, 0}, caption, Size{260, 20});
            m_text = make<PoleTekstowe>(this, Point{270, 0}, Size{160, 20}, m_def.maxLength);
            if (const OptionDef *option = findOption(m_def.option); option && option->secret)
                m_text->unReadable = true;
            if (m_def.required)
                m_text->wymagane();
            break;
        }
        return y - 30;
    }

    void wczytaj() override
    {
        auto opcje = options();
        if (!opcje)
            return;
        const std::string_view name = m_def.option;
        if (m_check)
            m_check->ustawDana(opcje->logical(name));
        else if (m_number)
            m_number->ustawDana(opcje->decimal(name));
        else if (m_text)
            m_text->ustawDana(opcje->text(name));
    }

    bool poprawnie() override { return !(m_text && m_def.required && m_text->brakWartosci()); }

    void zapisz() override
    {
        auto opcje = options();
        if (!opcje)
            return;
        const std::string_view name = m_def.option;
        if (m_check)
            opcje->setLogical(name, m_check->pobierzDana());
        else if (m_number)
            opcje->setDecimal(name, m_number->pobierzDana());
        else if (m_text)
            opcje->setText(name, m_text->pobierzDana());
    }

    PoleZaznaczenia *checkBox() const { return m_check; }

private:
    const OptionRowDef &m_def;
    OptionKind m_kind;
    PoleZaznaczenia *m_check = nullptr;
    PoleLiczby *m_number = nullptr;
    PoleTekstowe *m_text = nullptr;
};

// An option with a fixed set of values: a drop-down of the values in words.
// A stored value outside the set (written by hand, or by another version)
// is shown as it is and kept unless the user picks another.
class ChoiceRow : public OpcjeCustom {
public:
    ChoiceRow(Widget *page, const OptionRowDef &def, OptionKind kind)
        : OpcjeCustom(page), m_def(def), m_kind(kind)
    {}

    std::string_view className() const override { return "OPCJAPROGRAMU"; }
    std::string scope() const override { return "Opcje"; }

    int tworzPola(int y) override
    {
        setPos({10, y});
        make<Napis>(this, Point{0, 0}, std::string(m_def.caption), Size{260, 20});
        // The drop-down's rectangle holds its open list below the box.
        const int listHeight = 20 + 20 * static_cast<int>(m_def.choices.size() + 1);
        m_list = make<PoleZwijane>(this, Point{270, 22 - listHeight}, Size{160, listHeight});
        for (const OptionChoice &choice : m_def.choices)
            m_list->addItem(std::string(choice.shown));
        return y - 30;
    }

    void wczytaj() override
    {
        auto opcje = options();
        if (!opcje)
            return;
        const std::string stored = storedText(*opcje);
        for (std::size_t i = 0; i < m_def.choices.size(); ++i) {
            if (sameValue(stored, m_def.choices[i].stored)) {
                m_list->ustawDana(Value(Decimal(static_cast<long long>(i) + 1)));
                return;
            }
        }
        m_list->addItem(stored + " (inna wartość)");
        m_list->ustawDana(Value(Decimal(m_list->itemCount())));
    }

    void zapisz() override
    {
        auto opcje = options();
        const int n = m_list->position();
        if (!opcje || n < 1)
            return;
        if (n > static_cast<int>(m_def.choices.size()))
            return; // the value outside the set stays as it was
        const std::string_view chosen = m_def.choices[static_cast<std::size_t>(n) - 1].stored;
        if (m_kind == OptionKind::Number)
            opcje->setDecimal(m_def.option, Decimal::parse(chosen).value_or(Decimal(1)));
        else
            opcje->setText(m_def.option, std::string(chosen));
    }

private:
    std::string storedText(const Opcje &opcje) const
    {
        return m_kind == OptionKind::Number ? opcje.decimal(m_def.option).toString()
                                            : text::trim(opcje.text(m_def.option));
    }
    bool sameValue(const std::string &stored, std::string_view choice) const
    {
        if (m_kind != OptionKind::Number)
            return text::equalExact(stored, choice);
        const auto a = Decimal::parse(stored), b = Decimal::parse(choice);
        return a && b && *a == *b;
    }

    const OptionRowDef &m_def;
    OptionKind m_kind;
    PoleZwijane *m_list = nullptr;
};

// A reminder's interval in days, kept in the "Ustawienia" store where the
// reminder reads it; empty, 0 or not a number there means 30.
class IntervalRow : public OpcjeCustom {
public:
    IntervalRow(Widget *page, const char *section, const char *caption)
        : OpcjeCustom(page), m_section(section), m_caption(caption)
    {}

    std::string_view className() const override { return "OPCJAPRZYPOMNIENIA"; }
    std::string scope() const override { return kSettingsStore; }

    int tworzPola(int y) override
    {
        setPos({10, y});
        make<Napis>(this, Point{0, 0}, m_caption, Size{260, 20});
        m_days = make<PoleLiczby>(this, Point{270, 0}, Size{80, 20});
        m_days->Ustaw(4, 0, false);
        return y - 30;
    }

    void wczytaj() override { m_days->ustawDana(Decimal(reminderInterval(m_section))); }

    bool poprawnie() override { return m_days->pobierzDana().toInteger() > 0; }

    void zapisz() override
    {
        SettingsStore store = USTAWIENIA::ini(kSettingsStore);
        store.update(m_section, kIntervalKey, std::to_string(m_days->pobierzDana().toInteger()));
        if (Status status = store.save(); !status)
            throw RuntimeError("Ustawienia.ini: " + status.toString(), "Opcje:zapisz");
    }

private:
    const char *m_section;
    std::string m_caption;
    PoleLiczby *m_days = nullptr;
};

// The password of the archives. It is never shown: the box says whether
// one is set, and the field takes a new one. Unticking removes it.
class ArchivePasswordRow : public OpcjeCustom {
public:
    explicit ArchivePasswordRow(Widget *page) : OpcjeCustom(page, {}, {440, 60}) {}

    std::string_view className() const override { return "OPCJAHASLAARCHIWUM"; }
    std::string scope() const override { return kSettingsStore; }

    int tworzPola(int y) override
    {
        setPos({10, y - 30});
        m_on = make<PoleZaznaczenia>(this, Point{0, 30}, "Archiwa chronione hasłem", Size{420, 20});
        make<Napis>(this, Point{0, 0}, "Nowe hasło archiwów", Size{260, 20});
        m_password = make<PoleTekstowe>(this, Point{270, 0}, Size{160, 20}, 64);
        m_password->unReadable = true;
        return y - 60;
    }

    void wczytaj() override
    {
        m_on->ustawDana(PoziomZabezpieczen::hasloUstawione());
        m_password->ustawDana({});
    }

    bool poprawnie() override
    {
        if (m_on->pobierzDana() && m_password->pobierzDana().empty() &&
            !PoziomZabezpieczen::hasloUstawione()) {
            NIEPOWODZENIE("Podaj hasło archiwów.");
            return false;
        }
        return true;
    }

    void zapisz() override
    {
        Status status = Status::ok();
        if (!m_on->pobierzDana())
            status = PoziomZabezpieczen::hasloUstawione() ? PoziomZabezpieczen::ustawHaslo("") : Status::ok();
        else if (!m_password->pobierzDana().empty())
            status = PoziomZabezpieczen::ustawHaslo(m_password->pobierzDana());
        m_password->ustawDana({});
        if (!status)
            throw RuntimeError("Hasło archiwów: " + status.toString(), "Opcje:zapisz");
    }

private:
    PoleZaznaczenia *m_on = nullptr;
    PoleTekstowe *m_password = nullptr;
};

struct Registered {
    bool done = false;
};

} // namespace

std::span<const OptionRowDef> optionRows()
{
    return kRows;
}

long long reminderIntervalDays(std::string_view stored)
{
    const std::string t = text::trim(std::string(stored));
    long long n = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (ec != std::errc() || end == t.data() || n == 0)
        return 30;
    return n;
}

long long reminderInterval(std::string_view section)
{
    return reminderIntervalDays(USTAWIENIA::ini(kSettingsStore).get(section, kIntervalKey));
}

void registerOptionPages()
{
    auto &registered = session().component<Registered>();
    if (registered.done)
        return;
    registered.done = true;
    for (const OptionRowDef &def : kRows) {
        const OptionDef *option = findOption(def.option);
        if (!option)
            continue;
        const OptionKind kind = option->kind;
        OknoEdycjiOpcji::dodajWiersz(std::string(def.page), [&def, kind](Widget *page, int) -> OpcjeCustom * {
            if (!def.choices.empty())
                return make<ChoiceRow>(page, def, kind);
            return make<OptionRow>(page, def, kind);
        });
    }
    OknoEdycjiOpcji::dodajWiersz(
        "Archiwum", [](Widget *page, int) -> OpcjeCustom * { return make<ArchivePasswordRow>(page); });
    OknoEdycjiOpcji::dodajWiersz("Archiwum", [](Widget *page, int) -> OpcjeCustom * {
        return make<IntervalRow>(page, kBackupSection, "Przypominaj o kopii bezpieczeństwa co (dni)");
    });
    OknoEdycjiOpcji::dodajWiersz(kUpdatePage, [](Widget *page, int) -> OpcjeCustom * {
        return make<IntervalRow>(page, kUpdateSection, "Przypominaj o aktualizacji co (dni)");
    });
    OknoEdycjiOpcji::pages().saved = [] {
        auto opcje = options();
        if (!opcje)
            return;
        // A failed save must not pass for a stored change.
        if (Status status = opcje->zapisz(); !status)
            throw RuntimeError("Opcje.ini: " + status.toString(), "Opcje:zapisz");
    };
}

} // namespace zv
