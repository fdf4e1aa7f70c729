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

#include <charconv>
#include <string>

namespace zv {
namespace {

constexpr OptionRowDef kRows[] = {
    {"Wygląd", "interfejs", "Interfejs (MDI, TDI)", 10},
    {"Wygląd", "darkMode", "Tryb ciemny"},
    {"Wygląd", "separatorDaty", "Separator daty", 1, /*required=*/true},
    {"Wygląd", "trybMenu", "Tryb menu", 0, false, 1},
    {"Wygląd", "wielkoscPaskaNarzedzi", "Wielkość paska narzędzi", 0, false, 1, 1},
    {"Wygląd", "maxIloscIkonPaskaNarzedzi", "Maksymalna ilość ikon paska narzędzi", 0, false, 3},
    {"Archiwum", "ArchiwumAutomatyczne", "Archiwum automatyczne"},
    {"Archiwum", "ArchiwumNaPoczatku", "Archiwizuj przy uruchomieniu programu"},
    {"Archiwum", "ArchiwumNaKoncu", "Archiwizuj przy zakończeniu programu"},
    {"Archiwum", "ArchiwumFormat", "Format archiwum", 10, /*required=*/true},
    {"Archiwum", "ArchiwumDzienne", "Ilość archiwów dziennych", 0, false, 3},
    {"Archiwum", "ArchiwumMiesieczne", "Ilość archiwów miesięcznych", 0, false, 3},
    {"Archiwum", "ArchiwumChmura", "Kopia archiwum w chmurze"},
    {"Archiwum", "ArchiwumChmuraPlik", "Folder kopii archiwum", 250},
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
