// The specialised fields as a form uses them: values set from code, the
// user's typing, what waliduj tells the user, the numbers derived from a
// NIP, the pickers' lists and the register-lookup hook.
#include "platform/db/Table.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/libs/core/fields/FieldsPublicNames.h"
#include "platform/libs/core/fields/PoleEmail.h"
#include "platform/libs/core/fields/PoleEori.h"
#include "platform/libs/core/fields/PoleIln.h"
#include "platform/libs/core/fields/PoleKodu.h"
#include "platform/libs/core/fields/PoleKoduTytuluUbezpieczenia.h"
#include "platform/libs/core/fields/PoleKontaBankowego.h"
#include "platform/libs/core/fields/PoleKraju.h"
#include "platform/libs/core/fields/PoleMikrorachunku.h"
#include "platform/libs/core/fields/PoleNipu.h"
#include "platform/libs/core/fields/PoleNrs.h"
#include "platform/libs/core/fields/PoleRegonu.h"
#include "platform/libs/core/fields/PoleUrzeduSkarbowego.h"
#include "platform/libs/core/fields/PoleWojewodztwa.h"
#include "platform/libs/core/fields/PoleWybiorcze.h"
#include "platform/libs/core/fields/PrzyciskWspolnika.h"
#include "platform/runtime/Globals.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/Window.h"

#include "support/MessageRecorder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zv;

namespace {

using Recorder = zv::testing::MessageRecorder;

class FieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        auto fe = std::make_unique<Recorder>();
        recorder = fe.get();
        gui().setFrontEnd(std::move(fe));
        globals().declare("KatalogCore", Value(std::string(ZV_SOURCE_DIR) + "/resources/Core/ZV/"));
        window = gui().open<Window>(Size{700, 500}, "Formularz");
        window->show();
    }
    void TearDown() override
    {
        PoleNipu::rejestr = nullptr;
        Gui::reset();
        resetSession();
    }
    void user(Widget *w, EventParam value)
    {
        gui().post(ev::kUserValue, std::move(value), {}, w->id());
        STABLEEVENTS();
    }
    Widget *area() { return window->drawingArea(); }

    Recorder *recorder = nullptr;
    std::shared_ptr<Window> window;
};

// A register entry as the lookup hands it over.
class Entry : public Object {
public:
    explicit Entry(std::string nip) : nip(std::move(nip)) {}
    std::string nip;
};

TEST_F(FieldsTest, NipFieldSplitsTheCountryCodeFromTheNumber)
{
    auto *nip = make<PoleNipu>(area(), Point{110, 300});
    nip->create(35);
    int changes = 0;
    nip->bZmiana = [&] { ++changes; };

    nip->ustawDana("123-456-32-18", "PL");
    EXPECT_EQ(nip->pobierzDana(), "123-456-32-18");
    EXPECT_EQ(nip->pobierzKod(), "PL");
    EXPECT_EQ(changes, 0) << "a value from code runs no change action";

    struct Case {
        const char *typed;
        const char *number;
        const char *code;
    };
    const Case cases[] = {
        {"pl 5260250274", "5260250274", "PL"},
        {"5260250274", "5260250274", ""},
        {"DE123456789", "123456789", "DE"},
        {"PL", "", "PL"},
    };
    for (const Case &c : cases) {
        user(nip, std::string(c.typed));
        EXPECT_EQ(nip->pobierzDana(), c.number) << c.typed;
        EXPECT_EQ(nip->pobierzKod(), c.code) << c.typed;
    }
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(nip->brakWartosci()) << "a country code alone is no NIP";

    user(nip, std::string("52602502?4"));
    EXPECT_EQ(nip->pobierzKod(), "PL") << "a character no NIP holds leaves the field as it was";
    EXPECT_EQ(changes, 4);
}

