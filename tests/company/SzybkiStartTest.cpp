// A new company's quick start and the register lookups: the quick-start
// window over a register that finds, does not find or cannot be reached;
// the register fill with its address split; the VAT-payer checks.
#include "CompanyFixture.h"

#include "platform/libs/core/fields/PoleListy.h"
#include "platform/libs/core/fields/PoleMikrorachunku.h"

namespace zv::test {
namespace {

class FakeRegister final : public RejestrFirm {
public:
    Result<std::shared_ptr<WpisRejestru>> szukaj(const std::string &nip) override
    {
        asked.push_back(nip);
        auto it = entries.find(nip);
        if (it == entries.end())
            return Status::notFound("none");
        return it->second;
    }
    std::map<std::string, std::shared_ptr<WpisRejestru>> entries;
    std::vector<std::string> asked;
};

class FakeVatRegister final : public RejestrStatusuVat {
public:
    explicit FakeVatRegister(std::optional<OdpowiedzRejestru> answer) : m_answer(std::move(answer)) {}
    std::optional<OdpowiedzRejestru> pobierz(const std::string &nip, const std::string &kraj) override
    {
        asked.push_back(nip + "/" + kraj);
        return m_answer;
    }
    std::vector<std::string> asked;

private:
    std::optional<OdpowiedzRejestru> m_answer;
};

std::shared_ptr<WpisRejestru> entry(std::initializer_list<std::pair<const char *, const char *>> members)
{
    auto e = std::make_shared<WpisRejestru>();
    for (auto [name, value] : members)
        e->set(name, Value(value));
    return e;
}

OdpowiedzRejestru active()
{
    return {"", std::string("TAK")};
}

class SzybkiStartTest : public CompanyTest {
protected:
    std::shared_ptr<FakeRegister> installRegister()
    {
        auto fake = std::make_shared<FakeRegister>();
        fake->entries["1234563218"] =
            entry({{"nazwa", "Usługi Budowlane Jan Kowalski Spółka Jawna Z Bardzo Długą Nazwą"},
                   {"nazwaSkrocona", "Usługi Budowlane Jan Kowalski Spółka Jawna"},
                   {"NIP", "1234563218"},
                   {"Regon", "123456785"},
                   {"Adres", "ul. Długa 5/7"},
                   {"KodPocztowy", "31-147"},
                   {"Miejscowosc", "Kraków"},
                   {"Wojewodztwo", "małopolskie"},
                   {"DataRozpoczeciaDzialalnosci", "2019-04-01"},
                   {"Email", "biuro@example.pl"},
                   {"formaPrawna", "P"}});
        rejestryPubliczne().regon = fake;
        return fake;
    }
    std::shared_ptr<EdycjaFirmy> newCompany(std::string_view steps, HeadlessFrontEnd **fe = nullptr)
    {
        HeadlessFrontEnd &front = script(steps);
        if (fe)
            *fe = &front;
        auto editor = EdycjaFirmy::otworz("Tworzenie nowej firmy", 0);
        EXPECT_NE(editor, nullptr);
        return editor;
    }
};

TEST_F(SzybkiStartTest, FoundNipFillsTheFormAndChecksTheVatStatus)
{
    auto fake = installRegister();
    auto national = std::make_shared<FakeVatRegister>(active());
    auto vies = std::make_shared<FakeVatRegister>(active());
    rejestryPubliczne().statusVat = national;
    rejestryPubliczne().vies = vies;
    HeadlessFrontEnd *fe = nullptr;
    auto editor =
        newCompany("window \"Tworzenie nowej firmy\"\nset \"NIP\" \"1234563218\"\npress \"OK\"\n", &fe);
    ASSERT_NE(editor, nullptr);
    EdycjaFirmy &e = *editor;
    EXPECT_TRUE(e.nowaFirma());
    EXPECT_EQ(fake->asked, (std::vector<std::string>{"1234563218"}));
    EXPECT_EQ(text::length(e.pole<PoleTekstowe>(1)->pobierzDana()), 40u);
    EXPECT_EQ(e.pole<PoleTekstowe>(2)->pobierzDana(),
              "Usługi Budowlane Jan Kowalski Spółka Jawna Z Bardzo Długą Nazwą");
    EXPECT_EQ(e.pole<PoleTekstowe>(12)->pobierzDana(), "Długa");
    EXPECT_EQ(e.pole<PoleTekstowe>(13)->pobierzDana(), "5");
    EXPECT_EQ(e.pole<PoleTekstowe>(14)->pobierzDana(), "7");
    EXPECT_EQ(e.pole<PoleTekstowe>(17)->pobierzDana(), "Kraków");
    EXPECT_EQ(e.pole<PoleDaty>(29)->pobierzDana(), Date::fromYmd(2019, 4, 1));
    EXPECT_EQ(e.pole<PoleZwijane>(23)->pobierzDana().asText(), "P");
    EXPECT_EQ(e.pole<PoleTekstowe>(21)->pobierzDana(), ident::microAccountFromNip("1234563218"));
    // The national register confirms: VAT ticked and its fields enabled.
    EXPECT_TRUE(ticked(e, 6));
    EXPECT_TRUE(e.Pole[154]->isEnabled());
    EXPECT_EQ(national->asked, (std::vector<std::string>{"1234563218/"}));
    EXPECT_TRUE(national->ciche());
    // VIES confirms too: the NIP gets the code "PL".
    EXPECT_EQ(vies->asked, (std::vector<std::string>{"1234563218/PL"}));
    EXPECT_EQ(e.pole<PoleNipu>(3)->pobierzKod(), "PL");
    // The new-company defaults the register did not replace.
    EXPECT_EQ(e.pole<PoleListy>(8)->pobierzDana(), "Polska");
    EXPECT_TRUE(ticked(e, 18));
    EXPECT_EQ(e.title(), "Tworzenie nowej firmy");
    EXPECT_EQ(e.Przycisk.size(), 2u);
}

TEST_F(SzybkiStartTest, UnknownNipKeepsTheWindowAndSkipLeavesTheDefaults)
{
    auto fake = installRegister();
    HeadlessFrontEnd *fe = nullptr;
    auto editor = newCompany("window \"Tworzenie nowej firmy\"\nset \"NIP\" \"5260250274\"\npress \"OK\"\n"
                             "press \"Pomiń\"\n",
                             &fe);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(fake->asked, (std::vector<std::string>{"5260250274"}));
    EXPECT_NE(std::find(fe->transcript().begin(), fe->transcript().end(),
                        "NIEPOWODZENIE: Nie znaleziono w rejestrze firmy o numerze NIP 5260250274."),
              fe->transcript().end());
    EXPECT_EQ(editor->pole<PoleTekstowe>(2)->pobierzDana(), "");
    EXPECT_EQ(editor->pole<PoleTekstowe>(1)->pobierzDana(), "");
    EXPECT_TRUE(ticked(*editor, 18));
    EXPECT_FALSE(ticked(*editor, 6));
}

TEST_F(SzybkiStartTest, RegisterThatCannotBeReachedSaysSo)
{
    HeadlessFrontEnd *fe = nullptr;
    auto editor = newCompany("window \"Tworzenie nowej firmy\"\nset \"NIP\" \"1234563218\"\npress \"OK\"\n"
                             "press \"Pomiń\"\n",
                             &fe);
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(std::find(fe->transcript().begin(), fe->transcript().end(),
                        std::string("NIEPOWODZENIE: ") + kRejestrNiedostepny),
              fe->transcript().end());
}

TEST_F(SzybkiStartTest, OfficeModeKeepsItsShortNameAndNewYearHasNoQuickStart)
{
    installRegister();
    globals().set("gFirma", "C:\\Biuro\\Firmy\\Piekarnia");
    auto editor = newCompany("window \"Tworzenie nowej firmy\"\nset \"NIP\" \"1234563218\"\npress \"OK\"\n");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->pole<PoleTekstowe>(1)->pobierzDana(), "Piekarnia");
    editor->destroy();
    Gui::reset();

