// The backup contact on the options editor's "Archiwum" page: the company's
// settings, stored in the data root.
#include "shell/OpcjeArchiwum.h"
#include "platform/libs/company/Firma.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/ui/OknoEdycjiOpcji.h"

#include "ShellFixture.h"

namespace zv::test {
namespace {

using OpcjeArchiwumTest = ShellTest;

TEST_F(OpcjeArchiwumTest, BackupContactIsEditedInTheCompanySettings)
{
    auto settings = std::make_shared<UstawieniaFirmy>();
    settings->set("ARCH_TEL", Value("600100200"));
    globals().declare("oUstawieniaFirmy", settings);
    globals().declare("Opcje", std::make_shared<Opcje>());
    registerArchiveContactRows();
    registerArchiveContactRows(); // once per session

    HeadlessFrontEnd &fe = script(R"(window "Opcje programu"
set "Adres e-mail dostępu do archiwów" "kopie@firma.pl"
press "OK"
)");
    auto editor = OknoEdycjiOpcji::Stworz("Archiwum");
    ASSERT_NE(editor, nullptr);
    EVENTLOOP(*editor);
    EXPECT_TRUE(fe.finish()) << fe.finish().message();

    UstawieniaFirmy reread;
    ASSERT_TRUE(reread.wczytaj(globals().text("KatalogKorzenia")).isOk());
    EXPECT_EQ(reread.text("ARCH_EMAIL"), "kopie@firma.pl");
    EXPECT_EQ(reread.text("ARCH_TEL"), "600100200");
    EXPECT_EQ(settings->text("ARCH_EMAIL"), "kopie@firma.pl");
}

} // namespace
} // namespace zv::test
