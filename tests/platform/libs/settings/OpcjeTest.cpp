#include "platform/libs/settings/Opcje.h"
#include "platform/libs/settings/OptionsFile.h"

#include "platform/os/File.h"
#include "platform/runtime/MacroScope.h"
#include "platform/runtime/Session.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace zv;
namespace fs = std::filesystem;

namespace {

class OpcjeTest : public ::testing::Test {
protected:
    zv::testing::TempFolder tmp{"opcje-test"};
    void SetUp() override
    {
        resetSession();
        root = tmp.fsPath() / "opcje-test";
        fs::remove_all(root);
        fs::create_directories(root);
        Globals &g = globals();
        g.declare("KatalogKorzenia", root.string() + "/");
        g.declare("KatalogDanych", "");
        g.declare("RokKsiegowy", 2026);
        g.declare("MiesiacKsiegowy", 1);
    }
    void TearDown() override
    {
        fs::remove_all(root);
        resetSession();
    }
    fs::path root;
};

TEST_F(OpcjeTest, MissingFileGivesDefaultsAndTheCurrentYear)
{
    Opcje o;
    o.setCurrentYear(2026);
    ASSERT_TRUE(o.wczytaj().isOk());
    EXPECT_EQ(o.separatorDaty(), ".");
    EXPECT_EQ(o.interfejs(), "MDI");
    EXPECT_FALSE(o.logical("darkMode"));
    EXPECT_TRUE(o.logical("ArchiwumNaKoncu"));
    EXPECT_EQ(o.rok(), 2026);
    EXPECT_EQ(globals().text("KatalogDanych"), root.string() + "/2026/");
    EXPECT_EQ(globals().integer("MiesiacKsiegowy"), 1);
}

TEST_F(OpcjeTest, SavedOptionsAndWorkingYearComeBack)
{
    Opcje o;
    o.setCurrentYear(2026);
    ASSERT_TRUE(o.wczytaj().isOk());
    o.setText("Nowosci", "ksef-2.0");
    o.setLogical("darkMode", true);
    o.setLogical("uwzgledniajNiezaksiegowaneDokumenty", true);
    o.setDate("ArchiwumOstatnie", Date::fromYmd(2026, 3, 5));
    globals().set("RokKsiegowy", 2025);
    globals().set("MiesiacKsiegowy", 11);
    ASSERT_TRUE(o.zapisz().isOk());

    Opcje again;
    again.setCurrentYear(2026);
    ASSERT_TRUE(again.wczytaj().isOk());
    EXPECT_EQ(again.text("NOWOSCI"), "ksef-2.0");
    EXPECT_TRUE(again.logical("darkMode"));
    // Lasts for the run only.
    EXPECT_FALSE(again.logical("uwzgledniajNiezaksiegowaneDokumenty"));
    EXPECT_EQ(again.date("ArchiwumOstatnie"), Date::fromYmd(2026, 3, 5));
    EXPECT_EQ(globals().integer("RokKsiegowy"), 2025);
    EXPECT_EQ(globals().integer("MiesiacKsiegowy"), 11);
    EXPECT_EQ(globals().text("KatalogDanych"), root.string() + "/2025/");

    // Loading another year makes it the working year, with its own month.
    ASSERT_TRUE(again.wczytaj(2024).isOk());
    EXPECT_EQ(globals().integer("RokKsiegowy"), 2024);
    EXPECT_EQ(globals().integer("MiesiacKsiegowy"), 1);
}

// One option stored alone: the file keeps every other entry as it was on
// disk, and the other changes of the run stay unsaved.
TEST_F(OpcjeTest, OneOptionIsStoredAloneAndTheRestOfTheFileStays)
{
    Opcje o;
    o.setCurrentYear(2026);
    ASSERT_TRUE(o.wczytaj().isOk());
    o.setText("Nowosci", "ksef-2.0");
    globals().set("MiesiacKsiegowy", 4);
    ASSERT_TRUE(o.zapisz().isOk());

    o.setText("Nowosci", "niezapisane");
    o.setLogical("darkMode", true);
    globals().set("RokKsiegowy", 2025);
    o.setDate("ArchiwumOstatnie", Date::fromYmd(2026, 6, 15));
    ASSERT_TRUE(o.zapiszOpcje("archiwumostatnie").isOk());

    Opcje again;
    again.setCurrentYear(2026);
    ASSERT_TRUE(again.wczytaj().isOk());
    EXPECT_EQ(again.date("ArchiwumOstatnie"), Date::fromYmd(2026, 6, 15));
    EXPECT_EQ(again.text("Nowosci"), "ksef-2.0");
    EXPECT_FALSE(again.logical("darkMode"));
    EXPECT_EQ(again.rok(), 2026);
    EXPECT_EQ(again.miesiac(), 4);

    // Without a file, the one option makes it.
    fs::remove(o.filePath());
    ASSERT_TRUE(o.zapiszOpcje("ArchiwumOstatnie").isOk());
    OptionsFile file;
    ASSERT_TRUE(file.load(o.filePath()).isOk());
    EXPECT_EQ(file.get("Opcje", "ArchiwumOstatnie"), std::optional<std::string>("20260615"));
    EXPECT_FALSE(file.get("Opcje", "Nowosci"));
}

// Two workstations keep their options in one file: a save applies only what
// its own process changed onto the file as it is now, so an idle
// workstation's save undoes nothing and leaves the file untouched.
TEST_F(OpcjeTest, ASaveAppliesOnlyItsOwnChangesToTheFileAsItIsNow)
{
    std::ofstream(root / "Opcje.ini", std::ios::binary)
        << "[Opcje]\nNowosci=stare\ndarkMode=.F.\n[Praca]\nRok=2026\n[Rok 2026]\nMiesiac=3\n[Rok "
           "2025]\nMiesiac=12\n";
    const auto read = [&] {
        std::ifstream in(root / "Opcje.ini", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    Opcje jan, anna;
    for (Opcje *o : {&jan, &anna}) {
        o->setCurrentYear(2026);
        ASSERT_TRUE(o->wczytaj().isOk());
    }
    EXPECT_EQ(globals().integer("MiesiacKsiegowy"), 3);

    // The first save writes the keys the file lacked, with the values in
    // force; after that an idle save leaves the file as it is (the comment
    // line stays).
    ASSERT_TRUE(jan.zapisz().isOk());
    OptionsFile file;
    ASSERT_TRUE(file.load(jan.filePath()).isOk());
    EXPECT_EQ(file.get("Opcje", "ArchiwumNaKoncu"), std::optional<std::string>(".T."));
    std::ofstream(root / "Opcje.ini", std::ios::app | std::ios::binary) << "; ręcznie\n";
    const std::string complete = read();
    ASSERT_TRUE(anna.zapisz().isOk());
    ASSERT_TRUE(jan.zapisz().isOk());
    EXPECT_EQ(read(), complete);

    // Anna closes March and changes an option ...
    anna.setText("Nowosci", "anny");
    globals().set("MiesiacKsiegowy", 4);
    ASSERT_TRUE(anna.zapisz().isOk());
    // ... Jan, whose month is still March, changes another one and saves.
    globals().set("MiesiacKsiegowy", 3);
    jan.setLogical("darkMode", true);
    ASSERT_TRUE(jan.zapisz().isOk());

    Opcje after;
    after.setCurrentYear(2026);
    ASSERT_TRUE(after.wczytaj().isOk());
    EXPECT_EQ(after.text("Nowosci"), "anny");
    EXPECT_TRUE(after.logical("darkMode"));
    EXPECT_EQ(after.miesiac(), 4);
    ASSERT_TRUE(file.load(after.filePath()).isOk());
    EXPECT_EQ(file.get("Rok 2025", "Miesiac"), std::optional<std::string>("12"));

    // A change of Jan's own is stored even when it equals what the file
    // held when he read it: Anna's key was changed meanwhile.
    anna.setText("Nowosci", "znowu anny");
    ASSERT_TRUE(anna.zapisz().isOk());
    jan.setText("Nowosci", "jana");
    ASSERT_TRUE(jan.zapisz().isOk());
    ASSERT_TRUE(after.wczytaj().isOk());
    EXPECT_EQ(after.text("Nowosci"), "jana");
}

// The working month alone, stored at once: no option goes with it, and it
// waits for another process's save of the file to end.
TEST_F(OpcjeTest, TheMonthIsStoredAloneAndWaitsForAnotherSave)
{
    std::ofstream(root / "Opcje.ini", std::ios::binary) << "[Praca]\nRok=2026\n[Rok 2026]\nMiesiac=3\n";
    Opcje o;
    o.setCurrentYear(2026);
    ASSERT_TRUE(o.wczytaj().isOk());
    o.setText("Nowosci", "niezapisane");
    globals().set("MiesiacKsiegowy", 4);

    auto held = os::lockBeside(o.filePath(), std::chrono::milliseconds(0));
    ASSERT_TRUE(held.isOk());
    std::atomic<bool> done = false;
    Status saved;
    std::thread saver([&] {
        saved = o.zapiszMiesiac();
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done);
    ASSERT_TRUE(held.value().close().isOk());
    saver.join();
    ASSERT_TRUE(saved.isOk()) << saved.toString();

    Opcje again;
    again.setCurrentYear(2026);
    ASSERT_TRUE(again.wczytaj().isOk());
    EXPECT_EQ(again.miesiac(), 4);
    EXPECT_NE(again.text("Nowosci"), "niezapisane");
    // Stored once: the exit's save has no month to store any more.
    std::ofstream(root / "Opcje.ini", std::ios::binary) << "[Praca]\nRok=2026\n[Rok 2026]\nMiesiac=5\n";
    ASSERT_TRUE(o.zapisz().isOk());
    ASSERT_TRUE(again.wczytaj().isOk());
    EXPECT_EQ(again.miesiac(), 5);
    EXPECT_EQ(again.text("Nowosci"), "niezapisane");
}

TEST_F(OpcjeTest, MembersByNameForMacroTexts)
{
    auto o = std::make_shared<Opcje>();
    EXPECT_EQ(o->send("interfejs").asText(), "MDI");
    o->send("_darkMode", {Value(true)});
    EXPECT_TRUE(o->send("DARKMODE").asLogical());
    EXPECT_EQ(o->get("maxIloscIkonPaskaNarzedzi").asNumber(), Decimal(20));
    EXPECT_TRUE(o->respondsTo("wczytaj"));
}

TEST_F(OpcjeTest, APasswordIsMaskedByNameAndHiddenFromMacroTexts)
{
    auto o = std::make_shared<Opcje>();
    EXPECT_EQ(o->get("cZakonczOkresKsiegowyHaslo").asText(), "");
    o->setText("cZakonczOkresKsiegowyHaslo", "Tajne123");
    EXPECT_EQ(o->get("cZakonczOkresKsiegowyHaslo").asText(), Opcje::kMaskedSecret);
    EXPECT_EQ(o->send("CZAKONCZOKRESKSIEGOWYHASLO").asText(), Opcje::kMaskedSecret);
    // The program's own code reads it directly, or through the message the
    // libraries below the options use; only passwords answer that message.
    EXPECT_EQ(o->text("cZakonczOkresKsiegowyHaslo"), "Tajne123");
    EXPECT_EQ(o->send("HASLO", {Value("cZakonczOkresKsiegowyHaslo")}).asText(), "Tajne123");
    EXPECT_TRUE(o->send("HASLO", {Value("cPocztaSerwer")}).isNil());

    MacroScope macro;
    const std::vector<std::pair<const char *, Args>> reads = {
        {"cZakonczOkresKsiegowyHaslo", {}},
        {"czakonczokresksiegowyhaslo", {}},
        {"haslo", {Value("cZakonczOkresKsiegowyHaslo")}},
    };
    for (const auto &[read, args] : reads) {
        try {
            (void)o->send(read, args);
            ADD_FAILURE() << read << " was read";
        } catch (const RuntimeError &e) {
            EXPECT_STREQ(e.what(), "Makro nie może odczytać hasła cZakonczOkresKsiegowyHaslo");
        }
    }
}

// Nor where the mail account's login and the month's documents go.
TEST_F(OpcjeTest, MacroTextsCannotChangeThePasswordOrTheArchiveOptions)
{
    auto o = std::make_shared<Opcje>();
    {
        MacroScope macro;
        for (const char *option : {"cZakonczOkresKsiegowyHaslo", "ArchiwumChmuraPlik", "ArchiwumDzienne",
                                   "cPocztaHaslo", "cPocztaSerwer", "nPocztaPort", "lPocztaTLS",
                                   "cPocztaUzytkownik", "cZakonczOkresKsiegowyMail"}) {
            SCOPED_TRACE(option);
            EXPECT_THROW(o->set(option, Value("1")), RuntimeError);
            EXPECT_THROW(o->send(std::string("_") + option, {Value("1")}), RuntimeError);
        }
        EXPECT_EQ(o->text("ArchiwumChmuraPlik"), "");
        EXPECT_EQ(o->number("ArchiwumDzienne"), 7);
        EXPECT_EQ(o->text("cPocztaSerwer"), "");
        EXPECT_EQ(o->number("nPocztaPort"), 587);
        // Other options stay the macro's to change.
        o->send("_darkMode", {Value(true)});
        EXPECT_TRUE(o->logical("darkMode"));
        // A window the macro opened acts for the user.
        UserScope user;
        o->set("ArchiwumChmuraPlik", Value("/kopie"));
    }
    EXPECT_EQ(o->text("ArchiwumChmuraPlik"), "/kopie");
}

// What reaches the user of a file that cannot be read is said in Polish.
TEST_F(OpcjeTest, OptionsFileSaysWhatIsWrongWithItsFile)
{
    const struct {
        const char *name;
        std::string bytes;
        std::string said; // after the path
    } cases[] = {
        {"binary.ini", std::string("[Opcje]\r\nA=1\r\n\x01\x02\xff\xfe", 18),
         ": plik jest uszkodzony (to nie jest plik tekstowy)"},
        {"line.ini", "[Opcje]\nA=1\nto nie jest ustawienie\n",
         ": plik jest uszkodzony (wiersz, który nie jest ustawieniem: \"to nie jest ustawienie\")"},
        {"none.ini", "", ": nie ma takiego pliku"},
    };
    for (const auto &c : cases) {
        const std::string path = (root / c.name).string();
        if (!c.bytes.empty())
            std::ofstream(path, std::ios::binary) << c.bytes;
        OptionsFile file;
        const Status status = file.load(path);
        EXPECT_FALSE(status.isOk()) << c.name;
        EXPECT_EQ(status.message(), path + c.said);
    }
}

TEST_F(OpcjeTest, OptionsFileKeepsTextsWithLineBreaksAndPolishLetters)
{
    const std::string path = (root / "x.ini").string();
    OptionsFile f;
    f.set("Opcje", "Tekst", "Zażółć\ngęślą \\ jaźń");
    ASSERT_TRUE(f.save(path).isOk());
    OptionsFile g;
    ASSERT_TRUE(g.load(path).isOk());
    EXPECT_EQ(*g.get("opcje", "TEKST"), "Zażółć\ngęślą \\ jaźń");
    EXPECT_EQ(g.load((root / "none.ini").string()).kind(), Status::Kind::NotFound);
}

} // namespace