TEST_F(FieldsTest, WalidujNamesTheFieldAndTheFault)
{
    struct Case {
        const char *what;
        std::function<PoleSprawdzane *(Widget *)> make;
        const char *value;
        const char *message; // "" when the value passes
    };
    auto text = [](auto *f, const char *v) {
        f->PoleTekstowe::ustawDana(v);
        return f;
    };
    const Case cases[] = {
        {"REGON right", [&](Widget *p) { return text(make<PoleRegonu>(p, Point{}), "123456785"); }, "", ""},
        {"REGON check digit", [&](Widget *p) { return text(make<PoleRegonu>(p, Point{}), "123456786"); }, "",
         "Numer REGON jest nieprawidłowy: cyfra kontrolna nie zgadza się z numerem."},
        {"REGON length", [&](Widget *p) { return text(make<PoleRegonu>(p, Point{}), "1234567"); }, "",
         "Numer REGON jest nieprawidłowy. Numer REGON składa się z 9 lub 14 cyfr."},
        {"REGON empty", [&](Widget *p) { return make<PoleRegonu>(p, Point{}); }, "", ""},
        {"NIP check digit",
         [&](Widget *p) {
             auto *f = make<PoleNipu>(p, Point{});
             f->ustawDana("1234563217");
             return f;
         },
         "", "Numer NIP jest nieprawidłowy: cyfra kontrolna nie zgadza się z numerem."},
        {"NIP abroad is taken as it is",
         [&](Widget *p) {
             auto *f = make<PoleNipu>(p, Point{});
             f->ustawDana("123", "DE");
             return f;
         },
         "", ""},
        {"postcode", [&](Widget *p) { return text(make<PoleKodu>(p, Point{}), "06100"); }, "",
         "Kod pocztowy jest nieprawidłowy. Polski kod pocztowy ma postać NN-NNN, np. 00-950."},
        {"ILN", [&](Widget *p) { return text(make<PoleIln>(p, Point{}), "5901234123458"); }, "",
         "Numer ILN/GLN jest nieprawidłowy: cyfra kontrolna nie zgadza się z numerem."},
        {"e-mail list",
         [&](Widget *p) { return text(make<PoleEmail>(p, Point{}), "a@firma.pl; biuro@firma"); }, "",
         "Adres e-mail jest nieprawidłowy: biuro@firma. Adres ma postać nazwa@domena."},
        {"EORI", [&](Widget *p) { return text(make<PoleEori>(p, Point{}), "PL1234563218"); }, "", ""},
        {"title code",
         [&](Widget *p) { return text(make<PoleKoduTytuluUbezpieczenia>(p, Point{}), "051040"); }, "",
         "Kod tytułu ubezpieczenia jest nieprawidłowy."},
        {"bank account",
         [&](Widget *p) {
             auto *f = make<PoleKontaBankowego>(p, Point{});
             f->ustawDana("61 1090 1014 0000 0712 1981 2875");
             return f;
         },
         "", "Numer rachunku bankowego jest nieprawidłowy: cyfry kontrolne nie zgadzają się z numerem."},
        {"bank account abroad",
         [&](Widget *p) {
             auto *f = make<PoleKontaBankowego>(p, Point{});
             f->ustawDana("DE89 3704 0044 0532 0130 00");
             return f;
         },
         "", ""},
    };
    for (const Case &c : cases) {
        recorder->shown.clear();
        PoleSprawdzane *field = c.make(area());
        bool passes = std::string(c.message).empty();
        EXPECT_EQ(field->waliduj(false), passes) << c.what;
        EXPECT_TRUE(recorder->shown.empty()) << c.what << ": told nothing when asked not to";
        EXPECT_EQ(field->waliduj(true), passes) << c.what;
        if (passes) {
            EXPECT_TRUE(recorder->shown.empty()) << c.what;
        } else {
            ASSERT_EQ(recorder->shown.size(), 1u) << c.what;
            EXPECT_EQ(recorder->shown[0].rfind(c.message, 0), 0u) << c.what << ": " << recorder->shown[0];
        }
    }
}

