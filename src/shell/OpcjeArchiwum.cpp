#include "shell/OpcjeArchiwum.h"

#include "platform/libs/company/Firma.h"
#include "platform/libs/settings/OptionPages.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Napis.h"
#include "platform/ui/OknoEdycjiOpcji.h"
#include "platform/ui/OpcjeCustom.h"
#include "platform/ui/PoleTekstowe.h"

namespace zv {
namespace {

std::shared_ptr<UstawieniaFirmy> companySettings()
{
    return globals().objectAs<UstawieniaFirmy>("oUstawieniaFirmy");
}

class ContactRow : public OpcjeCustom {
public:
    ContactRow(Widget *page, const char *member, const char *caption, int maxLength)
        : OpcjeCustom(page), m_member(member), m_caption(caption), m_maxLength(maxLength)
    {}

    std::string_view className() const override { return "OPCJAKONTAKTUARCHIWUM"; }
    std::string scope() const override { return "oUstawieniaFirmy"; }

    int tworzPola(int y) override
    {
        setPos({10, y});
        make<Napis>(this, Point{0, 0}, m_caption, Size{260, 20});
        m_text = make<PoleTekstowe>(this, Point{270, 0}, Size{160, 20}, m_maxLength);
        return y - 30;
    }

    void wczytaj() override
    {
        if (auto settings = companySettings())
            m_text->ustawDana(settings->text(m_member));
    }

    void zapisz() override
    {
        auto settings = companySettings();
        if (!settings || settings->text(m_member) == m_text->pobierzDana())
            return;
        settings->set(m_member, Value(m_text->pobierzDana()));
        if (Status status = settings->zapisz(globals().text("KatalogKorzenia")); !status)
            throw RuntimeError(std::string(UstawieniaFirmy::kFileName) + ": " + status.toString(),
                               "Opcje:zapisz");
    }

private:
    const char *m_member;
    std::string m_caption;
    int m_maxLength;
    PoleTekstowe *m_text = nullptr;
};

struct Registered {
    bool done = false;
};

} // namespace

void registerArchiveContactRows()
{
    auto &registered = session().component<Registered>();
    if (registered.done)
        return;
    registered.done = true;
    registerOptionPages();
    OknoEdycjiOpcji::dodajWiersz("Archiwum", [](Widget *page, int) -> OpcjeCustom * {
        return make<ContactRow>(page, "ARCH_EMAIL", "Adres e-mail dostępu do archiwów", 100);
    });
    OknoEdycjiOpcji::dodajWiersz("Archiwum", [](Widget *page, int) -> OpcjeCustom * {
        return make<ContactRow>(page, "ARCH_TEL", "Telefon dostępu do archiwów", 30);
    });
}

} // namespace zv
