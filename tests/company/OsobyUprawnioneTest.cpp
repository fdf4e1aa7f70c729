// The list of persons authorised to issue invoices and its record editor:
// new, edit, set as default (button and row choice), delete, and the
// refusals of the editor.
#include "CompanyFixture.h"

#include "company/PlanOsobUprawnionychDoWystawianiaFaktur.h"
#include "platform/ui/Bitmapa.h"
#include "platform/ui/ProstaPrzegladarka.h"

namespace zv::test {
namespace {

class OsobyUprawnioneTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        globals().declare("WdgBitmapYes", std::make_shared<Bitmapa>(9, Decimal::fromUnits(75, 2)));
        globals().declare("WdgBitmapNo", std::make_shared<Bitmapa>());
        append("FIRMA", validCompany());
        std::filesystem::create_directories(root / "Dane" / "Tabele");
        (void)tablePath("OSOBYF");
        WYBIERZTAFIRME();
    }
    void person(const char *surname, const char *name)
    {
        append("OSOBYF", {{"NAZWISKO", Value(surname)}, {"IMIE", Value(name)}});
    }
    std::vector<std::string> people()
    {
        std::vector<std::string> out;
        for (const Row &row : records("OSOBYF"))
            out.push_back(text(row, "IMIE") + " " + text(row, "NAZWISKO"));
        return out;
    }
    std::shared_ptr<PlanOsobUprawnionychDoWystawianiaFaktur> openList()
    {
        auto list = gui().open<PlanOsobUprawnionychDoWystawianiaFaktur>(nullptr);
        EXPECT_NE(list, nullptr);
        return list;
    }
    // The "Domyślne" column of each row: the ticked picture's icon, 0 for the empty one.
    std::vector<long> marks(PlanOsobUprawnionychDoWystawianiaFaktur &list)
    {
        std::vector<long> out;
        for (int row = 1; row <= list.Przegladarka->rowCount(); ++row) {
            list.Przegladarka->idzDo(row);
            tablePool().select(list.WorkSpace);
            out.push_back(PlanOsobUprawnionychDoWystawianiaFaktur::jestDomyslna(
                              PlanOsobUprawnionychDoWystawianiaFaktur::osoba())
                              ? 9
                              : 0);
        }
        return out;
    }
    std::string storedIssuer() { return text(records("FIRMA")[0], "OSOBA_FAKT"); }
};

TEST_F(OsobyUprawnioneTest, NewAndEditThroughTheEditor)
{
    HeadlessFrontEnd &fe = script("window \"Osoby uprawnione do wystawiania faktur\"\npress F2\n"
                                  "window \"Nowa osoba uprawniona do wystawiania faktur\"\n"
                                  "set \"Imię\" \"Anna\"\npress \"OK\"\n"
                                  "window \"Nowa osoba uprawniona do wystawiania faktur\"\n"
                                  "set \"Nazwisko\" \"   \"\npress \"OK\"\n"
                                  "set \"Nazwisko\" \"Nowak\"\npress \"OK\"\n"
                                  "window \"Osoby uprawnione do wystawiania faktur\"\npress F4\n"
                                  "window \"Edycja danych osoby uprawnionych do wystawiania faktur\"\n"
                                  "set \"Imię\" \"Anna Maria\"\npress \"OK\"\n"
                                  "window \"Osoby uprawnione do wystawiania faktur\"\nclose\n");
    auto list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), "Osoby uprawnione do wystawiania faktur");
    EXPECT_EQ(run(*list), "");
    EXPECT_TRUE(fe.finish()) << fe.finish().message();
    EXPECT_EQ(people(), (std::vector<std::string>{"Anna Maria Nowak"}));
    const std::vector<std::string> refusals = {"NIEPOWODZENIE: Proszę podać nazwisko",
                                               "NIEPOWODZENIE: Proszę podać nazwisko"};
    std::vector<std::string> shown;
    for (const std::string &line : fe.transcript()) {
        if (line.rfind("NIEPOWODZENIE", 0) == 0)
            shown.push_back(line);
    }
    EXPECT_EQ(shown, refusals);
}

TEST_F(OsobyUprawnioneTest, SettingTheDefaultWritesTheCompanyAndMarksEveryNamesake)
{
    person("Kowalski", "Jan");
    person("Nowak", "Anna");
    person("Kowalski", "Jan");
    HeadlessFrontEnd &fe = script("");
    auto list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(marks(*list), (std::vector<long>{0, 0, 0}));

    list->Przegladarka->idzDo(1);
    list->ustaw();
    EXPECT_EQ(storedIssuer(), "Jan Kowalski");
    EXPECT_EQ(globals().objectAs<Firma>("oFirma")->text("OSOBA_FAKT"), "Jan Kowalski");
    EXPECT_EQ(fe.transcript().back(),
              "POWIADOMIENIE: Jan Kowalski został/a ustawiona jako domyślna osoba uprawniona do wystawiania "
              "faktur.");
    EXPECT_EQ(marks(*list), (std::vector<long>{9, 0, 9}));

    // Choosing a row does the same.
    list->Przegladarka->idzDo(2);
    list->Przegladarka->handleEvent(ev::kItemSelected, 2, {});
    EXPECT_EQ(storedIssuer(), "Anna Nowak");
    EXPECT_EQ(marks(*list), (std::vector<long>{0, 9, 0}));
}

TEST_F(OsobyUprawnioneTest, DeleteAsksFirst)
{
    person("Nowak", "Anna");
    person("Kowalski", "Jan");
    HeadlessFrontEnd &fe = script("answer nie\nanswer tak\n");
    auto list = openList();
    ASSERT_NE(list, nullptr);
    list->Przegladarka->idzDo(1);
    list->usun();
    EXPECT_EQ(people().size(), 2u);
    list->usun();
    EXPECT_EQ(people(), (std::vector<std::string>{"Jan Kowalski"}));
    EXPECT_EQ(fe.transcript()[2],
              "PYTANIE: Czy jesteś pewien, że chcesz usunąć Anna Nowak z listy osób uprawnionych "
              "do wystawiania faktur? (domyślnie: nie) => tak");
}

TEST_F(OsobyUprawnioneTest, EmptyListSetsAndDeletesNothing)
{
    HeadlessFrontEnd &quiet = script("");
    auto empty = openList();
    ASSERT_NE(empty, nullptr);
    empty->ustaw();
    empty->usun();
    empty->edytuj();
    EXPECT_EQ(quiet.transcript(), (std::vector<std::string>{"OKNO: Osoby uprawnione do wystawiania faktur"}));
    EXPECT_EQ(storedIssuer(), "");
}

} // namespace
} // namespace zv::test