TEST_F(FieldsTest, ARequiredFieldLeftEmptyIsNamedByItsLabelOrKind)
{
    auto *regon = make<PoleRegonu>(area(), Point{});
    EXPECT_TRUE(regon->waliduj(true)) << "empty and not required";
    regon->wymagane();
    auto *nip = make<PoleNipu>(area(), Point{});
    nip->wymagane();
    nip->ustawDana("", "PL");
    auto *document = make<PoleWybiorcze>(area(), Point{}, Size{200, 20}, 9, std::string(kLettersAndDigits));
    document->oNapis = make<Napis>(area(), Point{}, "Numer dowodu");
    document->wymagane();
    for (PoleSprawdzane *field : std::initializer_list<PoleSprawdzane *>{regon, nip, document})
        EXPECT_FALSE(field->waliduj(true));
    EXPECT_EQ(recorder->shown, (std::vector<std::string>{"Pole REGON nie zostało wypełnione.",
                                                         "Pole NIP nie zostało wypełnione.",
                                                         "Pole Numer dowodu nie zostało wypełnione."}));
}

TEST_F(FieldsTest, DigitFieldsRefuseOtherCharacters)
{
    auto *pesel = make<PoleWybiorcze>(area(), Point{}, Size{105, 20}, 11, "0123456789");
    auto *regon = make<PoleRegonu>(area(), Point{});
    int changes = 0;
    pesel->bZmiana = [&] { ++changes; };
    user(pesel, std::string("4405140145"));
    user(pesel, std::string("4405140145a"));
    EXPECT_EQ(pesel->pobierzDana(), "4405140145");
    user(pesel, std::string("440514014581234"));
    EXPECT_EQ(pesel->pobierzDana(), "44051401458") << "cut to its length";
    EXPECT_EQ(changes, 2);
    user(regon, std::string("12-3"));
    EXPECT_EQ(regon->pobierzDana(), "");
    EXPECT_EQ(pesel->className(), "POLEWYBIORCZE");
}

TEST_F(FieldsTest, MicroAccountFollowsTheNipUnlessAnAccountIsGiven)
{
    auto *micro = make<PoleMikrorachunku>(area(), Point{});
    micro->ustawDana("", "1234563218");
    EXPECT_EQ(micro->pobierzDana(), "88 1010 0071 2222 1234 5632 1800");
    micro->ustawDana("12 3456", "1234563218");
    EXPECT_EQ(micro->pobierzDana(), "12 3456") << "an account given is shown as it is";
    micro->ustawDana("", "5260250274");
    EXPECT_EQ(micro->pobierzDana(), "49 1010 0071 2222 5260 2502 7400")
        << "a new NIP replaces a typed account";
    micro->ustawDana("", "1234563217");
    EXPECT_EQ(micro->pobierzDana(), "") << "no micro-account from a wrong NIP";
}

// A Polish account typed whole shows in groups, as the micro-account does;
// one typed in part, a foreign one or a wrong one stays as typed, and an
// account set by the program (a stored one) is shown as it is stored.
TEST_F(FieldsTest, ABankAccountTypedWholeIsShownInGroups)
{
    const struct {
        const char *typed;
        const char *shown;
    } cases[] = {
        {"61109010140000071219812874", "61 1090 1014 0000 0712 1981 2874"},
        {"PL61109010140000071219812874", "PL61 1090 1014 0000 0712 1981 2874"},
        {"61-1090-1014-0000-0712-1981-2874", "61 1090 1014 0000 0712 1981 2874"},
        {"6110901014", "6110901014"},
        {"61109010140000071219812875", "61109010140000071219812875"}, // wrong check digits
        {"DE89370400440532013000", "DE89370400440532013000"},
    };
    for (const auto &c : cases) {
        auto *account = make<PoleKontaBankowego>(area(), Point{});
        user(account, std::string(c.typed));
        EXPECT_EQ(account->pobierzDana(), c.shown) << c.typed;
        EXPECT_EQ(account->cKonto, c.shown) << c.typed;
    }
    auto *stored = make<PoleKontaBankowego>(area(), Point{});
    stored->ustawDana("61109010140000071219812874");
    EXPECT_EQ(stored->pobierzDana(), "61109010140000071219812874");
}

