// The option pages: the editor opens at a named page, OK stores the edited
// options in the options file, cancel leaves them as they were.
#include "platform/libs/settings/OptionPages.h"
#include "platform/libs/settings/Opcje.h"

#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Event.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Gui.h"
#include "platform/ui/OknoEdycjiOpcji.h"
#include "platform/ui/OpcjeCustom.h"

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

} // namespace

TEST_F(OptionPagesTest, OpensAtTheNamedPageWithEveryRowOnce)
{
    auto editor = OknoEdycjiOpcji::Stworz("Archiwum");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->activePage(), "Archiwum");
    EXPECT_EQ(editor->rows().size(), optionRows().size());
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
    user(field(*editor, "interfejs"), EventParam("TDI"));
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

TEST_F(OptionPagesTest, BlankDateSeparatorIsRefused)
{
    auto editor = OknoEdycjiOpcji::Stworz("Wygląd");
    ASSERT_NE(editor, nullptr);
    user(field(*editor, "separatorDaty"), EventParam(" "));
    EXPECT_FALSE(editor->zatwierdz());
    EXPECT_EQ(editor->status(), 1);
    EXPECT_EQ(opcje->separatorDaty(), ".");
    user(field(*editor, "separatorDaty"), EventParam("-"));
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
