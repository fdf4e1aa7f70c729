// The option pages: the editor opens at a named page, OK stores the edited
// options in the options file, cancel leaves them as they were.
#include "platform/libs/settings/OptionPages.h"
#include "platform/libs/settings/Opcje.h"

#include "platform/libs/core/Network.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Process.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/services/ProtectedSecret.h"
#include "platform/services/Ustawienia.h"
#include "platform/ui/Event.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Gui.h"
#include "platform/ui/OknoEdycjiOpcji.h"
#include "platform/ui/OpcjeCustom.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZaznaczenia.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

using namespace zv;
namespace fs = std::filesystem;

namespace {

class Quiet : public FrontEnd {
public:
    Answer show(const Message &) override { return {}; }
    void waitForInput(EventQueue &) override { throw std::logic_error("no input"); }
};

class OptionPagesTest : public ::testing::Test {
protected:
    zv::testing::TempFolder tmp{"option-pages-test"};
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        gui().setFrontEnd(std::make_unique<Quiet>());
        root = tmp.fsPath() / "option-pages-test";
        fs::remove_all(root);
        fs::create_directories(root);
        Globals &g = globals();
        g.declare("KatalogKorzenia", root.string() + "/");
        g.declare("KatalogCore", root.string() + "/Core/");
        ASSERT_TRUE(os::setEnvironmentVariable("XDG_CONFIG_HOME", (root / "config").string()).isOk());
        g.declare("KatalogDanych", "");
        g.declare("RokKsiegowy", 2026);
        g.declare("MiesiacKsiegowy", 1);
        opcje = std::make_shared<Opcje>();
        opcje->setCurrentYear(2026);
        g.declare("Opcje", opcje);
        registerOptionPages();
        registerOptionPages(); // a second call adds no rows
    }
    void TearDown() override
    {
        Gui::reset();
        fs::remove_all(root);
        resetSession();
    }
    // The field of the row editing `option`.
    Widget *field(OknoEdycjiOpcji &editor, std::string_view option)
    {
        const auto defs = optionRows();
        for (std::size_t i = 0; i < defs.size(); ++i) {
            if (defs[i].option == option)
                return editor.rows().at(i)->children().back().get();
        }
        return nullptr;
    }
    void user(Widget *w, EventParam value)
    {
        gui().post(ev::kUserValue, std::move(value), {}, w->id());
        STABLEEVENTS();
    }
    // The rows of a kind, in the order shown.
    std::vector<OpcjeCustom *> rowsOf(OknoEdycjiOpcji &editor, std::string_view kind)
    {
        std::vector<OpcjeCustom *> out;
        for (OpcjeCustom *row : editor.rows()) {
            if (row->className() == kind)
                out.push_back(row);
        }
        return out;
    }
    Widget *child(OpcjeCustom *row, std::size_t n) { return row->children().at(n).get(); }
    // The options as stored in the file.
    Opcje stored()
    {
        Opcje o;
        o.setCurrentYear(2026);
        EXPECT_TRUE(o.wczytaj().isOk());
        return o;
    }

    fs::path root;
    std::shared_ptr<Opcje> opcje;
};

TEST_F(OptionPagesTest, OpensAtTheNamedPageWithEveryRowOnce)
{
    auto editor = OknoEdycjiOpcji::Stworz("Archiwum");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->activePage(), "Archiwum");
    // The option table's rows, the archive password and the two reminders'
    // intervals.
    EXPECT_EQ(editor->rows().size(), optionRows().size() + 3);
    EXPECT_EQ(OknoEdycjiOpcji::Stworz("Wygląd")->activePage(), "Wygląd");
    for (const OptionRowDef &def : optionRows())
        EXPECT_NE(findOption(def.option), nullptr) << def.option;
}