TEST_F(FieldsTest, ContributionAccountIsDerivedFromTheNipAndKeptWhileItMatches)
{
    auto *nrs = make<PoleNrs>(area(), Point{});
    struct Step {
        const char *account;
        const char *nip;
        const char *shown;
    };
    const Step steps[] = {
        {"", "1234563218", "33 6000 0002 0260 0012 3456 3218"},
        // A stored account of another declaration range stays while it carries the NIP.
        {"68 6000 0002 0260 0112 3456 3218", "1234563218", "68 6000 0002 0260 0112 3456 3218"},
        {"", "1234563218", "68 6000 0002 0260 0112 3456 3218"},
        // A new NIP keeps the range.
        {"", "5260250274", "55 6000 0002 0260 0152 6025 0274"},
        // No valid NIP: the number stays.
        {"", "", "55 6000 0002 0260 0152 6025 0274"},
    };
    for (const Step &s : steps) {
        nrs->ustawDana(s.account, s.nip);
        EXPECT_EQ(nrs->pobierzDana(), s.shown) << s.account << " / " << s.nip;
    }
    nrs->ustawDana("33 6000 0002 0260 0012 3456 3218", "5260250274");
    EXPECT_FALSE(nrs->waliduj(true));
    ASSERT_EQ(recorder->shown.size(), 1u);
    EXPECT_EQ(recorder->shown[0], "Numer rachunku składkowego nie odpowiada numerowi NIP 5260250274.");
}

TEST_F(FieldsTest, PickersTakeTheirItemsAndKeepUnknownValues)
{
    auto *voivodeship = make<PoleWojewodztwa>(area(), Point{});
    EXPECT_EQ(voivodeship->itemCount(), 16);
    voivodeship->ustawDana("ŁÓDZKIE");
    EXPECT_EQ(voivodeship->pobierzDana(), "łódzkie") << "an item, whatever its letter case";
    EXPECT_EQ(voivodeship->position(), 5);
    voivodeship->ustawDana("Bawaria");
    EXPECT_EQ(voivodeship->pobierzDana(), "Bawaria") << "a value the list lacks is kept";
    user(voivodeship, 7);
    EXPECT_EQ(voivodeship->pobierzDana(), "mazowieckie");

    auto *country = make<PoleKraju>(area(), Point{});
    EXPECT_EQ(country->itemText(1), "Polska");
    country->ustawDana("niemcy");
    EXPECT_EQ(country->pobierzDana(), "Niemcy");
    EXPECT_EQ(country->kodISO(), "DE");

    auto *office = make<PoleUrzeduSkarbowego>(area(), Point{});
    ASSERT_GT(office->itemCount(), 100);
    office->ustawDana("Urząd Skarbowy w Pułtusku");
    EXPECT_EQ(office->pobierzDana(), "URZĄD SKARBOWY W PUŁTUSKU");
    EXPECT_EQ(office->kod(), "1423");
}

TEST_F(FieldsTest, PostcodeFindsItsTaxOfficeOnlyWhenItNamesOne)
{
    std::vector<TaxOffice> offices{{"1423", "URZĄD SKARBOWY W PUŁTUSKU", {"06-1"}},
                                   {"1403", "URZĄD SKARBOWY W CIECHANOWIE", {"06-4"}},
                                   {"9001", "PIERWSZY URZĄD", {"00-9"}},
                                   {"9002", "DRUGI URZĄD", {"00-9"}},
                                   {"9003", "URZĄD MIEJSKI", {"00-95"}}};
    auto *office = make<PoleUrzeduSkarbowego>(area(), Point{}, Size{510, 20}, offices);
    auto *code = make<PoleKodu>(area(), Point{});
    struct Case {
        const char *postcode;
        const char *office; // the field's value afterwards
    };
    office->ustawDana("stary");
    const Case cases[] = {
        {"06-100", "URZĄD SKARBOWY W PUŁTUSKU"},
        {"06-400", "URZĄD SKARBOWY W CIECHANOWIE"},
        {"99-999", "URZĄD SKARBOWY W CIECHANOWIE"}, // unknown: left alone
        {"00-901", "URZĄD SKARBOWY W CIECHANOWIE"}, // two offices share it: left alone
        {"00-950", "URZĄD MIEJSKI"},                // the longer prefix decides
    };
    for (const Case &c : cases) {
        code->ustawDana(c.postcode);
        code->aktualizujUrzadSkarbowy(*office);
        EXPECT_EQ(office->pobierzDana(), c.office) << c.postcode;
    }

    // The shipped list finds the office of a one-office town.
    auto *shipped = make<PoleUrzeduSkarbowego>(area(), Point{});
    code->ustawDana("06-100");
    EXPECT_TRUE(code->aktualizujUrzadSkarbowy(*shipped));
    EXPECT_EQ(shipped->kod(), "1423");
}

