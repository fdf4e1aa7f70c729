#include "platform/libs/settings/OptionPages.h"

#include "platform/libs/settings/Opcje.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Napis.h"
#include "platform/ui/OknoEdycjiOpcji.h"
#include "platform/ui/OpcjeCustom.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZaznaczenia.h"

#include <string>

namespace zv {
namespace {

constexpr OptionRowDef kRows[] = {
    {"Wygląd", "interfejs", "Interfejs (MDI, TDI)", 10},
    {"Wygląd", "darkMode", "Tryb ciemny"},
    {"Wygląd", "separatorDaty", "Separator daty", 1, /*required=*/true},
    {"Wygląd", "trybMenu", "Tryb menu", 0, false, 1},
    {"Wygląd", "wielkoscPaskaNarzedzi", "Wielkość paska narzędzi", 0, false, 1},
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
            m_number->Ustaw(m_def.digits, 0, false);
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
            m_number->ustawDana(Decimal(opcje->number(name)));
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
            opcje->setNumber(name, m_number->pobierzDana().toInteger());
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

struct Registered {
    bool done = false;
};

} // namespace

std::span<const OptionRowDef> optionRows()
{
    return kRows;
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