TEST_F(OptionPagesTest, OkStoresTheEditedOptionsInTheFile)
{
    auto editor = OknoEdycjiOpcji::Stworz("Archiwum");
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(fs::exists(opcje->filePath()));
    user(field(*editor, "ArchiwumAutomatyczne"), EventParam(true));
    user(field(*editor, "ArchiwumNaKoncu"), EventParam(false));
    user(field(*editor, "ArchiwumDzienne"), EventParam("14"));
    user(field(*editor, "ArchiwumChmuraPlik"), EventParam("D:\\Kopie"));
    editor->showPage("Wygląd"); // a hidden page takes no input
    user(field(*editor, "interfejs"), EventParam("karty w oknie programu"));
    ASSERT_TRUE(editor->zatwierdz());
    EXPECT_EQ(editor->status(), 0);

    Opcje o = stored();
    EXPECT_TRUE(o.logical("ArchiwumAutomatyczne"));
    EXPECT_FALSE(o.logical("ArchiwumNaKoncu"));
    EXPECT_EQ(o.number("ArchiwumDzienne"), 14);
    EXPECT_EQ(o.text("ArchiwumChmuraPlik"), "D:\\Kopie");
    EXPECT_EQ(o.interfejs(), "TDI");
    EXPECT_EQ(o.number("ArchiwumMiesieczne"), 12); // untouched rows keep their values
}

TEST_F(OptionPagesTest, CancelKeepsTheOldValues)
{
    auto editor = OknoEdycjiOpcji::Stworz("Archiwum");
    ASSERT_NE(editor, nullptr);
    user(field(*editor, "ArchiwumDzienne"), EventParam("30"));
    editor->showPage("Wygląd");
    user(field(*editor, "darkMode"), EventParam(true));
    editor->destroy();
    EXPECT_EQ(opcje->number("ArchiwumDzienne"), 7);
    EXPECT_FALSE(opcje->logical("darkMode"));
    EXPECT_FALSE(fs::exists(opcje->filePath()));

    // Reopened, the editor shows the stored values again.
    auto again = OknoEdycjiOpcji::Stworz("Archiwum");
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->zatwierdz());
    EXPECT_EQ(stored().number("ArchiwumDzienne"), 7);
}

// The date separator is chosen from its list in words: a text that is no
// item of it (a blank) leaves the separator as it was.
TEST_F(OptionPagesTest, TheDateSeparatorIsChosenFromItsList)
{
    auto editor = OknoEdycjiOpcji::Stworz("Wygląd");
    ASSERT_NE(editor, nullptr);
    user(field(*editor, "separatorDaty"), EventParam(" "));
    ASSERT_TRUE(editor->zatwierdz());
    EXPECT_EQ(stored().separatorDaty(), ".");
    editor = OknoEdycjiOpcji::Stworz("Wygląd");
    ASSERT_NE(editor, nullptr);
    user(field(*editor, "separatorDaty"), EventParam("łącznik (31-12-2026)"));
    ASSERT_TRUE(editor->zatwierdz());
    EXPECT_EQ(stored().separatorDaty(), "-");
}

TEST_F(OptionPagesTest, FailedSaveIsAnErrorAndTheEditorStaysOpen)
{
    // The data root is a file: the options file cannot be written.
    const fs::path blocker = root / "plik";
    std::ofstream(blocker) << "x";
    opcje->setDataRoot(blocker.string() + "/");
    auto editor = OknoEdycjiOpcji::Stworz("Archiwum");
    ASSERT_NE(editor, nullptr);
    EXPECT_THROW(editor->zatwierdz(), RuntimeError);
    EXPECT_EQ(editor->status(), 1);
}

TEST_F(OptionPagesTest, RemindersIntervalsAreKeptWhereTheRemindersReadThem)
{
    SettingsStore store = USTAWIENIA::ini("Ustawienia");
    store.update("Archiwum", "Interwał", "abc");
    ASSERT_TRUE(store.save().isOk());

    auto editor = OknoEdycjiOpcji::Stworz("Uaktualnienie");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->activePage(), "Uaktualnienie");
    auto intervals = rowsOf(*editor, "OPCJAPRZYPOMNIENIA");
    ASSERT_EQ(intervals.size(), 2u); // the backup reminder's on "Archiwum", the update reminder's
    auto *backup = static_cast<PoleLiczby *>(child(intervals[0], 1));
    auto *update = static_cast<PoleLiczby *>(child(intervals[1], 1));
    EXPECT_EQ(backup->pobierzDana().toInteger(), 30) << "unreadable: 30 days";
    EXPECT_EQ(update->pobierzDana().toInteger(), 30) << "missing: 30 days";

    user(update, EventParam("0"));
    EXPECT_FALSE(editor->zatwierdz()) << "0 days is refused";
    user(update, EventParam("7"));
    editor->showPage("Archiwum");
    user(backup, EventParam("14"));
    ASSERT_TRUE(editor->zatwierdz());
    SettingsStore saved = USTAWIENIA::ini("Ustawienia");
    EXPECT_EQ(saved.get("Aktualizacja", "Interwał"), "7");
    EXPECT_EQ(saved.get("Archiwum", "Interwał"), "14");
    EXPECT_EQ(reminderInterval("Aktualizacja"), 7);
}