TEST_F(FieldsTest, PartnerPickerReadsTheYearsPartnerTable)
{
    zv::testing::TempFolder tmp{"fields-partners"};
    const std::filesystem::path root = tmp.fsPath() / "root";
    std::filesystem::create_directories(root / "2026");
    globals().declare("KatalogKorzenia", root.string() + "/");
    globals().declare("RokKsiegowy", 2026);
    const FieldList fields = {{"NAZWISKO", FieldType::Character, 30, 0},
                              {"IMIE", FieldType::Character, 30, 0},
                              {"PESEL", FieldType::Character, 11, 0}};
    auto table = Table::create(tableBasePath(root, *findTable("WSPOLNIK"), 2026).string(), fields);
    ASSERT_TRUE(table) << table.status().toString();
    for (auto [surname, name, pesel] :
         {std::tuple{"Kowalski", "Jan", "44051401458"}, std::tuple{"Kowalska", "Anna", "02270803624"},
          std::tuple{"Nowak", "Piotr", "99923100007"}, std::tuple{"Bez", "Peselu", ""}}) {
        ASSERT_TRUE((*table)->append().isOk());
        ASSERT_TRUE((*table)->set("NAZWISKO", Value(std::string(surname))).isOk());
        ASSERT_TRUE((*table)->set("IMIE", Value(std::string(name))).isOk());
        ASSERT_TRUE((*table)->set("PESEL", Value(std::string(pesel))).isOk());
    }
    ASSERT_TRUE((*table)->close().isOk());

    // Neither the person edited nor a person without PESEL is offered.
    auto *picker = make<PrzyciskWspolnika>(area(), Point{});
    picker->nExceptXqlRecNo = 2;
    picker->ustawDana("99923100007");
    ASSERT_EQ(picker->itemCount(), 2);
    EXPECT_EQ(picker->itemText(1), "Kowalski Jan (44051401458)");
    EXPECT_EQ(picker->itemText(2), "Nowak Piotr (99923100007)");
    EXPECT_EQ(picker->position(), 2) << "the stored PESEL chooses its person";

    int picks = 0;
    picker->itemSelected = [&] { ++picks; };
    user(picker, 1);
    EXPECT_EQ(picker->pobierzDana(), "44051401458");
    EXPECT_EQ(picks, 1);
    picker->ustawDana("99923100008");
    EXPECT_EQ(picker->pobierzDana(), "99923100008") << "kept though nobody offered carries it";
    picker->ustawDana("");
    EXPECT_TRUE(picker->brakWartosci());
}

