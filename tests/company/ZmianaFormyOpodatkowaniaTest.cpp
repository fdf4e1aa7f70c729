// Switching an existing company between the book and the flat-rate register
// during the year: the question names the data at stake, yes resets the
// year's ledger-column codes and stores the flag, no changes neither.
#include "CompanyFixture.h"

#include "company/ZmianaFormyOpodatkowania.h"

namespace zv::test {
namespace {

class ZmianaFormyOpodatkowaniaTest : public CompanyTest {
protected:
    std::vector<long> codes(const char *table)
    {
        std::vector<long> out;
        for (const Row &row : records(table))
            out.push_back(static_cast<long>(row.at("KSIEGA").asNumber().toInteger()));
        return out;
    }
    // Opens the editor on the stored company, ticks the flat-rate box and accepts.
    std::shared_ptr<EdycjaFirmy> saveWithFlatRate(bool flatRate, const std::string &answers)
    {
        script("");
        auto editor = EdycjaFirmy::otworz();
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return nullptr;
        user(editor->Pole[flatRate ? 7 : 24], true);
        editor->pole<PoleTekstowe>(2)->ustawDana("Inna Nazwa");
        transcript = &script(answers);
        editor->zatwierdz();
        return editor;
    }
    HeadlessFrontEnd *transcript = nullptr;
};

TEST_F(ZmianaFormyOpodatkowaniaTest, QuestionNamesTheDataAtStake)
{
    const std::string toFlat =
        "Zmiana formy opodatkowania z Podatkowej Księgi Przychodów i Rozchodów na Ewidencję "
        "Przychodów podczas trwania roku księgowego ";
    const std::string toBook =
        "Zmiana formy opodatkowania z Ewidencji Przychodów na Podatkową Księgę Przychodów i "
        "Rozchodów podczas trwania roku księgowego ";
    const std::string end = ". Czy na pewno chcesz to zrobić?";
    struct Case {
        bool flatRate, documents, accounts;
        std::string text;
    } cases[] = {
        {true, true, true,
         toFlat +
             "oznacza utratę informacji dotyczącej tej ewidencji w danym roku oraz niektórych ustawień kont "
             "księgowych" +
             end},
        {true, true, false, toFlat + "oznacza utratę informacji dotyczącej tej ewidencji w danym roku" + end},
        {false, false, true, toBook + "oznacza utratę niektórych ustawień kont księgowych" + end},
        {false, false, false, toBook + end},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZmianaFormyOpodatkowania::pytanie(c.flatRate, c.documents, c.accounts), c.text);
}

TEST_F(ZmianaFormyOpodatkowaniaTest, YesResetsTheCodesOfTheGroupsThatHoldData)
{
    append("FIRMA", validCompany());
    append("KONTAK2", {{"NUMER", Value("201")}, {"KSIEGA", Value(7)}});
    append("DZIENNIK", {{"NUMER_DOK", Value("FV 1")}, {"KSIEGA", Value(0)}});
    append("WPISY", {{"NUMER_DOK", Value("FV 1")}, {"KSIEGA", Value(12)}});
    append("WPISY", {{"NUMER_DOK", Value("FV 2")}, {"KSIEGA", Value(13)}});
    // The documents are held by nobody; KONTA is empty but belongs to a group with data.
    (void)tablePath("KONTA");
    auto editor = saveWithFlatRate(true, "answer tak\n");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->status(), 0);
    ASSERT_FALSE(transcript->transcript().empty());
    EXPECT_EQ(transcript->transcript().front(),
              "PYTANIE: " + ZmianaFormyOpodatkowania::pytanie(true, true, true) + " (domyślnie: nie) => tak");
    EXPECT_EQ(codes("WPISY"), (std::vector<long>{0, 0}));
    EXPECT_EQ(codes("KONTAK2"), (std::vector<long>{0}));
    const Row company = records("FIRMA")[0];
    EXPECT_TRUE(logical(company, "RYCZALT"));
    EXPECT_EQ(text(company, "NAZWAPELNA"), "Inna Nazwa");
}

TEST_F(ZmianaFormyOpodatkowaniaTest, NoKeepsTheFlagAndSavesTheRest)
{
    Row row = validCompany();
    row["RYCZALT"] = Value(true);
    append("FIRMA", row);
    append("WPISY", {{"NUMER_DOK", Value("FV 1")}, {"KSIEGA", Value(12)}});
    auto editor = saveWithFlatRate(false, "answer nie\n");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->status(), 0);
    EXPECT_EQ(transcript->transcript().front(),
              "PYTANIE: " + ZmianaFormyOpodatkowania::pytanie(false, true, false) +
                  " (domyślnie: nie) => nie");
    EXPECT_EQ(codes("WPISY"), (std::vector<long>{12}));
    const Row company = records("FIRMA")[0];
    EXPECT_TRUE(logical(company, "RYCZALT"));
    // The tax card and the rest of the form are saved all the same.
    EXPECT_TRUE(logical(company, "KARTA_POD"));
    EXPECT_EQ(text(company, "NAZWAPELNA"), "Inna Nazwa");
}

TEST_F(ZmianaFormyOpodatkowaniaTest, NewCompanyOrUnchangedFlagAsksNothing)
{
    // Book to tax card: the flat-rate flag stays false on both sides.
    append("FIRMA", validCompany());
    auto editor = saveWithFlatRate(false, "");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->status(), 0);
    EXPECT_TRUE(transcript->transcript().empty());
    EXPECT_TRUE(logical(records("FIRMA")[0], "KARTA_POD"));
}

TEST_F(ZmianaFormyOpodatkowaniaTest, TableThatCannotBeLockedLeavesTheFlag)
{
    append("FIRMA", validCompany());
    append("WPISY", {{"NUMER_DOK", Value("FV 1")}, {"KSIEGA", Value(12)}});
    append("DZIENNIK", {{"NUMER_DOK", Value("FV 1")}, {"KSIEGA", Value(3)}});
    // Another user holds a record of WPISY: the whole-table lock is refused.
    auto other = Table::open(tablePath("WPISY"));
    ASSERT_TRUE(other);
    ASSERT_TRUE((*other)->lockRecord(1).isOk());
    const auto wait = Table::forceWait();
    Table::setForceWait(std::chrono::milliseconds(50));
    auto editor = saveWithFlatRate(true, "answer tak\n");
    Table::setForceWait(wait);
    ASSERT_NE(editor, nullptr);
    const auto &lines = transcript->transcript();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("NIEPOWODZENIE: Nie udało się zmienić formy opodatkowania", 0), 0u) << lines[1];
    EXPECT_FALSE(logical(records("FIRMA")[0], "RYCZALT"));
    EXPECT_EQ(codes("WPISY"), (std::vector<long>{12}));
}

} // namespace
} // namespace zv::test