    append("FIRMA", validCompany());
    HeadlessFrontEnd &fe = script("");
    auto newYear = EdycjaFirmy::otworz("Poprawianie danych firmy", -2);
    ASSERT_NE(newYear, nullptr);
    EXPECT_TRUE(fe.transcript().empty() || fe.transcript().front() == "OKNO: Poprawianie danych firmy");
    EXPECT_EQ(newYear->pole<PoleTekstowe>(1)->pobierzDana(), "Usługi Testowe");
}

TEST_F(SzybkiStartTest, RegisterAddressIsSplitIntoStreetHouseAndFlat)
{
    struct Case {
        const char *address, *street, *house, *flat;
    } cases[] = {
        {"ul. Długa 5/7", "Długa", "5", "7"},   {"Rynek 12", "Rynek", "12", ""},
        {"UL. Nowa 10A/2", "Nowa", "10A", "2"}, {"Osiedle Słoneczne B/4", "Osiedle Słoneczne B", "", "4"},
        {"Kwiatowa", "Kwiatowa", "", ""},       {"Aleja ul. Nowa 3", "Aleja ul. Nowa", "3", ""},
    };
    script("");
    append("FIRMA", validCompany());
    auto editor = EdycjaFirmy::otworz();
    ASSERT_NE(editor, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        editor->pole<PoleTekstowe>(14)->ustawDana("99");
        editor->wypelnijZRejestruKontrahentow(entry({{"Adres", c.address}}));
        EXPECT_EQ(editor->pole<PoleTekstowe>(12)->pobierzDana(), c.street);
        EXPECT_EQ(editor->pole<PoleTekstowe>(13)->pobierzDana(), c.house);
        EXPECT_EQ(editor->pole<PoleTekstowe>(14)->pobierzDana(), c.flat);
    }
}

TEST_F(SzybkiStartTest, RegisterFillReplacesSomeFieldsAndKeepsOthers)
{
    script("");
    append("FIRMA", validCompany());
    auto editor = EdycjaFirmy::otworz();
    ASSERT_NE(editor, nullptr);
    EdycjaFirmy &e = *editor;
    e.pole<PoleTekstowe>(43)->ustawDana("stary@example.pl");
    e.pole<PoleDaty>(29)->ustawDana(Date::fromYmd(2010, 1, 1));
    // An entry without a name leaves both names; without a start date it
    // clears the date; an e-mail in the form stays.
    e.wypelnijZRejestruKontrahentow(entry({{"nazwaSkrocona", "Inna"}, {"Email", "nowy@example.pl"}}));
    EXPECT_EQ(e.pole<PoleTekstowe>(1)->pobierzDana(), "Usługi Testowe");
    EXPECT_EQ(e.pole<PoleTekstowe>(2)->pobierzDana(), "Usługi Testowe Jan Kowalski");
    EXPECT_TRUE(e.pole<PoleDaty>(29)->pobierzDana().isEmpty());
    EXPECT_EQ(e.pole<PoleTekstowe>(43)->pobierzDana(), "stary@example.pl");
    // A name replaces the full name; the short name in the form stays.
    e.wypelnijZRejestruKontrahentow(entry({{"nazwa", "Nowa Pełna"}, {"nazwaSkrocona", "Nowa"}}));
    EXPECT_EQ(e.pole<PoleTekstowe>(1)->pobierzDana(), "Usługi Testowe");
    EXPECT_EQ(e.pole<PoleTekstowe>(2)->pobierzDana(), "Nowa Pełna");
}

TEST_F(SzybkiStartTest, VatCheckOnlyEverAddsWhatARegisterConfirms)
{
    struct Case {
        const char *what;
        std::optional<OdpowiedzRejestru> national, vies;
        const char *kodBefore;
        bool vat;
        const char *kodAfter;
    } cases[] = {
        {"neither confirms", std::nullopt, std::nullopt, "", false, ""},
        {"an error answer", OdpowiedzRejestru{"błąd", std::string("TAK")}, std::nullopt, "", false, ""},
        {"no VatCzynny member", OdpowiedzRejestru{"", std::nullopt}, std::nullopt, "", false, ""},
        {"VIES only", std::nullopt, active(), "", false, "PL"},
        {"VIES keeps an existing code", std::nullopt, active(), "DE", false, "DE"},
        {"the national register", active(), std::nullopt, "", true, ""},
    };
    script("");
    append("FIRMA", validCompany());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = EdycjaFirmy::otworz();
        ASSERT_NE(editor, nullptr);
        rejestryPubliczne().statusVat = std::make_shared<FakeVatRegister>(c.national);
        rejestryPubliczne().vies = std::make_shared<FakeVatRegister>(c.vies);
        editor->pole<PoleNipu>(3)->ustawDana("1234563218", c.kodBefore);
        editor->sprawdzWVat("1234563218");
        EXPECT_EQ(ticked(*editor, 6), c.vat);
        EXPECT_EQ(editor->pole<PoleNipu>(3)->pobierzKod(), c.kodAfter);
        editor->destroy();
        Gui::reset();
        script("");
    }
}

} // namespace
} // namespace zv::test