TEST_F(FieldsTest, RegisterLookupHandsTheEntryToTheForm)
{
    auto *nip = make<PoleNipu>(area(), Point{});
    nip->ustawDana("1234563218");
    std::vector<std::string> handed;
    std::vector<Value> askedSources;
    EXPECT_FALSE(nip->pobierzZRejestruKontrahentow()) << "no lookup turned on";

    nip->rejestrKontrahentow(
        [&](const ObjectRef &entry) { handed.push_back(std::static_pointer_cast<Entry>(entry)->nip); },
        {Value(std::string("RejestrRegon"))});
    EXPECT_FALSE(nip->pobierzZRejestruKontrahentow()) << "no register provided";
    PoleNipu::rejestr = [&](const std::string &number, const std::string &, const std::vector<Value> &sources,
                            bool) {
        askedSources = sources;
        return number == "1234563218" ? std::make_shared<Entry>(number) : nullptr;
    };
    EXPECT_TRUE(nip->pobierzZRejestruKontrahentow());
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], "1234563218");
    ASSERT_EQ(askedSources.size(), 1u);
    EXPECT_EQ(askedSources[0].asText(), "RejestrRegon");

    nip->ustawDana("5260250274");
    EXPECT_FALSE(nip->pobierzZRejestruKontrahentow()) << "not found: nothing handed over";
    EXPECT_EQ(handed.size(), 1u);
    EXPECT_TRUE(recorder->shown.empty()) << "the field tells nothing when asked from code";

    // The user's way in: the button beside the field. The lookup tells why
    // it found nothing (the program's says "not found" or "unavailable"),
    // so the field adds no second message.
    PrzyciskGraficzny *button = nip->przyciskRejestru();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->currentPos(), (Point{nip->currentPos().x + 162, nip->currentPos().y}));
    gui().post(ev::kActivate, {}, {}, button->id());
    STABLEEVENTS();
    EXPECT_TRUE(recorder->shown.empty());
    user(nip, std::string("1234563218"));
    gui().post(ev::kActivate, {}, {}, button->id());
    STABLEEVENTS();
    EXPECT_EQ(handed.size(), 2u);
    EXPECT_TRUE(recorder->shown.empty());

    // Without any lookup the field says itself that nothing was found.
    PoleNipu::rejestr = nullptr;
    user(nip, std::string("5260250274"));
    gui().post(ev::kActivate, {}, {}, button->id());
    STABLEEVENTS();
    ASSERT_EQ(recorder->shown.size(), 1u);
    EXPECT_EQ(recorder->shown[0], "Nie znaleziono w rejestrze danych dla numeru NIP 5260250274.");
}

TEST_F(FieldsTest, FieldsAreReachedByTheirPublicNames)
{
    PublicNames names;
    registerCoreFieldsPublicNames(names);
    for (const char *name :
         {"POLENIPU", "POLEREGONU", "POLEEORI", "POLEURZEDUSKARBOWEGO", "POLEMIKRORACHUNKU", "POLEKRAJU",
          "POLEWOJEWODZTWA", "POLEKODU", "POLEILN", "POLEENDPOINT", "POLEEMAIL", "POLEWYBIORCZE",
          "POLEKODUTYTULUUBEZPIECZENIA", "POLENRS", "PRZYCISKWSPOLNIKA", "POLEKONTABANKOWEGO"})
        EXPECT_TRUE(names.isClass(name)) << name;

    ObjectRef parent = fieldHandle(*area());
    auto point = [](int a, int b) { return Value(std::make_shared<Array>(Array{Value(a), Value(b)})); };
    ObjectRef nip = names.create("PoleNipu", {Value(parent), point(110, 300), Value()});
    nip->send("create", {Value(35)});
    nip->send("ustawDana", {Value(std::string("1234563218")), Value(std::string("PL"))});
    EXPECT_EQ(nip->send("pobierzDana").asText(), "1234563218");
    EXPECT_EQ(nip->send("pobierzKod").asText(), "PL");
    EXPECT_TRUE(nip->send("waliduj", {Value(false)}).asLogical());

    ObjectRef micro = names.create("POLEMIKRORACHUNKU", {Value(parent), point(110, 270), point(530, 20)});
    micro->send("ustawDana", {Value(), Value(std::string("1234563218"))});
    EXPECT_EQ(micro->send("pobierzDana").asText(), "88 1010 0071 2222 1234 5632 1800");
    auto *field = std::static_pointer_cast<FieldHandle>(micro)->widget();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->className(), "POLEMIKRORACHUNKU");
    EXPECT_EQ(field->currentSize(), (Size{530, 20}));
}

} // namespace