TEST_F(OptionPagesTest, ArchivePasswordIsStoredProtectedAndNeverShown)
{
    const auto passwordRow = [&](OknoEdycjiOpcji &editor) {
        auto rows = rowsOf(editor, "OPCJAHASLAARCHIWUM");
        EXPECT_EQ(rows.size(), 1u);
        return std::pair{static_cast<PoleZaznaczenia *>(child(rows.at(0), 0)),
                         static_cast<PoleTekstowe *>(child(rows.at(0), 2))};
    };
    {
        auto editor = OknoEdycjiOpcji::Stworz("Archiwum");
        auto [on, password] = passwordRow(*editor);
        EXPECT_FALSE(on->pobierzDana());
        EXPECT_TRUE(password->unReadable);
        user(on, EventParam(true));
        EXPECT_FALSE(editor->zatwierdz()) << "protection without a password";
        user(password, EventParam("Tajne hasło 1"));
        ASSERT_TRUE(editor->zatwierdz());
    }
    const std::string stored = USTAWIENIA::ini("Ustawienia").get("Archiwum", "Haslo");
    EXPECT_TRUE(isProtectedSecret(stored));
    EXPECT_FALSE(stored.empty());
    const auto file = os::readWholeFile(USTAWIENIA::plik("Ustawienia"));
    ASSERT_TRUE(file.isOk());
    EXPECT_EQ(file.value().find("Tajne"), std::string::npos);
    PoziomZabezpieczen::inicjalizacja();
    EXPECT_EQ(POZIOMZABEZPIECZEN().poziom, "ZIP");
    EXPECT_EQ(POZIOMZABEZPIECZEN().haslo, "Tajne hasło 1");
    PoziomZabezpieczen::deinicjalizacja();
    EXPECT_EQ(POZIOMZABEZPIECZEN().haslo, "");

    {
        // Reopened: the box says a password is set, the field stays empty, and
        // OK without a new one keeps it.
        auto editor = OknoEdycjiOpcji::Stworz("Archiwum");
        auto [on, password] = passwordRow(*editor);
        EXPECT_TRUE(on->pobierzDana());
        EXPECT_EQ(password->pobierzDana(), "");
        ASSERT_TRUE(editor->zatwierdz());
        EXPECT_EQ(USTAWIENIA::ini("Ustawienia").get("Archiwum", "Haslo"), stored);
    }
    {
        auto editor = OknoEdycjiOpcji::Stworz("Archiwum");
        auto [on, password] = passwordRow(*editor);
        user(on, EventParam(false));
        ASSERT_TRUE(editor->zatwierdz());
    }
    EXPECT_EQ(USTAWIENIA::ini("Ustawienia").get("Archiwum", "Haslo"), "");
    PoziomZabezpieczen::inicjalizacja();
    EXPECT_EQ(POZIOMZABEZPIECZEN().poziom, "");
}

TEST_F(OptionPagesTest, PasswordThatThisUserCannotOpenIsReportedNotDropped)
{
    ASSERT_TRUE(PoziomZabezpieczen::ustawHaslo("tajne").isOk());
    // Another user's key.
    ASSERT_TRUE(os::setEnvironmentVariable("XDG_CONFIG_HOME", (root / "inny").string()).isOk());
    PoziomZabezpieczen::inicjalizacja();
    EXPECT_EQ(POZIOMZABEZPIECZEN().poziom, "ZIP");
    EXPECT_EQ(POZIOMZABEZPIECZEN().haslo, "");
    EXPECT_TRUE(POZIOMZABEZPIECZEN().hasloNieczytelne);
}

} // namespace
